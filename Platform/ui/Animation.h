#pragma once

// Animations, transactions and transitions. Springs are the analytic damped oscillator with
// ω = 2π / response; timing curves are cubic Béziers over a duration. A `Track` moves one number
// from where it was presented toward a new target; retargeting keeps the velocity.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Platform/ui/ControlTypes.h"

namespace platform::ui {

struct Animation {
    enum class Kind { spring, timingCurve };
    Kind kind = Kind::timingCurve;
    double response = 0.55;                 // spring
    double damping = 0.825;                 // spring, damping fraction
    double blend = 0;                       // spring
    double x1 = 0, y1 = 0, x2 = 1, y2 = 1;  // timing curve
    double duration = 0.35;
    // Runs again and again for ever; with `autoreverses` every other run goes back to the start.
    bool repeatsForever = false;
    bool autoreverses = false;

    static Animation spring(double response = 0.55, double damping = 0.825, double blend = 0);
    static Animation timingCurve(double x1, double y1, double x2, double y2, double duration);
    static Animation easeOut(double duration = 0.35) {
        return timingCurve(0, 0, 0.58, 1, duration);
    }
    static Animation easeIn(double duration = 0.35) { return timingCurve(0.42, 0, 1, 1, duration); }
    static Animation easeInOut(double duration = 0.35) {
        return timingCurve(0.42, 0, 0.58, 1, duration);
    }
    static Animation linear(double duration = 0.35) { return timingCurve(0, 0, 1, 1, duration); }
    // This animation repeated for ever (a swell that shrinks again, with `autoreverses`).
    Animation repeatForever(bool autoreverses = true) const;

    struct Sample {
        double progress;  // 0 at the start, 1 at the target
        double velocity;  // progress per second
    };
    // After `t` seconds, starting with `velocity` (progress per second).
    Sample sample(double t, double velocity = 0) const;
    // When the animation counts as finished (exact for timing curves; never for a repeat).
    double settleTime(double velocity = 0) const;

    std::string description() const;
    bool operator==(const Animation&) const = default;
};

struct Transaction {
    std::optional<Animation> animation;
    bool disablesAnimations = false;
    bool animates() const { return animation.has_value() && !disablesAnimations; }
};

// Runs `body` so that the changes it makes animate with `animation` at the next update.
void withAnimation(const std::optional<Animation>& animation, const std::function<void()>& body);
// Runs `body` under `transaction`: with its animation, or with none when it disables animations.
void withTransaction(const Transaction& transaction, const std::function<void()>& body);
// The animation of the innermost `withAnimation` running now, if any.
const std::optional<Animation>& currentAnimation();

// Insertion and removal: a view fades and scales from `scale` about its centre.
struct Transition {
    double opacity = 1;  // opacity when absent
    double scale = 1;    // scale when absent
    // When set, the view slides in from (and out to) that edge, by its own size.
    std::optional<Edge> moveEdge;
    static Transition move(Edge edge) { return {1, 1, edge}; }
    static Transition opacityOnly() { return {0, 1, std::nullopt}; }
    static Transition scaleFrom(double s) { return {1, s, std::nullopt}; }
    // Fade combined with a scale from `s`.
    static Transition fadeAndScale(double s) { return {0, s, std::nullopt}; }
    bool operator==(const Transition&) const = default;
};

struct Track {
    double from = 0;
    double to = 0;
    double start = 0;
    double velocity = 0;  // value units per second at the start
    Animation animation;
    double end = 0;  // the time it finishes

    static Track make(double from, double to, double start, double velocity, const Animation& a);
    double value(double now) const;
    double velocityAt(double now) const;
    // Clock sums carry rounding: a track within a nanosecond of its end has ended.
    static constexpr double kEpsilon = 1e-9;
    bool finished(double now) const { return now >= end - kEpsilon; }
};

}  // namespace platform::ui
