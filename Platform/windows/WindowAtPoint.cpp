#include "Platform/windows/WindowAtPoint.h"

#include "Platform/appkit/Application.h"
#include "Platform/appkit/Screen.h"
#include "Platform/appkit/Window.h"
#include "Platform/foundation/ProcessTable.h"
#include "Platform/ui/NativeView.h"

namespace platform {

std::optional<int> windowNumberAt(const std::vector<WindowInfo>& windows, Point at) {
    const WindowInfo* best = nullptr;
    for (const WindowInfo& window : windows)
        if (window.bounds.contains(at) && (!best || window.layer > best->layer)) best = &window;
    if (!best) return std::nullopt;
    return best->number;
}

namespace {

// Whether a window of this program takes a press at the point (screen coordinates), as the window
// server decides: not when it ignores the mouse, nor where a window that is not opaque shows
// nothing of its content.
bool windowAtPointTakes(int number, Point at) {
    for (const Window* w : Application::shared().windows()) {
        if (w->windowNumber() != number) continue;
        if (w->ignoresMouseEvents()) return false;
        auto* content = w->contentView();
        if (w->isOpaque() || !content) return true;
        Point p{at.x - w->frame().minX(), at.y - w->frame().minY()};
        if (content->isFlipped()) p.y = w->frame().height() - p.y;
        return content->hitTest(p) != nullptr;
    }
    return true;
}

}  // namespace

std::optional<int> windowNumberAt(Point at, int below) {
    auto primary = Screen::primary();
    const double top = primary ? primary->frame.maxY() : 0;
    const Point server{at.x, top - at.y};
    const auto list = WindowList::copy(kWindowListOptionOnScreenOnly);
    if (!list) return std::nullopt;
    bool passed = below == 0;
    const pid_t self = ProcessTable::shared().currentProcessId();
    for (const auto& entry : *list) {
        if (!entry || !entry->number) continue;
        if (!passed) {
            passed = *entry->number == below;
            continue;
        }
        if (!entry->bounds || !entry->bounds->rect().contains(server)) continue;
        const int number = static_cast<int>(*entry->number);
        if (entry->ownerPid == self && !windowAtPointTakes(number, at)) continue;
        return number;
    }
    return std::nullopt;
}

}  // namespace platform
