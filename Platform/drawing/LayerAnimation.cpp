/*
 * Computes where an animation stands at a media time and what value that gives.
 * LayerAnimation::progress turns clock time into a fraction through the timing curve or the
 * spring; interpolate then blends two ends by such a fraction, while keyframeValue looks it up
 * among key times. Nothing here changes state, so the calls can come in any order and for any
 * time.
 */
#include "Platform/drawing/LayerAnimation.h"

#include <algorithm>
#include <cmath>

namespace platform::drawing {

namespace {

double layerAnimationMix(double a, double b, double t) {
    return a + (b - a) * t;
}

}  // namespace

// The fraction is not clamped, so a spring's overshoot carries through: 0 to 10 at t = 1.1 gives
// 11.
LayerValue interpolate(const LayerValue& from, const LayerValue& to, double t) {
    if (from.index() != to.index()) return to;
    if (const auto* a = std::get_if<double>(&from))
        return layerAnimationMix(*a, std::get<double>(to), t);
    if (const auto* a = std::get_if<Point>(&from)) {
        const Point b = std::get<Point>(to);
        return Point{layerAnimationMix(a->x, b.x, t), layerAnimationMix(a->y, b.y, t)};
    }
    if (const auto* a = std::get_if<Size>(&from)) {
        const Size b = std::get<Size>(to);
        return Size{layerAnimationMix(a->width, b.width, t),
                    layerAnimationMix(a->height, b.height, t)};
    }
    if (const auto* a = std::get_if<Rect>(&from)) {
        const Rect b = std::get<Rect>(to);
        return Rect{layerAnimationMix(a->origin.x, b.origin.x, t),
                    layerAnimationMix(a->origin.y, b.origin.y, t),
                    layerAnimationMix(a->size.width, b.size.width, t),
                    layerAnimationMix(a->size.height, b.size.height, t)};
    }
    if (const auto* a = std::get_if<Transform3D>(&from)) {
        auto x = a->values(), y = std::get<Transform3D>(to).values();
        for (std::size_t i = 0; i < x.size(); ++i) x[i] = layerAnimationMix(x[i], y[i], t);
        return Transform3D::fromValues(x);
    }
    // Reached only when both ends are empty.
    return to;
}

std::string_view LayerAnimation::keyPath() const {
    if (const auto* b = basic()) return b->keyPath;
    return "contents";
}

double SpringTiming::value(double seconds) const {
    if (seconds <= 0) return 0;
    const double m = std::max(mass, 1e-9);
    const double omega = std::sqrt(std::max(stiffness, 0.0) / m);
    if (omega <= 0) return 1;
    // The damping ratio picks the solution below: under 1 oscillates, 1 is critical, above 1
    // decays without oscillating. The defaults give omega 10 and zeta 10 / (2 × 10) = 0.5.
    const double zeta = damping / (2 * std::sqrt(std::max(stiffness, 0.0) * m));
    // The distance still to go, y(0) = 1, y'(0) = −v0.
    const double v0 = initialVelocity;
    double y = 0;
    if (zeta < 1) {
        const double wd = omega * std::sqrt(1 - zeta * zeta);
        const double b = (zeta * omega - v0) / wd;
        y = std::exp(-zeta * omega * seconds) * (std::cos(wd * seconds) + b * std::sin(wd * seconds));
    } else if (zeta == 1) {
        y = std::exp(-omega * seconds) * (1 + (omega - v0) * seconds);
    } else {
        const double root = std::sqrt(zeta * zeta - 1);
        const double r1 = -omega * (zeta - root), r2 = -omega * (zeta + root);
        // Solves c1·r1 + (1 − c1)·r2 = −v0, so the two decays start at distance 1 with the wanted
        // speed.
        const double c1 = (-v0 - r2) / (r1 - r2);
        y = c1 * std::exp(r1 * seconds) + (1 - c1) * std::exp(r2 * seconds);
    }
    return 1 - y;
}

double SpringTiming::settlingDuration() const {
    // The last moment, sampled at 1/600 s over at most 60 s, that the spring is more than 0.001
    // from its end.
    constexpr double step = 1.0 / 600, limit = 60, epsilon = 0.001;
    double last = 0;
    // Scans the whole range instead of stopping at the first close sample, since an oscillating
    // spring crosses its end and leaves again.
    for (double t = step; t <= limit; t += step)
        if (std::abs(value(t) - 1) > epsilon) last = t;
    return last + step;
}

double BasicAnimation::keyframeValue(double progress) const {
    const std::size_t n = keyframeValues.size();
    if (n == 0) return 0;
    if (n == 1) return keyframeValues[0];
    const auto timeAt = [&](std::size_t i) {
        // Key times whose count differs from the values' are ignored; n is at least 2 here, so the
        // division is sound.
        return keyTimes.size() == n ? keyTimes[i] : static_cast<double>(i) / (n - 1);
    };
    if (progress <= timeAt(0)) return keyframeValues[0];
    for (std::size_t i = 1; i < n; ++i) {
        const double t0 = timeAt(i - 1), t1 = timeAt(i);
        // Values 0, 10, 30 spread evenly at progress 0.75 skip the first segment, then give f =
        // 0.5 and 20. Where two key times are equal, the earlier value holds at that instant.
        if (progress > t1) continue;
        const double f = t1 > t0 ? (progress - t0) / (t1 - t0) : 1;
        return layerAnimationMix(keyframeValues[i - 1], keyframeValues[i], f);
    }
    return keyframeValues[n - 1];
}

double LayerAnimation::duration() const {
    if (const auto* b = basic()) return b->speed > 0 ? b->duration / b->speed : b->duration;
    return std::get<Transition>(animation).duration;
}

double LayerAnimation::progress(double now) const {
    const double d = duration();
    // Ending on exactly 1 drops the small distance a spring still has left when its duration runs
    // out.
    if (d <= 0 || finished(now)) return 1;
    if (const auto* b = basic(); b && b->spring)
        return b->spring->value((now - beginTime) * (b->speed > 0 ? b->speed : 1));
    const double fraction = std::clamp((now - beginTime) / d, 0.0, 1.0);
    const TimingFunction& timing = basic() ? basic()->timingFunction : transition()->timingFunction;
    return timing.progress(fraction);
}

}  // namespace platform::drawing
