#pragma once

// Stand-in for the pill library's panel until it is built: the count that makes a ghost flight
// in progress stale, the drag ghost's window (none until a library drag makes one), and where the
// library column stands: 300 points wide, 16 inside the visible frame's right edge, unless a test
// puts it elsewhere; the ghost follows the pointer in an empty click-through panel. The column's
// show, hide and refresh are recorded ("PillLibraryPanel.show", "PillLibraryPanel.hide",
// "PillLibraryPanel.refreshForSession"); `showing` follows the first two.

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "Kestramond/StandInCalls.h"
#include "Kestramond/config/SliceConfig.h"
#include "Platform/appkit/Screen.h"
#include "Platform/appkit/Window.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

class KestramondModel;

class PillLibraryPanel {
public:
    static PillLibraryPanel& shared() {
        static PillLibraryPanel& instance = *[] {
            auto* made = new PillLibraryPanel;
            platform::ResetHooks::add("PillLibraryPanel", [made] {
                made->ghostFlight = 0;
                made->perfListOpens = made->perfListCloses = 0;
                made->panelOverride.reset();
                made->ghostPanel.reset();
                made->columnFrameOverride.reset();
                made->showing = false;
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

    // Bumped by timing runs: the library view opens (closes) its list when one changes.
    int perfListOpens = 0;
    int perfListCloses = 0;
    // The library's panel; none until the library is built, unless a test puts one.
    platform::Panel* panel() const { return panelOverride.get(); }
    std::shared_ptr<platform::Panel> panelOverride;

    // True while the library column is up.
    bool showing = false;
    void show(KestramondModel&, const std::optional<platform::Screen>&) {
        StandInCalls::record("PillLibraryPanel.show");
        showing = true;
    }
    void hide() {
        StandInCalls::record("PillLibraryPanel.hide");
        showing = false;
    }
    void refreshForSession() { StandInCalls::record("PillLibraryPanel.refreshForSession"); }

    int ghostFlight = 0;
    std::shared_ptr<platform::Panel> ghostPanel;

    // Shows the click-through ghost under the pointer with the pill (recorded
    // "PillLibraryPanel.follow <label>"); nothing is drawn in it.
    void follow(const SliceConfig& pill, platform::Point at, const std::optional<SliceConfig>&,
                const std::optional<std::string>&) {
        StandInCalls::record("PillLibraryPanel.follow " + pill.label);
        if (!ghostPanel) {
            ghostPanel = std::make_shared<platform::Panel>(platform::Rect(0, 0, 64, 64),
                                                           platform::StyleMask::borderless,
                                                           platform::BackingStore::buffered, false);
            ghostPanel->setIgnoresMouseEvents(true);
        }
        ghostPanel->setFrameOrigin({at.x - 32, at.y - 32});
        ghostPanel->orderFront();
    }
};

}  // namespace kestramond
