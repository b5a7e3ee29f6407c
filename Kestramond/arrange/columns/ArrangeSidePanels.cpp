/*
 * Works out where arrange mode's side columns stand, and brings them in or takes them away as a
 * set. Showing starts with the navigator, goes on to the library and tray, and ends by handing the
 * ring the areas its veil must leave clear; hiding fades the columns and empties that list. Frames
 * set by the arrange session win over the ones computed here from the screen.
 */
#include "Kestramond/arrange/columns/ArrangeSidePanels.h"

#include "Kestramond/arrange/columns/ArrangeNavPanel.h"
#include "Kestramond/arrange/columns/TrayPanel.h"
#include "Kestramond/library/panel/PillLibraryPanel.h"
#include "Kestramond/session/RingPresence.h"
#include "Kestramond/windows/ArrangeColumnWindow.h"

namespace kestramond {

namespace {

// Can still be empty when there is no main screen; callers then fall back on an empty rectangle.
std::optional<platform::Screen> sideColumnsScreen(const std::optional<platform::Screen>& screen) {
    return screen ? screen : platform::Screen::main();
}

}  // namespace

platform::Rect ArrangeSidePanels::navigatorFrame(const std::optional<platform::Screen>& screen) {
    if (flankCards) return flankCards->left;
    const std::optional<platform::Screen> on = sideColumnsScreen(screen);
    const platform::Rect v = on ? on->visibleFrame : platform::Rect{};
    // For a visible area 1440 by 900 at the origin this gives x 16, y 450 − 200 = 250, 224 wide
    // and 400 tall.
    return {v.minX() + kMargin, v.midY() - kColumnHeight / 2, kNavigatorWidth, kColumnHeight};
}

platform::Rect ArrangeSidePanels::trayFrame(const std::optional<platform::Screen>& screen) {
    if (flankCards) return flankCards->right;
    const platform::Rect library = PillLibraryPanel::columnFrame(sideColumnsScreen(screen));
    const double w = TrayPanel::width();
    // With the library's left edge at 1200 and a tray 80 wide, x is 1200 − 80 − 16 = 1104.
    return {library.minX() - w - kMargin, library.midY() - kColumnHeight / 2, w, kColumnHeight};
}

std::vector<platform::Rect> ArrangeSidePanels::veilColumns(
    const std::optional<platform::Screen>& screen, bool library) {
    std::vector<platform::Rect> columns{navigatorFrame(screen)};
    if (!library) return columns;
    const std::optional<platform::Screen> on = sideColumnsScreen(screen);
    const platform::Rect column = PillLibraryPanel::columnFrame(on);
    const platform::Rect f = on ? on->frame : platform::Rect{};
    const platform::Rect v = on ? on->visibleFrame : platform::Rect{};
    // Runs from the screen's own lower edge to the top of the visible area, so it is not cut short
    // where the visible area starts higher up.
    columns.push_back({column.minX(), f.minY(), column.width(), v.maxY() - f.minY()});
    columns.push_back(trayFrame(screen));
    return columns;
}

void ArrangeSidePanels::fadeAway(ZonePanel* panel) {
    // A null panel is one not built yet.
    if (panel && panel->isVisible()) ArrangeColumnWindow::fadeOut(*panel);
}

void ArrangeSidePanels::show(KestramondModel& model, const std::optional<platform::Screen>& screen,
                             bool library) {
    ArrangeNavPanel& nav = ArrangeNavPanel::shared();
    // A navigator already up is left alone; a parked one (ignoring the mouse) comes back.
    if (!nav.panel || !nav.panel->isVisible() || nav.panel->ignoresMouseEvents())
        nav.show(screen);
    PillLibraryPanel& column = PillLibraryPanel::shared();
    if (library) {
        // A library already up is only refreshed, and the tray is not faded in again.
        if (column.isShowing) {
            column.refreshForSession();
        } else {
            column.show(model, screen);
            TrayPanel::shared().show(screen);
        }
    } else if (column.isShowing) {
        column.hide();
        fadeAway(TrayPanel::shared().panel.get());
    }
    if (RingPresence* ring = RingPresence::current())
        ring->setVeilSideColumns(veilColumns(screen, library));
}

void ArrangeSidePanels::hide() {
    // Returning first also keeps the veil's clear areas in place for the next ring.
    if (heldForReopen) return;
    fadeAway(ArrangeNavPanel::shared().panel.get());
    PillLibraryPanel::shared().hide();
    fadeAway(TrayPanel::shared().panel.get());
    if (RingPresence* ring = RingPresence::current()) ring->setVeilSideColumns({});
}

}  // namespace kestramond
