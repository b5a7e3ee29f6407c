#pragma once

// Stand-in for the layout diagram until window management draws its own: a screen outline in
// the caller's foreground.

#include <vector>

#include "Kestramond/config/LayoutPlacement.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct LayoutGlyph {
    std::vector<LayoutPlacement> placements;
    bool labeled = false;
    platform::ui::View body(platform::ui::Context&) const {
        return platform::ui::strokeBorder(platform::ui::RoundedRectangle{2}, std::nullopt,
                                          lineStyle());
    }
    static platform::ui::StrokeStyle lineStyle() {
        platform::ui::StrokeStyle style;
        style.lineWidth = 1.5;
        return style;
    }
    bool operator==(const LayoutGlyph&) const = default;
};

}  // namespace kestramond
