#pragma once

// A small picture of a window layout: the screen's outline with one tile per placement, at the
// place of its region, drawn at 1.5 wide for 1 high in the space it is offered. Labelled, each
// tile says what fills it.

#include <string>
#include <vector>

#include "Kestramond/config/LayoutPlacement.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct LayoutGlyph {
    static constexpr double kAspect = 1.5;

    std::vector<LayoutPlacement> placements;
    bool labeled = false;

    platform::ui::View body(platform::ui::Context& ctx) const;
    // The picture in a space of width W and height H.
    static platform::ui::View drawn(const std::vector<LayoutPlacement>& placements, bool labeled,
                                    double width, double height);
    // What a labelled tile says.
    static std::string caption(const LayoutPlacement& placement);
    bool operator==(const LayoutGlyph&) const = default;
};

}  // namespace kestramond
