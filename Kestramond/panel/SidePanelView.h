#pragma once

// Stand-in for the side panel's view until the panel's rows are built: only the font its row
// labels use, which the arrange bar's tips share.

#include "Platform/drawing/Font.h"

namespace kestramond {

struct SidePanelView {
    static platform::drawing::Font labelFont() {
        return platform::drawing::Font::system(13, platform::drawing::FontWeight::semibold);
    }
};

}  // namespace kestramond
