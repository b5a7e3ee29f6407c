#pragma once

// The looping diagram of the compass (four pills around the hub) giving way to a full ring when
// the pointer leaves through its east pill: by moving onto it ("switch", the story of any
// variant but the two below), by a short nudge out of the hub ("nudge"), or by drilling into it
// so that the hub offers a way back ("drill").

#include <optional>
#include <string>

#include "Kestramond/settings/SchematicKit.h"

namespace kestramond {

struct CompassSchematic {
    std::string variant;
    std::optional<double> phaseOverride;

    void draw(platform::drawing::GraphicsContext& g, platform::Size size, double p) const;
    platform::ui::View body(platform::ui::Context&) const {
        return schematic::timelineCanvas(*this);
    }
    bool operator==(const CompassSchematic&) const = default;

    // The pointer dot at `opacity` (nothing at 0.01 or less).
    static void dotAt(platform::drawing::GraphicsContext& g, platform::Point at, double opacity) {
        schematic::pointerDot(g, at, opacity);
    }
};

}  // namespace kestramond
