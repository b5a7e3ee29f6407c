#pragma once

// The ring's colours: its ink, used wherever the ring draws in ink and no other colour is set
// (bodies, hub paint, badges, dial faces, capsules, bubbles, the compass heading, the goo).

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
