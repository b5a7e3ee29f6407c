#pragma once

// Layer animations: timing functions, the values a key path animates between, basic animations
// of one key path, the fade transition of a layer's contents, and the actions a layer runs when a
// property is set. Times are media times of `platform::Clock`.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "Platform/drawing/Image.h"
#include "Platform/geometry/CubicBezier.h"
#include "Platform/geometry/Rect.h"
#include "Platform/geometry/Transform3D.h"

namespace platform::drawing {

struct TimingFunction {
    CubicBezier curve;

    static constexpr TimingFunction linear() { return {{0, 0, 1, 1}}; }
    static constexpr TimingFunction easeIn() { return {{0.42, 0, 1, 1}}; }
    static constexpr TimingFunction easeOut() { return {{0, 0, 0.58, 1}}; }
    static constexpr TimingFunction easeInEaseOut() { return {{0.42, 0, 0.58, 1}}; }
    // The curve of implicit animations.
    static constexpr TimingFunction defaultTiming() { return {{0.25, 0.1, 0.25, 1}}; }
    static constexpr TimingFunction controlPoints(double x1, double y1, double x2, double y2) {
        return {{x1, y1, x2, y2}};
    }
    double progress(double fraction) const { return curve.progress(fraction); }
    constexpr bool operator==(const TimingFunction&) const = default;
};

// What a key path animates: a number, a point, a size, a rectangle or a transform. None stands
// for "the layer's own value" in an animation's from or to.
using LayerValue = std::variant<std::monostate, double, Point, Size, Rect, Transform3D>;

// `from` + (`to` − `from`) × t, component by component; transforms mix entry by entry. Values
// of different kinds give `to`.
LayerValue interpolate(const LayerValue& from, const LayerValue& to, double t);

// The timing of a spring animation: a damped oscillator of this mass, stiffness and damping
// carrying the key path from its start (0) to its end (1), leaving with `initialVelocity` (in
// whole distances per second). It may overshoot.
struct SpringTiming {
    double mass = 1;
    double stiffness = 100;
    double damping = 10;
    double initialVelocity = 0;

    // Progress at `seconds` after the start.
    double value(double seconds) const;
    // How long it takes to come to rest: from then on it stays within 0.001 of its end.
    double settlingDuration() const;
    bool operator==(const SpringTiming&) const = default;
};

// An animation of one key path from one value to another.
struct BasicAnimation {
    std::string keyPath;
    LayerValue fromValue;  // none: the value presented when added
    LayerValue toValue;    // none: the layer's own value
    double duration = 0.25;
    TimingFunction timingFunction = TimingFunction::linear();
    std::optional<double> beginTime;  // media time; none: when added
    bool removedOnCompletion = true;
    // Kept at its end value once it ended (with `removedOnCompletion` off): the fill mode
    // "forwards".
    bool fillsForwards = false;
    // A spring's timing in place of `timingFunction`.
    std::optional<SpringTiming> spring;
    // How fast its own time runs against the clock's: 0.5 takes twice as long.
    double speed = 1;
    // Shows its first value before its begin time: the fill mode "backwards" ("both" with
    // `fillsForwards`).
    bool fillsBackwards = false;
    // A keyframe animation: the values it passes, in place of from and to, at `keyTimes`
    // (fractions 0...1 of the duration, ascending, one per value; none spreads them evenly).
    std::vector<double> keyframeValues;
    std::vector<double> keyTimes;

    // The keyframe value at eased progress 0...1, linear between neighbouring key times.
    double keyframeValue(double progress) const;

    static BasicAnimation make(std::string keyPath, LayerValue from, LayerValue to, double duration,
                               TimingFunction timing = TimingFunction::linear()) {
        BasicAnimation a;
        a.keyPath = std::move(keyPath);
        a.fromValue = std::move(from);
        a.toValue = std::move(to);
        a.duration = duration;
        a.timingFunction = timing;
        return a;
    }
    bool operator==(const BasicAnimation&) const = default;
};

// An animation of one key path through numbers at key times.
struct KeyframeAnimation {
    static BasicAnimation make(std::string keyPath, std::vector<double> values,
                               std::vector<double> keyTimes, double duration) {
        BasicAnimation a;
        a.keyPath = std::move(keyPath);
        a.duration = duration;
        a.keyframeValues = std::move(values);
        a.keyTimes = std::move(keyTimes);
        return a;
    }
};

// A spring animation of one key path, its duration the spring's settling duration.
struct SpringAnimation {
    static BasicAnimation make(std::string keyPath, LayerValue from, LayerValue to,
                               SpringTiming spring) {
        BasicAnimation a = BasicAnimation::make(std::move(keyPath), std::move(from),
                                                std::move(to), spring.settlingDuration());
        a.spring = spring;
        return a;
    }
};

// A change of the layer's contents shown as a cross-fade from what it showed before.
struct Transition {
    enum class Type { fade };
    Type type = Type::fade;
    double duration = 0.25;
    TimingFunction timingFunction = TimingFunction::defaultTiming();

    static Transition fade(double duration = 0.25,
                           TimingFunction timing = TimingFunction::defaultTiming()) {
        return {Type::fade, duration, timing};
    }
    bool operator==(const Transition&) const = default;
};

// An animation added to a layer, as `Layer::animation(forKey)` answers it.
struct LayerAnimation {
    std::variant<BasicAnimation, Transition> animation;
    double beginTime = 0;  // media time
    // A transition: the contents the layer showed when it was added.
    std::optional<Image> fromContents;
    // A basic animation: the resolved ends.
    LayerValue from;
    LayerValue to;

    const BasicAnimation* basic() const { return std::get_if<BasicAnimation>(&animation); }
    const Transition* transition() const { return std::get_if<Transition>(&animation); }
    // The key path animated; "contents" for a transition.
    std::string_view keyPath() const;
    double duration() const;
    double endTime() const { return beginTime + duration(); }
    // Clock sums carry rounding: an animation within a nanosecond of its end has ended.
    static constexpr double kEpsilon = 1e-9;
    bool finished(double now) const { return now >= endTime() - kEpsilon; }
    // Presents its value at `now`: begun, and not ended unless it holds its end value.
    bool presents(double now) const {
        if (beginTime > now) return basic() && basic()->fillsBackwards;
        if (!finished(now)) return true;
        const BasicAnimation* b = basic();
        return b && b->fillsForwards && !b->removedOnCompletion;
    }
    // Eased progress 0...1 at `now` (a spring's may pass 1 on the way).
    double progress(double now) const;
};

// What setting a property runs: an animation, or nothing (the null action). A key without an
// entry in a layer's table runs the default implicit animation.
struct LayerAction {
    std::optional<BasicAnimation> animation;  // none: the null action
    static LayerAction null() { return {}; }
    bool isNull() const { return !animation.has_value(); }
    bool operator==(const LayerAction&) const = default;
};
using LayerActions = std::unordered_map<std::string, LayerAction>;

}  // namespace platform::drawing
