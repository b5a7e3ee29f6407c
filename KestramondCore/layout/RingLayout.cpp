/*
 * Works out where a pill heads and how far a reaction pushes it from there. rootTarget picks one
 * destination, while reactionOffset adds two independent displacements, the fire pulse and the
 * armed charge. Both offsets are measured along the line from a given origin to the pill, so a
 * pill within one point of that origin gets none, as its direction is unreliable.
 */
#include "KestramondCore/layout/RingLayout.h"

#include <algorithm>
#include <cmath>

#include "KestramondCore/layout/LayoutMath.h"

namespace kestramond {

using platform::Point;
using platform::Size;

bool FanReaction::reacting(const platform::Uuid& id) const {
    return firedID && *firedID == id && (pulse < 1 || undo);
}

Point RingLayout::rootTarget(Point rest, std::optional<double> lean,
                             const std::optional<Tear>& tear, std::optional<double> confirmOut,
                             std::optional<Point> carry, const std::optional<RootGlide>& glide) {
    // Leaning pulls toward the hub centre, the zero point, and arrives there at 1.
    if (lean && *lean > 0) return lerp(rest, Point(), std::min(*lean, 1.0));
    if (tear) {
        return lerp(rest, tear->bloomPoint, tear->t) + Point(tear->drift.width, tear->drift.height);
    }
    if (confirmOut) {
        // Keeps the pill's direction and sets its distance to confirmOut; a pill at the centre has
        // no direction and stays.
        double r = rest.length();
        return r > 0 ? rest * (*confirmOut / r) : rest;
    }
    if (carry && *carry != Point()) return rest + *carry;
    if (glide) return lerp(rest, glide->centre, glide->t);
    return rest;
}

Size RingLayout::reactionOffset(const FanReaction& reaction, double pillSize,
                                const platform::Uuid& id, Point origin, Point rest) {
    Point d = rest - origin;
    double dist = d.length();
    Size pulse;
    if (reaction.reacting(id) && dist > 1) {
        double angle = std::atan2(d.y, d.x);
        // Full reach clears the pill's own half size plus 14: at distance 100 and size 40 it is
        // 134.
        double full = dist + pillSize * 0.5 + 6 + 8;
        double reach = full;
        if (reaction.aim) {
            Point toAim = *reaction.aim - origin;
            double a = toAim.length();
            if (a > 4) {
                // A pill nearer than the aim swings toward it and stops there at the latest, so an
                // aim 120 away cuts 134 to 120. One beyond the aim keeps its own direction and
                // distance, which makes its pull zero.
                if (dist <= a) {
                    angle = std::atan2(toAim.y, toAim.x);
                    reach = std::min(a, full);
                } else {
                    reach = std::min(dist, full);
                }
            }
        }
        // An in-place reaction keeps weight 0. Otherwise the weight eases up to 1 by pulse 0.22
        // and holds.
        double weight = 0;
        if (!reaction.inPlace) {
            double p = reaction.pulse;
            double lead = p < 0 ? 0 : p >= 1 ? 1 : layoutmath::clamp01(p / 0.22);
            weight = 1 - std::pow(1 - lead, 2.2);
        }
        Point out = origin + Point(std::cos(angle), std::sin(angle)) * reach - rest;
        pulse = {out.x * weight, out.y * weight};
    }
    Size charge = chargeOffset(reaction, id, origin, rest);
    return {pulse.width + charge.width, pulse.height + charge.height};
}

Size RingLayout::chargeOffset(const FanReaction& reaction, const platform::Uuid& id, Point origin,
                              Point rest) {
    if (!reaction.armedID || *reaction.armedID != id) return {};
    Point d = rest - origin;
    // The negated comparisons also turn away NaN.
    if (!(reaction.charge.tension > 0) || !(d.x * d.x + d.y * d.y > 1)) return {};
    return ArmCharge::offset(reaction.charge, std::atan2(d.y, d.x));
}

Point RingLayout::lerp(Point a, Point b, double t) {
    return a + (b - a) * t;
}

Point RingLayout::hubPoint(Size lean, double orbit) {
    return {lean.width * orbit, lean.height * orbit};
}

double RingLayout::frameOrbit(double orbit, double pillSize, int count) {
    if (count < 2) return orbit;
    // Neighbours on radius r are 2r sin(π / count) apart. Six pills of 40 need 48 / (2 * 0.5) =
    // 48.
    return std::max(orbit, (pillSize + 8) / (2 * std::sin(layoutmath::pi / count)));
}

}  // namespace kestramond
