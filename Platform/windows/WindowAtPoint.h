#pragma once

// The window the window server shows at a point: the front-most on-screen window (higher layers
// first, then the list's own front-to-back order) whose bounds hold it.

#include <optional>

#include "Platform/geometry/Point.h"
#include "Platform/windows/WindowList.h"

namespace platform {

// `at` in screen coordinates (origin bottom left of the primary display); none: no window there.
std::optional<int> windowNumberAt(Point at);
// The same over a given front-to-back list, `at` in the window server's coordinates.
std::optional<int> windowNumberAt(const std::vector<WindowInfo>& windows, Point at);

}  // namespace platform
