/*
 * Runs the popover's panel from opening to teardown and turns the view's edits into calls on the
 * menu being arranged. `present` points the model at a layer, reloads it, then moves the open
 * panel or builds a new one. Name, key and start edits go to the host and are followed by a
 * reload, so the model shows what was really saved. An edit that arrives after the host has gone
 * changes nothing.
 */
#include "Kestramond/arrange/LayerPopoverController.h"

#include <algorithm>

#include "Kestramond/arrange/LayerPopoverView.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/HotkeyDisplay.h"
#include "Kestramond/session/RadialMenuPanel.h"
#include "Kestramond/view/kit/HotkeyRecorderField.h"
#include "KestramondCore/model/LayerEditing.h"
#include "Platform/appkit/Application.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/SharedInstance.h"

namespace kestramond {

LayerPopoverController& LayerPopoverController::shared() {
    return platform::SharedInstance<LayerPopoverController>::get(
        "LayerPopoverController", [] { return new LayerPopoverController; },
        [](LayerPopoverController& made) {
            // `present` makes this controller the panel's delegate; clearing it stops later calls
            // into `windowWillClose`.
            if (made.panel) made.panel->setDelegate(nullptr);
        });
}

LayerPopoverHost* LayerPopoverController::ring() const {
    // `ring_` is not cleared when the host dies, so the token decides whether the pointer may be
    // used. Reach the host through this method, not through `ring_`.
    return ringAlive_.expired() ? nullptr : ring_;
}

void LayerPopoverController::present(const platform::Uuid& layerID, const std::string& menuKey,
                                     platform::Point anchor,
                                     const std::optional<platform::Screen>& screen,
                                     LayerPopoverHost& arranged) {
    // Must run before the lines below retarget the model: the commit reads the old `model.layerID`
    // and the old `ring_`.
    if (panel && panel->isVisible() && model.layerID != layerID) commitNameDraft();
    ring_ = &arranged;
    ringAlive_ = arranged.popoverHostAlive();
    model.layerID = layerID;
    model.menuKey = menuKey;
    model.reset();
    // When this fails, the commit inside `close` stops at the same failed reload, so no name is
    // written.
    if (!model.reload()) {
        close();
        return;
    }
    // Assigned outright because `reload` leaves an edited draft alone, and that draft may belong
    // to the layer shown before.
    model.nameDraft = model.storedName.get();
    if (panel) {
        place(*panel, anchor, screen);
        panel->makeKeyAndOrderFront();
        return;
    }
    auto made =
        std::make_shared<ZonePanel>(platform::Rect(0, 0, kWidth, kHeight),
                                    platform::StyleMask::titled | platform::StyleMask::closable |
                                        platform::StyleMask::fullSizeContentView,
                                    platform::BackingStore::buffered, false);
    made->setMovableByWindowBackground(false);
    made->setHidesOnDeactivate(false);
    made->setLevel(kLevel);
    made->setCollectionBehavior(platform::CollectionBehavior::canJoinAllSpaces |
                                platform::CollectionBehavior::fullScreenAuxiliary);
    auto view = std::make_shared<platform::ui::HostingView>(LayerPopoverView{&model, actions()});
    view->setFrame({0, 0, kWidth, kHeight});
    made->setContentView(view);
    made->setDelegate(this);
    // The panel can outlive this controller, so the escape handler checks the token before it
    // touches `this`.
    std::weak_ptr<bool> alive = alive_;
    made->onEscape = [this, alive] {
        if (!alive.expired()) close();
    };
    place(*made, anchor, screen);
    panel = made;
    host = view;
    platform::Application::shared().activate(true);
    panel->makeKeyAndOrderFront();
}

void LayerPopoverController::place(ZonePanel& panel, platform::Point anchor,
                                   const std::optional<platform::Screen>& screen) {
    // Centres the panel on the anchor, then clamps it. With a visible frame from 0 to 1440, an
    // anchor at 1400 gives 1240, which is cut to 1440 - 320 - 8 = 1112.
    double x = anchor.x - kWidth / 2;
    double y = anchor.y;
    std::optional<platform::Screen> on = screen;
    // Without a given screen, the panel's own is used, then the main one; with none at all the
    // position is not clamped.
    if (!on) on = panel.screen();
    if (!on) on = platform::Screen::main();
    if (on) {
        const platform::Rect v = on->visibleFrame;
        x = std::min(std::max(x, v.minX() + kMargin), v.maxX() - kWidth - kMargin);
        y = std::min(std::max(y, v.minY() + kMargin), v.maxY() - kHeight - kMargin);
    }
    panel.setFrame({x, y, kWidth, kHeight}, true);
}

void LayerPopoverController::close() {
    if (!panel) return;
    // Has to come before `panel` is emptied, since `commitNameDraft` returns at once without a
    // panel.
    commitNameDraft();
    platform::NotificationCenter::default_().post(HotkeyRecorderField::cancelRecordingNotification);
    // The close may come from inside the panel's own content: both live to the next turn.
    std::shared_ptr<ZonePanel> closing = std::move(panel);
    std::shared_ptr<platform::ui::HostingView> shown = std::move(host);
    // With `panel` already empty, a `windowWillClose` call caused by `closing->close()` matches
    // nothing and returns.
    panel.reset();
    host.reset();
    closing->orderOut();
    closing->close();
    // The empty block exists for its captures, which hold the panel and its content until the
    // queue has run it.
    platform::MainQueue::async([closing, shown] {});
    if (LayerPopoverHost* arranged = ring()) arranged->refocusRing();
}

void LayerPopoverController::windowWillClose(platform::Window& window) {
    // Also turns away a panel that `close` has already let go.
    if (&window != panel.get()) return;
    std::shared_ptr<ZonePanel> closing = std::move(panel);
    std::shared_ptr<platform::ui::HostingView> shown = std::move(host);
    panel.reset();
    host.reset();
    platform::MainQueue::async([closing, shown] {});
}

void LayerPopoverController::commitNameDraft() {
    if (!panel) return;
    const std::string draft = detail::trimmedLayerName(model.nameDraft.get());
    // Sends no rename when the layer is gone or the trimmed draft equals the saved name.
    if (!model.reload() || draft == model.storedName.get()) return;
    if (LayerPopoverHost* controller = ring()) controller->arrangeRenameLayer(model.layerID, draft);
    model.reload();
}

std::optional<std::string> LayerPopoverController::refuseKey(const std::string& key) {
    const radial::Menus& menus = ConfigManager::shared().config().menus;
    const auto menu = menus.find(model.menuKey);
    // A missing menu is no reason to refuse the key here; the host still gives its own verdict in
    // `setKey`.
    if (menu == menus.end()) return std::nullopt;
    const LayerKeyVerdict verdict = menu->second.layerKeyVerdict(model.layerID, key);
    if (verdict.kind == LayerKeyVerdict::Kind::duplicate) {
        const std::string note = duplicateNote(verdict.index, key);
        model.keyWarning = note;
        return note;
    }
    // Tested first because each assignment is announced, even one that changes nothing.
    if (model.keyWarning.get()) model.keyWarning = std::nullopt;
    return std::nullopt;
}

void LayerPopoverController::setKey(const std::string& key) {
    LayerPopoverHost* controller = ring();
    if (!controller) return;
    const LayerKeyVerdict verdict = controller->arrangeSetLayerKey(model.layerID, key);
    if (verdict.kind == LayerKeyVerdict::Kind::duplicate) {
        platform::Application::shared().beep();
        model.keyWarning = duplicateNote(verdict.index, key);
    } else {
        model.keyWarning = std::nullopt;
    }
    // Runs after a refusal too, so the model keeps showing the saved key.
    model.reload();
}

void LayerPopoverController::setFocusKey(const std::string& key) {
    if (LayerPopoverHost* controller = ring())
        controller->arrangeSetLayerFocusKey(model.layerID, key);
    model.reload();
}

void LayerPopoverController::makeStart() {
    if (LayerPopoverHost* controller = ring()) controller->arrangeMakeStartLayer(model.layerID);
    model.reload();
}

void LayerPopoverController::askDelete() {
    if (model.layerCount.get() < 2) return;
    // A layer with pills only raises the confirmation here and is deleted by `confirmDelete`; one
    // without pills is deleted at once.
    if (model.pillCount.get() > 0) {
        if (!model.confirmingDelete.get()) model.confirmingDelete = true;
        return;
    }
    if (LayerPopoverHost* controller = ring()) controller->arrangeDeleteLayer(model.layerID);
}

void LayerPopoverController::confirmDelete() {
    model.confirmingDelete = false;
    if (LayerPopoverHost* controller = ring()) controller->arrangeDeleteLayer(model.layerID);
}

std::string LayerPopoverController::duplicateNote(int other, const std::string& token) {
    // `other` is zero-based, so 2 reads "Layer 3".
    return "Layer " + std::to_string(other + 1) + " already opens with " +
           HotkeyDisplay::format(token) + " — pick another key";
}

}  // namespace kestramond
