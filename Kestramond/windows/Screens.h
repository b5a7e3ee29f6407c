#pragma once

// The primary display and the display under the pointer, as the program places its windows.

#include <optional>

#include "Platform/appkit/Screen.h"

namespace platform {
class Window;
namespace ui {
class HostingView;
}
}  // namespace platform

namespace kestramond {

struct Screens {
    // The first display whose frame starts exactly at (0, 0).
    static std::optional<platform::Screen> primary();
    // The first display holding the pointer, left and top edges inside, right and bottom edges
    // outside (global coordinates, y up); none in a gap between displays.
    static std::optional<platform::Screen> underCursor();
    static bool mouseInRect(platform::Point p, const platform::Rect& r);
    // A window built ahead of time is drawn once out of sight: at alpha 0, `gap` points beyond
    // the right edge of the main display (else the first one), ordered front, its content laid
    // out and drawn now. False, and nothing done, when there is no display.
    static bool drawOnceOutOfSight(platform::Window& window, platform::ui::HostingView& host,
                                   double gap);
};

}  // namespace kestramond
