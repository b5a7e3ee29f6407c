/*
 * Picks a display by its origin or by the pointer, and draws a window once beyond the main display
 * before it is needed. The display is looked up afresh on each call, so the answer follows the
 * current arrangement, and a caller must be ready for none, or false, when no display fits.
 */
#include "Kestramond/windows/Screens.h"

#include "Platform/appkit/Window.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {

std::optional<platform::Screen> Screens::primary() {
    for (const auto& s : platform::Screen::screens())
        if (s.frame.origin.x == 0 && s.frame.origin.y == 0) return s;
    return std::nullopt;
}

// With displays spanning x 0 to 1440 and 1440 to 2880, a pointer at x 1440 belongs to the second
// alone, so neighbours never both claim it.
bool Screens::mouseInRect(platform::Point p, const platform::Rect& r) {
    // y grows upward: the top edge (maxY) is inside, the bottom edge (minY) outside.
    return p.x >= r.minX() && p.x < r.maxX() && p.y > r.minY() && p.y <= r.maxY();
}

std::optional<platform::Screen> Screens::underCursor() {
    auto* source = platform::ScreenSource::installed();
    if (!source) return std::nullopt;
    const platform::Point p = source->pointerLocation();
    for (const auto& s : source->screens())
        if (mouseInRect(p, s.frame)) return s;
    return std::nullopt;
}

bool Screens::drawOnceOutOfSight(platform::Window& window, platform::ui::HostingView& host,
                                 double gap) {
    std::optional<platform::Screen> screen = platform::Screen::main();
    if (!screen) {
        const auto all = platform::Screen::screens();
        if (!all.empty()) screen = all.front();
    }
    if (!screen) return false;
    window.setFrameOrigin({screen->frame.maxX() + gap, screen->frame.minY()});
    // Alpha goes to 0 before the window is ordered front, so it can't flash up on another display
    // that lies to the right.
    window.setAlphaValue(0);
    window.orderFrontRegardless();
    host.updateNow();
    host.display();
    return true;
}

}  // namespace kestramond
