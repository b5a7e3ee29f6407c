#pragma once

// Stand-in for the goo band's picture until the goo picture is built: the numbers of one goo
// band pass that the band hands to its renderer. Equality compares every field.

#include "Kestramond/view/layers/RingPalette.h"
#include "Platform/drawing/Color.h"

namespace kestramond {

struct GooFieldPicture {
    // 1, or the layer flip's fade while it is below 1.
    double fade = 1;
    // The goo's current blur, points.
    double blur = 0;
    platform::drawing::Color ink = RingPalette::ink();
    // The Pomodoro alarm's defocus, points.
    double defocus = 0;
    bool operator==(const GooFieldPicture&) const = default;
};

}  // namespace kestramond
