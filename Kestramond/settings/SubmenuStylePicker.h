#pragma once

// The two tiles the settings window chooses the submenu style with, each playing a looping
// schematic of its style: "drill" (the folder's pills replace the ring as a new level) and
// "satellite" (they appear on a second, bigger ring while the root ring stays).

#include <string>

#include "Kestramond/settings/SchematicKit.h"
#include "Platform/ui/State.h"

namespace kestramond {

// The picker's animated drawing: "drill" plays the drill-in, any other variant the satellite
// ring. It always follows the clock.
struct SubmenuSchematic {
    std::string variant;

    // One frame at phase `p` into a canvas of `size`.
    void draw(platform::drawing::GraphicsContext& g, platform::Size size, double p) const;
    platform::ui::View body(platform::ui::Context&) const;
    bool operator==(const SubmenuSchematic&) const = default;
};

struct SubmenuStylePicker {
    platform::ui::Binding<std::string> style;

    struct Tile {
        const char* id;
        const char* name;
        const char* desc;
    };
    static const Tile kTiles[2];

    platform::ui::View body(platform::ui::Context&) const;
};

}  // namespace kestramond
