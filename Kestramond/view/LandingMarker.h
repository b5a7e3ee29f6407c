#pragma once

// The outline drawn at the seat where a dragged pill will land: a rounded square inset from its
// frame, filled with the landing tint at 10 % and outlined inside its edge at 90 %, 2 points wide.

#include "Platform/ui/View.h"

namespace kestramond {

struct LandingMarker {
    double size = 0;
    double corner = 0;
    double inset = 0;

    platform::ui::View body(platform::ui::Context&) const;
    bool operator==(const LandingMarker&) const = default;
};

}  // namespace kestramond
