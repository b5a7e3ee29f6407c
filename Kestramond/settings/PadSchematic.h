#pragma once

// The looping diagram of the ring opened from the trackpad: a firm press ("press"), a tap
// ("tap"), or a tap and then a press (the story of any other variant; callers pass "both").

#include <optional>
#include <string>

#include "Kestramond/settings/SchematicKit.h"

namespace kestramond {

struct PadSchematic {
    std::string variant;
    std::optional<double> phaseOverride;

    void draw(platform::drawing::GraphicsContext& g, platform::Size size, double p) const;
    platform::ui::View body(platform::ui::Context&) const {
        return schematic::timelineCanvas(*this);
    }
    bool operator==(const PadSchematic&) const = default;

    // The trackpad sunk and lit by `press`, the four fingers at `fingers`, and the ring icon
    // growing with `menu`, in the design box.
    static void drawScene(platform::drawing::GraphicsContext& g, double fingers, double press,
                          double menu);
};

}  // namespace kestramond
