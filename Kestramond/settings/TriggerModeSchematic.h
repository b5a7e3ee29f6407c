#pragma once

// The looping diagram of what the trigger key does in each trigger mode: "toggle" (tap opens,
// tap closes), "hold" (hold, move onto a pill, release commits) and "smart" (a tap leaves the
// ring open, a held press with travel commits on release), with the Option key cap under a ring
// lifted 6 points. Any other variant draws the still ring without a key cap.

#include <optional>
#include <string>

#include "Kestramond/settings/SchematicKit.h"

namespace kestramond {

struct TriggerModeSchematic {
    std::string variant;
    std::optional<double> phaseOverride;

    static constexpr platform::Point kHub{80, 58};

    void draw(platform::drawing::GraphicsContext& g, platform::Size size, double p) const;
    platform::ui::View body(platform::ui::Context&) const {
        return schematic::timelineCanvas(*this);
    }
    bool operator==(const TriggerModeSchematic&) const = default;

    // The Option key cap, 3 points lower while pressed, at `op` (nothing at 0.01 or less).
    static void keycap(platform::drawing::GraphicsContext& g, double pressed, double op);
    // The check badge on this schematic's hub.
    static void checkBadge(platform::drawing::GraphicsContext& g, double amount);
};

}  // namespace kestramond
