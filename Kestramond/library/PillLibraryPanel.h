#pragma once

// Stand-in for the pill library's panel until it is built: the count that makes a ghost flight
// in progress stale, the drag ghost's window (none until a library drag makes one), and where the
// library column stands: 300 points wide, 16 inside the visible frame's right edge, unless a test
// puts it elsewhere.

#include <algorithm>
#include <memory>
#include <optional>

#include "Platform/appkit/Screen.h"
#include "Platform/appkit/Window.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

class PillLibraryPanel {
public:
    static PillLibraryPanel& shared() {
        static PillLibraryPanel& instance = *[] {
            auto* made = new PillLibraryPanel;
            platform::ResetHooks::add("PillLibraryPanel", [made] {
                made->ghostFlight = 0;
                made->ghostPanel.reset();
                made->columnFrameOverride.reset();
            });
            return made;
        }();
        return instance;
    }

    static constexpr double kColumnWidth = 300;
    static constexpr double kColumnMargin = 16;

    // The library column's frame on the screen (the main screen when none is given).
    static platform::Rect columnFrame(const std::optional<platform::Screen>& screen) {
        if (shared().columnFrameOverride) return *shared().columnFrameOverride;
        const std::optional<platform::Screen> on = screen ? screen : platform::Screen::main();
        if (!on) return {};
        const platform::Rect v = on->visibleFrame;
        return {v.maxX() - kColumnMargin - kColumnWidth, v.minY() + kColumnMargin, kColumnWidth,
                std::max(0.0, v.height() - 2 * kColumnMargin)};
    }
    std::optional<platform::Rect> columnFrameOverride;

    int ghostFlight = 0;
    std::shared_ptr<platform::Panel> ghostPanel;
};

}  // namespace kestramond
