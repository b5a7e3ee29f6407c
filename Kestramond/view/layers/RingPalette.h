#pragma once

// Stand-in for the ring layers' palette until they are built: only the ring's ink colour.

#include "Platform/drawing/Color.h"

namespace kestramond {

struct RingPalette {
    // Black, made once on first use.
    static const platform::drawing::Color& ink() {
        static const platform::drawing::Color color = platform::drawing::Color::black;
        return color;
    }
};

}  // namespace kestramond
