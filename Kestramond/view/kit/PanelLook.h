#pragma once

// The side panel's type and its developer blue, which the cards, rows and columns built like
// its own (the section kit, the library's cards, the arrange columns and the ring's arrange bar)
// draw with too.

#include "Platform/drawing/Color.h"
#include "Platform/drawing/Font.h"

namespace kestramond {

struct PanelLook {
    static platform::drawing::Font labelFont() {
        return platform::drawing::Font::system(13, platform::drawing::FontWeight::semibold);
    }
    static platform::drawing::Font captionFont() {
        return platform::drawing::Font::system(11, platform::drawing::FontWeight::medium);
    }
    static platform::drawing::Font subtitleFont() { return platform::drawing::Font::system(11); }
    static platform::drawing::Color devBlue() {
        return platform::drawing::Color::rgb(0.05, 0.3, 0.78);
    }
};

}  // namespace kestramond
