/*
 * Keeps at most one panel with the pill form and takes it from opening to close. `present` either
 * swaps a new form into the open panel or builds a panel around it. Closes by commit or cancel set
 * `closeConfirmed` first, while others put the question to `onConfirmClose` and go on only when
 * its continuation is called. They all end in `windowWillClose`, which clears the panel, the flag
 * and the host's callbacks, so the host has to set `onConfirmClose` and `onDiscard` again for each
 * new panel.
 */
#include "Kestramond/editor/QuickEditWindowController.h"

#include <utility>

#include "Kestramond/config/PillTypePolicy.h"
#include "Kestramond/editor/AddShortcutSheet.h"
#include "Kestramond/library/panel/LibraryPickerWindowController.h"
#include "Kestramond/windows/EditorPlacement.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/Screen.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/SharedInstance.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::drawing::Color;

// The last callback takes the controller off the panel as its delegate, so a panel that outlives
// the controller does not call into it.
QuickEditWindowController& QuickEditWindowController::shared() {
    return platform::SharedInstance<QuickEditWindowController>::get(
        "QuickEditWindowController", [] { return new QuickEditWindowController; },
        [](QuickEditWindowController& made) {
            if (made.panel) made.panel->setDelegate(nullptr);
        });
}

ui::View QuickEditWindowController::makeEditorView(
    const SliceConfig& slice, std::function<void(AppChosen)> onPickApp,
    std::function<void()> onConfigureChildren, std::function<void(const SliceConfig&)> onSave,
    std::function<void(const SliceConfig&)> onLiveChange) {
    // The closures below hold a plain `this`. The weak token expires with the controller, and
    // testing it first keeps a late call from touching a destroyed object.
    std::weak_ptr<bool> alive = alive_;
    AddShortcutSheet sheet;
    sheet.original = slice;
    sheet.onPickApp = std::move(onPickApp);
    sheet.onConfigureChildren = std::move(onConfigureChildren);
    // Commit and cancel are confirmed closes: neither asks first.
    sheet.onCancel = [this, alive] {
        if (alive.expired()) return;
        // This must run before the close, because `windowWillClose` clears `onDiscard`.
        if (onDiscard) onDiscard();
        closeConfirmedNow();
    };
    sheet.onCommit = [this, alive, save = std::move(onSave)](const SliceConfig& edited) {
        if (alive.expired()) return;
        // Saving comes before the close, so `onClosed` runs when the edit has already been handed
        // over.
        if (save) save(edited);
        closeConfirmedNow();
    };
    sheet.onLiveChange = std::move(onLiveChange);
    sheet.onPickPreset = [this, alive](AddShortcutSheet::PillChosen chosen) {
        if (alive.expired()) return;
        // The frame is read at the click, so the picker is given the place where the panel stands
        // now, even if the user has dragged it.
        std::optional<platform::Rect> beside;
        if (panel) beside = panel->frame();
        LibraryPickerWindowController::shared().show(beside, std::move(chosen));
    };
    sheet.allowAltAction = true;
    sheet.allowedTypes = PillTypePolicy::allowedTypes(slice.id);
    sheet.acceptsLibraryClicks = false;
    sheet.usesWindowChrome = false;
    return ui::View(std::move(sheet))
        .id(slice.id)
        .background(ui::ColorView(Color::windowBackground))
        .clipShape(ui::RoundedRectangle{kCornerRadius, ui::Corners::continuous});
}

void QuickEditWindowController::present(const SliceConfig& slice, double leftEdge, double centerY,
                                        std::function<void(AppChosen)> onPickApp,
                                        std::function<void()> onConfigureChildren,
                                        std::function<void(const SliceConfig&)> onSave,
                                        std::function<void(const SliceConfig&)> onLiveChange,
                                        std::function<void()> closed) {
    // This also replaces the callback of a panel that is already open; the earlier one is then not
    // run.
    onClosed = std::move(closed);
    ui::View content = makeEditorView(slice, std::move(onPickApp), std::move(onConfigureChildren),
                                      std::move(onSave), std::move(onLiveChange));
    // The open panel keeps its delegate, its Escape handler and the confirmation state, so only
    // the form and the frame change.
    if (panel && hostView) {
        hostView->setRootView(std::move(content));
        place(*panel, hostView->fittingSize(), leftEdge, centerY);
        return;
    }
    hostView = std::make_shared<ui::HostingView>(std::move(content));
    // The window follows the form's intrinsic size.
    hostView->setFitsWindow(true);
    const platform::Size fit = hostView->fittingSize();
    auto made = EditorPlacement::cardPanel(fit, kLevel, hostView);
    made->setDelegate(this);
    std::weak_ptr<bool> alive = alive_;
    made->onEscape = [this, alive] {
        if (!alive.expired()) closeWithConfirmation();
    };
    // The panel gets its place before it is ordered front, so it does not appear elsewhere and
    // jump.
    place(*made, fit, leftEdge, centerY);
    panel = made;
    platform::Application::shared().activate(true);
    panel->makeKeyAndOrderFront();
}

// Example: on a visible frame from 0 to 1440, a window 300 wide asked for at 1200 moves to 1440 -
// 300 - 8 = 1132. The far edge is checked last and wins when the window is too large to fit, so
// the overhang is at the near edge.
void QuickEditWindowController::place(ZonePanel& window, platform::Size size, double leftEdge,
                                      double centerY) {
    const std::optional<platform::Screen> screen = platform::Screen::underCursor();
    // The screen under the cursor decides, not the one holding `leftEdge`. Without a screen the
    // window keeps the frame it has.
    if (!screen) return;
    const platform::Rect v = screen->visibleFrame;
    double x = leftEdge;
    if (x <= v.minX() + kMargin) x = v.minX() + kMargin;
    if (v.maxX() - size.width - kMargin < x) x = v.maxX() - size.width - kMargin;
    double y = centerY - size.height / 2;
    if (y <= v.minY() + kMargin) y = v.minY() + kMargin;
    if (v.maxY() - size.height - kMargin < y) y = v.maxY() - size.height - kMargin;
    window.setFrame({x, y, size.width, size.height}, true);
}

std::function<void()> QuickEditWindowController::confirmedClose() {
    std::weak_ptr<bool> alive = alive_;
    return [this, alive] {
        if (!alive.expired()) closeConfirmedNow();
    };
}

void QuickEditWindowController::closeConfirmedNow() {
    // The flag goes up before the close, so that `windowShouldClose` lets it through without
    // asking.
    closeConfirmed = true;
    if (panel) panel->close();
}

void QuickEditWindowController::closeWithConfirmation() {
    if (!panel) return;
    if (!closeConfirmed && onConfirmClose) {
        // Nothing closes here: the panel stays until the host calls the continuation.
        onConfirmClose(confirmedClose());
        return;
    }
    panel->close();
}

// Refusing the close keeps the window open while the host asks. The continuation then closes with
// the flag set, so the question does not come twice.
bool QuickEditWindowController::windowShouldClose(platform::Window&) {
    if (closeConfirmed || !onConfirmClose) return true;
    onConfirmClose(confirmedClose());
    return false;
}

void QuickEditWindowController::windowWillClose(platform::Window& window) {
    if (!panel || &window != panel.get()) return;
    // The close may come from inside the form: the window and its view live to the next turn.
    std::shared_ptr<ZonePanel> closing = std::exchange(panel, nullptr);
    std::shared_ptr<ui::HostingView> shown = std::exchange(hostView, nullptr);
    // The block does nothing when it runs; its two captures are what keeps the panel and its view
    // alive until then.
    platform::MainQueue::async([closing, shown] {});
    closeConfirmed = false;
    onConfirmClose = nullptr;
    onDiscard = nullptr;
    if (LibraryPickerWindowController::shared().panel)
        LibraryPickerWindowController::shared().close();
    // The callback is taken out of the member before it runs, and it runs last. It may therefore
    // call `present`, which finds no panel, builds a new one and sets its own `onClosed` without
    // losing it.
    if (auto done = std::exchange(onClosed, nullptr)) done();
}

}  // namespace kestramond
