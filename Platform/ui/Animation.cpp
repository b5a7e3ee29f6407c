/*
 * Turns elapsed time into progress and speed, for springs by closed formulas and for timing curves
 * by a cubic Bézier. Animation works on a normalised path from 0 to 1; Track scales that to real
 * values, converting velocity on the way in and out. Its end time is fixed when it is made, from
 * settleTime. The animation in force is kept per thread and changed only for the length of a
 * callback.
 */
#include "Platform/ui/Animation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

#include "Platform/geometry/CubicBezier.h"

namespace platform::ui {

namespace {

thread_local std::optional<Animation> gCurrent;

// Displacement x(t) (1 at the start, 0 at the target) and its derivative.
void springState(double omega, double zeta, double u0, double t, double& x, double& dx) {
    // Below 1 the spring swings around the target at the damped frequency wd. The factor b is
    // chosen so that x starts at 1 and dx at -u0, since x falls as progress grows.
    if (zeta < 1) {
        const double wd = omega * std::sqrt(1 - zeta * zeta);
        const double b = (zeta * omega - u0) / wd;
        const double e = std::exp(-zeta * omega * t);
        const double c = std::cos(wd * t), s = std::sin(wd * t);
        x = e * (c + b * s);
        dx = e * (-u0 * c + (-zeta * omega * b - wd) * s);
    } else if (zeta == 1) {
        // Needs its own formula, because wd would be 0 here and the division for b would fail.
        const double e = std::exp(-omega * t);
        x = (1 + (omega - u0) * t) * e;
        dx = e * (-u0 - omega * (omega - u0) * t);
    } else {
        // Two decaying exponentials without swings. The weights satisfy c1 + c2 = 1 and c1 * r1 +
        // c2 * r2 = -u0, which are the starting position and speed.
        const double root = std::sqrt(zeta * zeta - 1);
        const double r1 = -omega * (zeta - root), r2 = -omega * (zeta + root);
        const double c2 = (-u0 - r1) / (r2 - r1), c1 = 1 - c2;
        x = c1 * std::exp(r1 * t) + c2 * std::exp(r2 * t);
        dx = c1 * r1 * std::exp(r1 * t) + c2 * r2 * std::exp(r2 * t);
    }
}

}  // namespace

Animation Animation::spring(double response, double damping, double blend) {
    Animation a;
    a.kind = Kind::spring;
    a.response = response;
    a.damping = damping;
    a.blend = blend;
    a.duration = 0;
    return a;
}

Animation Animation::timingCurve(double x1, double y1, double x2, double y2, double duration) {
    Animation a;
    a.kind = Kind::timingCurve;
    a.x1 = x1;
    a.y1 = y1;
    a.x2 = x2;
    a.y2 = y2;
    a.duration = duration;
    a.response = 0;
    a.damping = 0;
    return a;
}

Animation Animation::repeatForever(bool reverses) const {
    Animation a = *this;
    a.repeatsForever = true;
    a.autoreverses = reverses;
    return a;
}

// Velocity is in progress per second, both as given and as returned. At or before time zero the
// sample is the start itself, with the given velocity.
Animation::Sample Animation::sample(double t, double velocity) const {
    if (t <= 0) return {0, velocity};
    if (repeatsForever) {
        // The length of one run has to come from a copy that does not repeat, as settleTime is
        // infinite for a repeating animation.
        Animation once = *this;
        once.repeatsForever = false;
        const double period = once.settleTime(velocity);
        if (period <= 0) return {1, 0};
        // Each run starts from rest; a reversed run plays the same curve backwards.
        const double runs = std::floor(t / period);
        // With a period of 2 and reversing on, t = 2.5 is run 1 with local 0.5, so the curve is
        // read at 1.5 and its velocity negated. The starting velocity applies to run 0 alone.
        const double local = t - runs * period;
        const bool backwards = autoreverses && std::fmod(runs, 2.0) == 1.0;
        if (!backwards) return once.sample(local, runs == 0 ? velocity : 0);
        const Sample mirrored = once.sample(period - local, 0);
        return {mirrored.progress, -mirrored.velocity};
    }
    if (kind == Kind::timingCurve) {
        if (duration <= 0 || t >= duration) return {1, 0};
        const CubicBezier curve{x1, y1, x2, y2};
        // The curve's x is time and its y is progress, so the parameter is first solved from x.
        // Speed is dy/ds over dx/ds, divided by the duration to make it per second; where x is
        // almost flat, 0 is returned instead of a huge quotient.
        const double s = curve.parameterAt(t / duration);
        const double y = CubicBezier::coordinate(y1, y2, s);
        const double dxds = CubicBezier::slope(x1, x2, s);
        const double dyds = CubicBezier::slope(y1, y2, s);
        return {y, dxds > 1e-9 ? dyds / dxds / duration : 0};
    }
    if (response <= 0) return {1, 0};
    const double omega = 2 * std::numbers::pi / response;
    double x, dx;
    springState(omega, std::max(damping, 0.0), velocity, t, x, dx);
    return {1 - x, -dx};
}

// Steps through the spring at 240 samples a second, for at most 10 seconds. A spring with no
// damping never settles and gets the full 10.
double Animation::settleTime(double velocity) const {
    if (repeatsForever) return std::numeric_limits<double>::infinity();
    if (kind == Kind::timingCurve) return std::max(duration, 0.0);
    if (response <= 0) return 0;
    const double omega = 2 * std::numbers::pi / response;
    const double zeta = std::max(damping, 0.0);
    // The first time after which the displacement stays within a small tolerance.
    constexpr double tolerance = 1e-3, step = 1.0 / 240, limit = 10;
    double settled = 0;
    bool inside = false;
    for (double t = 0; t <= limit; t += step) {
        double x, dx;
        springState(omega, zeta, velocity, t, x, dx);
        // Position alone is not enough, since a swinging spring passes through the target at
        // speed. Dividing by omega puts the speed on the same scale as the displacement.
        const bool ok = std::abs(x) < tolerance && std::abs(dx) / omega < tolerance;
        // Leaving the tolerance clears inside, so a later entry overwrites settled with its own
        // time.
        if (ok && !inside) settled = t;
        inside = ok;
        if (zeta < 1 && ok) {
            // The envelope bounds every later swing.
            const double wd = omega * std::sqrt(1 - zeta * zeta);
            const double b = (zeta * omega - velocity) / wd;
            if (std::exp(-zeta * omega * t) * std::sqrt(1 + b * b) < tolerance) return settled;
        } else if (zeta >= 1 && ok) {
            return settled;
        }
    }
    return limit;
}

std::string Animation::description() const {
    char buf[96];
    if (kind == Kind::spring)
        std::snprintf(buf, sizeof buf, "spring(%.3g, %.3g)", response, damping);
    else
        std::snprintf(buf, sizeof buf, "curve(%.3g, %.3g, %.3g, %.3g, %.3gs)", x1, y1, x2, y2,
                      duration);
    std::string out = buf;
    if (repeatsForever) out += autoreverses ? ".repeatForever(autoreverses)" : ".repeatForever";
    return out;
}

// The previous value is put back after the body, so calls can nest. Passing nullopt turns
// animation off for an inner body even when an outer one has set it.
void withAnimation(const std::optional<Animation>& animation, const std::function<void()>& body) {
    auto saved = gCurrent;
    gCurrent = animation;
    body();
    gCurrent = saved;
}

void withTransaction(const Transaction& transaction, const std::function<void()>& body) {
    withAnimation(transaction.disablesAnimations ? std::nullopt : transaction.animation, body);
}

const std::optional<Animation>& currentAnimation() {
    return gCurrent;
}

// Velocity arrives in value units per second and is divided by the signed distance: 50 on the way
// from 100 to 300 is 0.25 of progress per second. Equal ends use 0 to avoid dividing by zero.
Track Track::make(double from, double to, double start, double velocity, const Animation& a) {
    Track t;
    t.from = from;
    t.to = to;
    t.start = start;
    t.velocity = velocity;
    t.animation = a;
    const double distance = to - from;
    const double progressVelocity = distance != 0 ? velocity / distance : 0;
    t.end = start + a.settleTime(progressVelocity);
    return t;
}

// Returning to directly at the end hides the small remainder the spring's tolerance leaves.
double Track::value(double now) const {
    if (finished(now)) return to;
    const double distance = to - from;
    const double pv = distance != 0 ? velocity / distance : 0;
    return from + distance * animation.sample(now - start, pv).progress;
}

// Multiplying by the distance gives back value units per second, the unit Track::make takes.
double Track::velocityAt(double now) const {
    if (finished(now)) return 0;
    const double distance = to - from;
    const double pv = distance != 0 ? velocity / distance : 0;
    return distance * animation.sample(now - start, pv).velocity;
}

}  // namespace platform::ui
