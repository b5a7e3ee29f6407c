/*
 * Works out how far and which way the hub leans, draws its tilted plate, and sizes the area the
 * hand may roam. frame() turns a target and the current conditions into a lean vector. The plate
 * functions take such x and y values, reduce them to a Tilt, and share projectOnPlate, so outlines
 * and single projected points agree.
 */
#include "KestramondCore/layout/HubLean.h"

#include <algorithm>
#include <cmath>

#include "KestramondCore/layout/LayoutMath.h"

namespace kestramond {

using platform::Point;

double HubLean::Frame::magnitude() const {
    return std::sqrt(x * x + y * y);
}

HubLean::Frame HubLean::frame(const Target& target, const Conditions& c) {
    const bool handFree =
        c.enabled && !c.handHasLeft && !c.isMenuOfMenus && !c.isArranging && !c.handAwaitsHome;
    // A seat lean holds even while the app itself moves the pointer.
    if (target.kind == Target::Kind::seat)
        return handFree ? Frame{std::cos(target.angleRad), std::sin(target.angleRad), 0}
                        : Frame::flat;
    // The remaining kinds go flat while the app moves the cursor; seats have already returned
    // above.
    if (!handFree || c.appIsMovingCursor) return Frame::flat;
    switch (target.kind) {
        case Target::Kind::cursor: {
            // The lean grows linearly to 1 at the hub's rim: 20 points out on a radius of 40 gives
            // 0.5. With a radius of 1 or less, the distance itself is the size, which avoids
            // dividing by a tiny radius.
            const double g = target.hubRadius <= 1
                                 ? std::min(target.distance, 1.0)
                                 : std::min(target.distance / target.hubRadius, 1.0);
            // The floor keeps the direction finite when the cursor sits exactly on the centre.
            const double e = std::max(target.distance, 0.001);
            return {target.dx / e * g, target.dy / e * g, 0};
        }
        case Target::Kind::tether: {
            // A negative tear distance means no stretch, and the stretch stops growing at 1; the
            // direction is a unit vector either way.
            const double stretch =
                target.tearDistance < 0 ? 0 : std::min(target.tearDistance / tearFull, 1.0);
            return {std::cos(target.angleRad), std::sin(target.angleRad), stretch};
        }
        case Target::Kind::seat:
        case Target::Kind::none:
            break;
    }
    return Frame::flat;
}

namespace {

// The lean's size capped at 1, its direction and the plate's tilt in radians.
struct Tilt {
    double m;
    Point u;
    double theta;
};

Tilt tiltOf(double tiltX, double tiltY) {
    const double m = std::min(std::sqrt(tiltX * tiltX + tiltY * tiltY), 1.0);
    // Near zero the direction is undefined, so the x axis stands in; the tilt is then so small
    // that the choice hardly shows.
    const Point u = m > 1e-4 ? Point(tiltX / m, tiltY / m) : Point(1, 0);
    return {m, u, layoutmath::radians(HubLean::maxTiltDegrees * m)};
}

// A point of a plate of radius r foreshortened along the lean and put in perspective.
Point projectOnPlate(Point p, double r, const Tilt& t) {
    // The point is rewritten in the lean's own axes in units of r: a runs along the lean, b across
    // it. Only a is foreshortened, and the return line turns the result back.
    const double a = (p.x * t.u.x + p.y * t.u.y) / r;
    const double b = (p.x * -t.u.y + p.y * t.u.x) / r;
    const double along = std::cos(t.theta) * a;
    // Points on the axis across the lean have a = 0 and keep w = 1; the two ends of the lean
    // depart from 1 in opposite directions, which gives the perspective.
    const double w = 1 + HubLean::perspective * std::sin(t.theta) * a * 0.5;
    return Point(t.u.x * along - t.u.y * b, t.u.y * along + t.u.x * b) * r / w;
}

}  // namespace

std::vector<Point> HubLean::plateOutline(double radius, double tiltX, double tiltY, double inset,
                                         int samples) {
    std::vector<Point> out;
    plateOutline(out, radius, tiltX, tiltY, inset, samples);
    return out;
}

void HubLean::plateOutline(std::vector<Point>& out, double radius, double tiltX, double tiltY,
                           double inset, int samples) {
    const Tilt t = tiltOf(tiltX, tiltY);
    // `inset` is a factor on the radius, not a distance; the floor keeps the later division by r
    // finite.
    const double r = std::max(radius * inset, 1e-9);
    // Clearing comes before the early return, so no samples leaves an empty outline, and a reused
    // vector keeps its capacity.
    out.clear();
    if (samples <= 0) return;
    out.reserve(static_cast<std::size_t>(samples));
    for (int i = 0; i < samples; ++i) {
        const double phi = 2 * layoutmath::pi * i / samples;
        const double c = std::cos(phi), s = std::sin(phi);
        // Angles are measured from the lean direction, so sample 0 is the rim point the lean aims
        // at.
        const Point onCircle = Point(t.u.x * c - t.u.y * s, t.u.y * c + t.u.x * s) * r;
        out.push_back(projectOnPlate(onCircle, r, t));
    }
}

Point HubLean::project(Point p, double radius, double tiltX, double tiltY) {
    return projectOnPlate(p, std::max(radius, 1e-9), tiltOf(tiltX, tiltY));
}

bool HubLean::stillMoving(double sinceChange) {
    // A negative interval counts as not moving.
    return sinceChange >= 0 && sinceChange < leanSettle;
}

std::optional<platform::Rect> HandRoom::frame(const platform::Rect& ring,
                                              const platform::Rect& screen, double pill) {
    const Point c = ring.center();
    // The distance to the farthest screen edge, so a square of this half-size around the ring's
    // centre covers the whole screen.
    const double reach = std::max({std::fabs(c.x - screen.minX()), std::fabs(screen.maxX() - c.x),
                                   std::fabs(c.y - screen.minY()), std::fabs(screen.maxY() - c.y)});
    const double b = pill + reach;
    const double halfW = ring.width() / 2, halfH = ring.height() / 2;
    // No new frame is needed when the ring already reaches that far, pill included, on both axes.
    if (b <= halfW && b <= halfH) return std::nullopt;
    // For a 200-point square ring centred on a 1000 × 800 screen with a pill of 50, b is 550 and
    // the side 1100. Including the ring's halves means the frame is never smaller than the ring,
    // and its centre does not move.
    const double side = 2 * std::max({b, halfW, halfH});
    return platform::Rect::centered(c, {side, side});
}

}  // namespace kestramond
