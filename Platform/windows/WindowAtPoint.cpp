#include "Platform/windows/WindowAtPoint.h"

#include "Platform/appkit/Screen.h"

namespace platform {

std::optional<int> windowNumberAt(const std::vector<WindowInfo>& windows, Point at) {
    const WindowInfo* best = nullptr;
    for (const WindowInfo& window : windows)
        if (window.bounds.contains(at) && (!best || window.layer > best->layer)) best = &window;
    if (!best) return std::nullopt;
    return best->number;
}

std::optional<int> windowNumberAt(Point at) {
    auto primary = Screen::primary();
    const double top = primary ? primary->frame.maxY() : 0;
    return windowNumberAt(WindowList::onScreen(), Point{at.x, top - at.y});
}

}  // namespace platform
