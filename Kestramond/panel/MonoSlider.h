#pragma once

// The panel's thin slider: a track, the accent fill up to a white knob, and a dot under the
// track where the default value lies. A press or drag sets the value where the knob's centre
// would be, rounded to whole steps (counted from zero) when a step is given, and snapped to the
// default within 8 pt of travel. Landing on the default plays the trackpad's snap pulse once, and
// again only after the value left the default's zone (a release does not re-arm it). It writes the
// binding on every change of a drag and nothing else. Always 30 pt tall; as wide as it is offered.

#include <functional>
#include <optional>

#include "Platform/ui/State.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct MonoSlider {
    platform::ui::Binding<double> value;
    double lower = 0;
    double upper = 1;
    std::optional<double> step;
    std::optional<double> defaultValue;
    // Told when a press on the slider starts (true) and when it ends, released or cancelled.
    std::function<void(bool)> held;

    static constexpr double kKnob = 22;
    static constexpr double kHeight = 30;
    // The value a press at `x` on a slider `width` wide sets.
    double valueAt(double x, double width) const;
    // One change of a drag at `x`: the value it sets, and whether it plays the snap pulse given
    // whether the last change landed on the default (`snapped`, updated).
    struct Change {
        double value = 0;
        bool pulse = false;
    };
    Change dragChange(double x, double width, bool& snapped) const;
    // The snap moment's pulse as the user set it up (none while it is switched off).
    static void snapPulse();

    platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace kestramond
