#pragma once

// The glass look of a popover's content: a 14-point margin, the glass in a rounded rectangle of
// `radius` with continuous corners, a 6-point margin outside it, and nothing painted behind.

#include "Platform/ui/View.h"

namespace kestramond {

struct GlassPopoverChrome {
    double radius = 18;

    bool operator==(const GlassPopoverChrome&) const = default;
    platform::ui::View body(platform::ui::Context& ctx, platform::ui::View content) const;
};

}  // namespace kestramond
