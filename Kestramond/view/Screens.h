#pragma once

// The primary display and the display under the pointer, as the program places its windows.

#include <optional>

#include "Platform/appkit/Screen.h"

namespace kestramond {

struct Screens {
    // The first display whose frame starts exactly at (0, 0).
    static std::optional<platform::Screen> primary();
    // The first display holding the pointer, left and top edges inside, right and bottom edges
    // outside (global coordinates, y up); none in a gap between displays.
    static std::optional<platform::Screen> underCursor();
    static bool mouseInRect(platform::Point p, const platform::Rect& r);
};

}  // namespace kestramond
