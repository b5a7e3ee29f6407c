#pragma once

// The Look tab's design controls: pill size, orbit, corners, hub, icon and label sizes, labels
// on or off, and the frosted backdrop behind the ring with its blur, grain and tint while it is
// on. It edits one appearance through its binding and calls `onChange` after every change; it
// saves nothing itself. "Reset to defaults" writes the whole default appearance.

#include <functional>
#include <string>

#include "Kestramond/config/AppearanceConfig.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct DesignSection {
    platform::ui::Binding<AppearanceConfig> appearance;
    std::function<void()> onChange;

    // A label, a slider over the range in the step (each value it sets is written, then
    // `onChange` runs) and the value as a whole number.
    platform::ui::View sliderRow(const std::string& label, platform::ui::Binding<double> value,
                                 double minimum, double maximum, double step) const;
    platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace kestramond
