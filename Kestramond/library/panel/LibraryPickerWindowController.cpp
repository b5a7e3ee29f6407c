/*
 * Runs the floating picker window: `show` closes an open picker, builds a sheet with callbacks
 * tied to the new window, places it with `origin` and brings it to the front. `panel` is the
 * shared state that tells which picker is current. A pick, Cancel, `close` and the window's own
 * closing all end with it empty, and callbacks of an older picker compare themselves with it
 * before acting.
 */
#include "Kestramond/library/panel/LibraryPickerWindowController.h"

#include <algorithm>

#include "Kestramond/library/view/PillLibrarySheet.h"
#include "Kestramond/windows/ArrangeColumnWindow.h"
#include "Platform/appkit/Screen.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {

namespace ui = platform::ui;

LibraryPickerWindowController& LibraryPickerWindowController::shared() {
    static LibraryPickerWindowController& instance = *[] {
        auto* made = new LibraryPickerWindowController;  // kept for the life of the process
        platform::ResetHooks::add("LibraryPickerWindowController", [made] {
            // Detaching the delegate first keeps the dropped window from calling back into this
            // controller.
            if (made->panel) made->panel->setDelegate(nullptr);
            made->panel.reset();
        });
        return made;
    }();
    return instance;
}

std::optional<platform::Point> LibraryPickerWindowController::origin(platform::Size size,
                                                                     const std::optional<platform::Rect>& rect) {
    std::optional<platform::Screen> screen;
    if (rect)
        for (const platform::Screen& s : platform::Screen::screens())
            if (s.frame.intersects(*rect)) {
                screen = s;
                break;
            }
    // Also reached when `rect` touches no screen; the position is still worked out from `rect` and
    // then pulled into this screen.
    if (!screen) screen = platform::Screen::underCursor();
    if (!screen) screen = platform::Screen::main();
    if (!screen) return std::nullopt;
    const platform::Rect v = screen->visibleFrame;
    double x = rect ? rect->maxX() + 12 : v.midX() - size.width / 2;
    double y = rect ? rect->midY() - size.height / 2 : v.midY() - size.height / 2;
    // In a visible frame 1440 wide starting at 0, a 460-wide picker beside a rect ending at 1000
    // wants x = 1012, but the right limit 1440 - 460 - 8 moves it to 972. The upper limit is
    // applied last, so it wins.
    x = std::min(std::max(x, v.minX() + 8), v.maxX() - size.width - 8);
    y = std::min(std::max(y, v.minY() + 8), v.maxY() - size.height - 8);
    return platform::Point{x, y};
}

void LibraryPickerWindowController::show(const std::optional<platform::Rect>& beside,
                                         std::function<void(const SliceConfig&)> onPick) {
    close();
    PillLibrarySheet sheet;
    sheet.library = &PillLibrary::shared();
    // The panel each action closes is the one it was made with: a later picker is not theirs.
    auto made = std::make_shared<std::weak_ptr<ZonePanel>>();
    // The window holds the view and the view holds these callbacks, so a strong pointer here would
    // keep the window alive through itself. The holder is filled further down, once the window
    // exists.
    auto closeMine = [made] {
        LibraryPickerWindowController& self = shared();
        if (auto mine = made->lock(); mine && mine == self.panel) self.close();
    };
    sheet.onPick = [made, closeMine, onPick = std::move(onPick)](const SliceConfig& pill) {
        // The `expired` test is needed as well: with the window gone and no picker open, both
        // pointers are null and would compare equal.
        if (made->expired() || made->lock() != shared().panel) return;
        // The pick is reported before closing. If the callback opens another picker, `closeMine`
        // finds a different `panel` and leaves it open.
        if (onPick) onPick(pill);
        closeMine();
    };
    sheet.onCancel = closeMine;
    const ui::RoundedRectangle shape{16, ui::Corners::continuous};
    auto host = std::make_shared<ui::HostingView>(ui::View(sheet).glassEffect(ui::Glass::regular(), shape));

    auto window = std::make_shared<ZonePanel>(
        platform::Rect{0, 0, kWidth, kHeight},
        platform::StyleMask::titled | platform::StyleMask::closable | platform::StyleMask::nonactivatingPanel |
            platform::StyleMask::fullSizeContentView,
        platform::BackingStore::buffered, false);
    window->setTitleHidden(true);
    window->setTitlebarAppearsTransparent(true);
    window->setMovableByWindowBackground(true);
    window->setHidesOnDeactivate(false);
    window->setFloatingPanel(true);
    window->setLevel(ArrangeColumnWindow::kLevel);
    window->setReleasedWhenClosed(false);
    window->setCollectionBehavior(ArrangeColumnWindow::kCollectionBehavior);
    window->wantsKey = false;
    window->wantsMain = false;
    window->setOpaque(false);
    window->setClearBackground(true);
    window->setContentView(host);
    window->setDelegate(this);
    // Without any screen the window keeps the frame it was created with, at the origin.
    if (const auto at = origin({kWidth, kHeight}, beside))
        window->setFrame({at->x, at->y, kWidth, kHeight}, true);
    *made = window;
    panel = window;
    panel->orderFront();
}

void LibraryPickerWindowController::close() {
    if (!panel) return;
    // Closing calls `windowWillClose`, which resets `panel`, so this local copy keeps the window
    // alive during the call.
    std::shared_ptr<ZonePanel> closing = panel;
    closing->close();  // the delegate forgets it
    panel.reset();
    // A pick closes the picker from inside its own click: the window and its view stay alive
    // until that click is handled.
    platform::MainQueue::async([closing] {});
}

// Comparing addresses keeps the closing of an older window from clearing a newer picker.
void LibraryPickerWindowController::windowWillClose(platform::Window& window) {
    if (panel && panel.get() == &window) panel.reset();
}

}  // namespace kestramond
