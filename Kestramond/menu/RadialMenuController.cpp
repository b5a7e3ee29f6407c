/*
 * Makes and tears down the ring's controller, keeps the process-wide pointer to it, and pushes
 * configuration into what it owns. Construction hands the controller itself to its fourteen helper
 * objects, which reach each other back through it. A configuration change enters at
 * `updateConfig`, which first renews the diagnostic hooks through `syncFlickScope`, then the view
 * model, the card glass and, last, the open ring and its keys. Two reset hooks clear the shared
 * pointer and the static flags, state that outlives a single controller.
 */
#include "Kestramond/menu/RadialMenuController.h"

#include "Kestramond/view/kit/CardGlassChoice.h"

#include <limits>
#include <optional>

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/carry/RingCarry.h"
#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/dials/RingDials.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/menu/MenuHooks.h"
#include "Kestramond/menu/RingWarmth.h"
#include "Kestramond/overlays/GlobalCursorOverlay.h"
#include "Kestramond/session/PillDispatch.h"
#include "Kestramond/session/RingClock.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/triggers/FingerBadge.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/DistributedNotificationCenter.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

RadialMenuController*& sharedController() {
    // The initialiser runs once, on first access, so the reset hook is registered a single time
    // however often the pointer is read or set.
    static RadialMenuController* controller = [] {
        platform::ResetHooks::add("RadialMenuController.shared",
                                  [] { RadialMenuController::setShared(nullptr); });
        return nullptr;
    }();
    return controller;
}

// What stays process-wide: flags the event tap's thread and the static executors read.
const bool radialMenuControllerStaticsHook = [] {
    // Registered during static initialisation; the bool exists just to carry that side effect.
    // Clearing the shared pointer leaves these flags as they were, hence a hook of their own.
    platform::ResetHooks::add("RadialMenuController.statics", [] {
        PillDispatch::captureQuiet = false;
        HotkeyManager::editPressPointSet = false;
        HotkeyManager::triggeredAt = 0;
        HotkeyManager::exposeActive = false;
    });
    return true;
}();

}  // namespace

// Members are built in the header's declaration order, whatever the order here. Each object
// receives a controller still under construction, so its constructor must not reach for an object
// made after it.
RadialMenuController::RadialMenuController()
    : ringComposition_(std::make_unique<RingComposition>(*this)),
      ringClock_(std::make_unique<RingClock>(*this)),
      ringGeometry_(std::make_unique<RingGeometry>(*this)),
      ringPointer_(std::make_unique<RingPointer>(*this)),
      ringWarmth_(std::make_unique<RingWarmth>(*this)),
      ringHand_(std::make_unique<RingHand>(*this)),
      ringFolders_(std::make_unique<RingFolders>(*this)),
      ringFiring_(std::make_unique<RingFiring>(*this)),
      ringCues_(std::make_unique<RingCues>(*this)),
      arrangeMode_(std::make_unique<ArrangeMode>(*this)),
      arrangeDrag_(std::make_unique<ArrangeDrag>(*this)),
      editMode_(std::make_unique<EditMode>(*this)),
      ringCarry_(std::make_unique<RingCarry>(*this)),
      ringDials_(std::make_unique<RingDials>(*this)) {
    // Waits for the constructor body, where all the objects exist and can be reached through the
    // controller.
    ringWarmth().observeIdleSimulator();
}

// The objects' own timers and links go with them.
RadialMenuController::~RadialMenuController() {
    // Zero means no observer was installed. The notification centre is shared and outlives this
    // controller, so the registration has to be withdrawn here.
    if (spaceFollowObserver_)
        platform::Workspace::shared().notificationCenter().removeObserver(spaceFollowObserver_);
    // The session's timers and monitors go with the controller.
    removeEventMonitors();
    autoDismissTimer_.invalidate();
    cursorTicker_.invalidate();
}

RadialMenuController* RadialMenuController::shared() {
    return sharedController();
}

// Stores the pointer without taking ownership: the previous controller is not deleted, and null
// just clears the entry.
void RadialMenuController::setShared(RadialMenuController* controller) {
    sharedController() = controller;
}

void RadialMenuController::syncFlickScope() {
    const RadialConfig& config = ConfigManager::shared().config();
    if (developerScopes_) developerScopes_->sync(config);
    ringWarmth().syncAlwaysOnTrail();
    // Without a hotkey manager the scopes and the trail are still synced but no handler is
    // installed, so this must run again once there is one.
    if (!state_.hotkeyManager) return;
    // The click and key handlers capture nothing of the controller, so they need no lifetime
    // check.
    state_.hotkeyManager->onAnyClick = [](bool down) {
        GlobalCursorOverlay::shared().noteClick(down);
    };
    state_.hotkeyManager->onAnyKeyDown = [](bool cmdOrCtrl) {
        GlobalCursorOverlay::shared().noteTyping(cmdOrCtrl);
    };
    if (config.showFlickScope) {
        const std::weak_ptr<bool> alive = weakSelf();
        // This handler uses members, so the weak token is tested before `developerScopes_` is
        // touched.
        state_.hotkeyManager->onAnyMouseMoved = [this, alive](platform::Point p) {
            if (!alive.expired() && developerScopes_) developerScopes_->ingestMove(p);
        };
    } else {
        // Switching `showFlickScope` from true to false drops the handler left by the earlier
        // call; otherwise pointer moves would keep feeding the scopes.
        state_.hotkeyManager->onAnyMouseMoved = nullptr;
    }
}

void RadialMenuController::updateConfig() {
    StandInCalls::record("RadialMenuController.updateConfig");
    syncFlickScope();
    const RadialConfig& config = ConfigManager::shared().config();
    if (state_.model) {
        // `peek` compares first, so an unchanged flag is not written to the model again.
        if (state_.model->showHitTestDebug.peek() != config.showHitTestDebug)
            state_.model->showHitTestDebug = config.showHitTestDebug;
        if (state_.model->showFPS.peek() != config.showFPS) state_.model->showFPS = config.showFPS;
    }
    // Long-lived panels follow the card glass through the published style.
    if (CardGlassChoice::shared().style() != config.appearance.cardGlass)
        CardGlassChoice::shared().style = config.appearance.cardGlass;
    // An open ring takes the saved pills.
    if (state_.visible) editMode().syncVisibleSlicesFromConfig();
    // Comes after the pill sync, so an open ring's keys are published from the pills it has just
    // taken.
    ringComposition().publishOpenRingKeys();
}

}  // namespace kestramond
