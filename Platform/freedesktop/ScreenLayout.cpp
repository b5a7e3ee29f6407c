/*
 * Turns the desktop's monitors into the program's screens: the primary's rectangle becomes the
 * layout's origin, and each frame and its visible part are turned through that layout.
 */
#include "Platform/freedesktop/ScreenLayout.h"

#include <algorithm>
#include <cmath>

namespace platform::freedesktop {

namespace {

constexpr double kScreenLayoutDefaultRate = 60;

}  // namespace

ScreenLayout screensOf(const std::vector<Monitor>& monitors, const std::optional<Rect>& workArea) {
    ScreenLayout out;
    if (monitors.empty()) return out;
    auto primary =
        std::find_if(monitors.begin(), monitors.end(), [](const Monitor& m) { return m.primary; });
    if (primary == monitors.end()) primary = monitors.begin();
    out.layout.primary = primary->root;
    std::vector<const Monitor*> ordered{&*primary};
    for (const Monitor& m : monitors)
        if (&m != &*primary) ordered.push_back(&m);
    for (const Monitor* m : ordered) {
        Screen screen;
        // Beside a 1920x1080 primary at (0, 0), a 1280x1024 monitor at (1920, 0) gets y = 1080 -
        // 1024 = 56: level tops, not bottoms.
        screen.frame = out.layout.toGlobal(m->root);
        Rect visible = m->root;
        if (workArea) {
            // A work area that misses this monitor would leave it nothing visible, so the full
            // frame stays.
            const Rect cut = m->root.intersection(*workArea);
            if (!cut.isNull() && !cut.isEmpty()) visible = cut;
        }
        screen.visibleFrame = out.layout.toGlobal(visible);
        screen.backingScaleFactor = 1;
        screen.displayID = m->id;
        const double rate = m->refreshRate > 0 ? m->refreshRate : kScreenLayoutDefaultRate;
        screen.maximumFramesPerSecond = static_cast<int>(std::lround(rate));
        out.screens.push_back(screen);
    }
    return out;
}

}  // namespace platform::freedesktop
