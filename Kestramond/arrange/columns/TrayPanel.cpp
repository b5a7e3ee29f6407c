/*
 * Holds the one tray panel and brings it in on demand. The panel is built by an early prewarm or,
 * failing that, by the first show, which then fades it in at the frame the side panels work out;
 * their fallback frame in turn asks here for the width.
 */
#include "Kestramond/arrange/columns/TrayPanel.h"

#include <algorithm>
#include <cstdio>

#include "Kestramond/arrange/columns/ArrangeSidePanels.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/library/panel/PillLibraryPanel.h"
#include "Kestramond/library/view/TrayColumnView.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/usage/PillLibrary.h"
#include "Kestramond/view/kit/CardGlassChoice.h"
#include "Kestramond/windows/ArrangeColumnWindow.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

TrayPanel& TrayPanel::shared() {
    static TrayPanel& instance = *[] {
        auto* made = new TrayPanel;  // kept for the life of the process
        // A reset takes the panel off screen and drops it, but keeps this object, so the next
        // prewarm or show builds a new one.
        platform::ResetHooks::add("TrayPanel", [made] {
            if (made->panel) made->panel->orderOut();
            made->panel.reset();
        });
        return made;
    }();
    return instance;
}

double TrayPanel::width() {
    // A pill size of 56 gives 96; one of 20 is raised to 40 and gives 80.
    return std::max(ConfigManager::shared().config().appearance.pillSize, 40.0) + 40;
}

void TrayPanel::prewarm() {
    if (panel) return;
    panel = ArrangeColumnWindow::make(
        width(), platform::ui::View(TrayColumnView{&PillLibrary::shared(), &CardGlassChoice::shared()}));
    // A build that yields no panel leaves the pointer empty, so a later call tries again.
    if (!panel) return;
    ArrangeColumnWindow::park(*panel, ArrangeSidePanels::trayFrame(ArrangeColumnWindow::prewarmScreen()));
}

void TrayPanel::show(const std::optional<platform::Screen>& screen) {
    if (!panel) prewarm();
    // Prewarming may have failed, so the pointer is checked a second time.
    if (!panel) return;
    const platform::Rect frame = ArrangeSidePanels::trayFrame(screen);
    ArrangeColumnWindow::fadeIn(*panel, frame);
    DebugLog::write([&] {
        char line[160];
        std::snprintf(line, sizeof line, "[TRAY] strip shown x=%.0f w=%.0f (library x=%.0f) — %d pills",
                      frame.minX(), frame.width(),
                      PillLibraryPanel::columnFrame(screen ? screen : platform::Screen::main()).minX(),
                      static_cast<int>(PillLibrary::shared().tray().size()));
        return std::string(line);
    });
}

}  // namespace kestramond
