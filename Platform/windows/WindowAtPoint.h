#pragma once

// The window the window server shows at a point: the front-most on-screen window (higher layers
// first, then the list's own front-to-back order) whose bounds hold it and that would take a
// press there (a window of this program that ignores the mouse, or shows nothing of its content
// there while not opaque, lets it through).

#include <optional>

#include "Platform/geometry/Point.h"
#include "Platform/windows/WindowList.h"

namespace platform {

// `at` in screen coordinates (origin bottom left of the primary display); none: no window there.
// With `below` the number of a window, the front-most window behind that one. Reads the server's
// list and nothing the main thread keeps to itself, so the event tap's thread may ask.
std::optional<int> windowNumberAt(Point at, int below = 0);
// The same over a given front-to-back list, `at` in the window server's coordinates.
std::optional<int> windowNumberAt(const std::vector<WindowInfo>& windows, Point at);

}  // namespace platform
