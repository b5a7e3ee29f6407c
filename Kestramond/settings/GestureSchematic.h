#pragma once

// The looping diagram of the two slow gestures: the folder charge ("charge": pushing slowly out
// through a folder swells it and opens its pills at its outer edge) and the arm fill (the story
// of any other variant; callers pass "armfill": pushing on past a pill charges a ring around it,
// a full ring arms the pill and releasing the trigger fires it).

#include <optional>
#include <string>

#include "Kestramond/settings/SchematicKit.h"

namespace kestramond {

struct GestureSchematic {
    std::string variant;
    std::optional<double> phaseOverride;

    void draw(platform::drawing::GraphicsContext& g, platform::Size size, double p) const;
    platform::ui::View body(platform::ui::Context&) const {
        return schematic::timelineCanvas(*this);
    }
    bool operator==(const GestureSchematic&) const = default;
};

}  // namespace kestramond
