#pragma once

// The screens of a Linux desktop in the program's coordinates. The desktop (an X server's root
// window, a Wayland compositor's layout) measures from its top left, y down. The program measures
// screens and windows from the bottom left of the primary display, y up, and event locations
// from its top left, y down. Points and rectangles are turned once, here, at the edge. A
// monitor's refresh rate is 60 frames per second where the desktop tells none.

#include <cstdint>
#include <optional>
#include <vector>

#include "Platform/appkit/Screen.h"
#include "Platform/geometry/Rect.h"

namespace platform::freedesktop {

// Where the primary monitor lies in the desktop's coordinates ("root": an X server's root
// window, a Wayland compositor's layout).
struct Layout {
    Rect primary{0, 0, 0, 0};  // the desktop's coordinates

    // A root point as events carry it: from the primary's top left, y down.
    Point toDisplay(Point root) const { return {root.x - primary.minX(), root.y - primary.minY()}; }
    Point displayToRoot(Point display) const {
        return {display.x + primary.minX(), display.y + primary.minY()};
    }
    // A root point in screen coordinates: from the primary's bottom left, y up.
    Point toGlobal(Point root) const { return {root.x - primary.minX(), primary.maxY() - root.y}; }
    Rect toGlobal(const Rect& root) const {
        return {root.minX() - primary.minX(), primary.maxY() - root.maxY(), root.width(),
                root.height()};
    }
    Rect globalToRoot(const Rect& global) const {
        return {global.minX() + primary.minX(), primary.maxY() - global.maxY(), global.width(),
                global.height()};
    }
    bool operator==(const Layout&) const = default;
};

// One monitor as the desktop reports it.
struct Monitor {
    Rect root;  // the desktop's coordinates
    bool primary = false;
    std::uint32_t id = 0;
    // Frames per second; 0 when the desktop tells none.
    double refreshRate = 0;
    bool operator==(const Monitor&) const = default;
};

struct ScreenLayout {
    Layout layout;
    std::vector<Screen> screens;
};

// The screens of `monitors`, the primary first (the one flagged so, else the first), at scale 1,
// 60 frames per second where the rate is unknown; `workArea` (root coordinates) cuts the
// visible frames.
ScreenLayout screensOf(const std::vector<Monitor>& monitors, const std::optional<Rect>& workArea);

}  // namespace platform::freedesktop
