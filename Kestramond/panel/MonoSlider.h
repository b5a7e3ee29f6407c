#pragma once

// The panel's thin slider: a track, the accent fill up to a white knob, and a dot under the
// track where the default value lies. A press or drag sets the value where the knob's centre
// would be, rounded to whole steps (counted from zero) when a step is given, and snapped to the
// default within 8 pt of travel. It writes the binding on every change of a drag and nothing
// else. Always 30 pt tall; as wide as it is offered.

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

    static constexpr double kKnob = 22;
    static constexpr double kHeight = 30;
    // The value a press at `x` on a slider `width` wide sets.
    double valueAt(double x, double width) const;

    platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace kestramond
