#pragma once

// Stand-in for the side panel's view until the panel's rows are built: the font its row labels
// use, which the arrange bar's tips and the section kit share, and the fill of developer cards.

#include "Platform/drawing/Color.h"
#include "Platform/drawing/Font.h"

namespace kestramond {

struct SidePanelView {
    static platform::drawing::Font labelFont() {
        return platform::drawing::Font::system(13, platform::drawing::FontWeight::semibold);
    }
    static platform::drawing::Color devBlue() {
        return platform::drawing::Color::rgb(0.05, 0.3, 0.78);
    }
};

}  // namespace kestramond
