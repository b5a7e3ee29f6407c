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

std::optional<int> windowNumberAt(Point at, int below) {
    auto primary = Screen::primary();
    const double top = primary ? primary->frame.maxY() : 0;
    const Point server{at.x, top - at.y};
    const auto list = WindowList::copy(kWindowListOptionOnScreenOnly);
    if (!list) return std::nullopt;
    bool passed = below == 0;
    for (const auto& entry : *list) {
        if (!entry || !entry->number) continue;
        if (!passed) {
            passed = *entry->number == below;
            continue;
        }
        if (entry->bounds && entry->bounds->rect().contains(server))
            return static_cast<int>(*entry->number);
    }
    return std::nullopt;
}

}  // namespace platform
