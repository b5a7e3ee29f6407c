#include "Kestramond/menu/RadialMenuController.h"

#include "Kestramond/overlays/CardGlassChoice.h"

#include <limits>
#include <optional>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LiveLog.h"
#include "Kestramond/overlays/FingerBadge.h"
#include "Kestramond/overlays/GlobalCursorOverlay.h"
#include "Kestramond/tours/IntroTestButtons.h"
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
    static RadialMenuController* controller = [] {
        platform::ResetHooks::add("RadialMenuController.shared",
                                  [] { RadialMenuController::setShared(nullptr); });
        return nullptr;
    }();
    return controller;
}

}  // namespace

bool RadialMenuController::captureQuiet = [] {
    platform::ResetHooks::add("RadialMenuController.statics", [] {
        RadialMenuController::captureQuiet = false;
        RadialMenuController::lastCancelCueAt = 0;
        RadialMenuController::lastNavFeedbackAt = 0;
        RadialMenuController::shownAt.reset();
        RadialMenuController::lastOpenAt.reset();
        RadialMenuController::lastRehearsalAt.reset();
        RadialMenuController::openCount = 0;
        RadialMenuController::hoverCalls = 0;
        RadialMenuController::hoverOverBudget = 0;
        RadialMenuController::hoverTotalMs = 0;
        RadialMenuController::hoverWorstMs = 0;
        RadialMenuController::controlDeckSession = false;
        RadialMenuController::controlDeckPending = false;
        RadialMenuController::editPressPointSet = false;
        RadialMenuController::triggeredAt = 0;
        RadialMenuController::lastTrailVerdict = "init";
        RadialMenuController::lastTrailFeedTrace = -1e9;
        HoverCueState::lastMenuVoiceAt = 0;
        HoverCueState::lastMenuVoiceWasAlternate = false;
        HoverState::confirmHandLogAt = -1e9;
        HoverState::mouseTraceAt = -1e9;
    });
    return false;
}();
double RadialMenuController::lastCancelCueAt = 0;
double RadialMenuController::lastNavFeedbackAt = 0;

RadialMenuController::RadialMenuController()
    : pendingSampleTime(platform::Clock::shared().uptime()) {
    observeIdleSimulator();
}

RadialMenuController::~RadialMenuController() {
    platform::DistributedNotificationCenter::default_().removeObserver(entranceObserver_);
    if (spaceFollowObserver_)
        platform::Workspace::shared().notificationCenter().removeObserver(spaceFollowObserver_);
    // The session's timers, link and monitors go with the controller.
    removeEventMonitors();
    if (frameLink) frameLink->invalidate();
    autoDismissTimer.invalidate();
    cursorTicker.invalidate();
    recenterAnimTimer.invalidate();
    rewarm.idleTimer.invalidate();
    rewarm.lightTimer.invalidate();
    rewarm.ghostWatch.invalidate();
}

RadialMenuController* RadialMenuController::shared() {
    return sharedController();
}

void RadialMenuController::setShared(RadialMenuController* controller) {
    sharedController() = controller;
}

void RadialMenuController::syncFlickScope() {
    const RadialConfig& config = ConfigManager::shared().config();
    if (config.showFlickScope)
        flickScopeWindow.show();
    else
        flickScopeWindow.hide();
    LiveLog::shared().sync(config.showLiveLog);
    FingerBadge::shared().sync(config.showFingerBadge);
    frameScopeWindow.sync(config.showFPS);
    IntroTestButtons::sync(config.showIntroTestButtons);
    syncAlwaysOnTrail();
    if (!hotkeyManager) return;
    hotkeyManager->onAnyClick = [](bool down) { GlobalCursorOverlay::shared().noteClick(down); };
    hotkeyManager->onAnyKeyDown = [](bool cmdOrCtrl) {
        GlobalCursorOverlay::shared().noteTyping(cmdOrCtrl);
    };
    if (config.showFlickScope) {
        const std::weak_ptr<bool> alive = weakSelf();
        hotkeyManager->onAnyMouseMoved = [this, alive](platform::Point p) {
            if (!alive.expired()) flickScopeWindow.ingestMove(p);
        };
    } else {
        hotkeyManager->onAnyMouseMoved = nullptr;
    }
}

void RadialMenuController::updateConfig() {
    StandInCalls::record("RadialMenuController.updateConfig");
    syncFlickScope();
    const RadialConfig& config = ConfigManager::shared().config();
    if (model) {
        if (model->showHitTestDebug.peek() != config.showHitTestDebug)
            model->showHitTestDebug = config.showHitTestDebug;
        if (model->showFPS.peek() != config.showFPS) model->showFPS = config.showFPS;
    }
    // Long-lived panels follow the card glass through the published style.
    if (CardGlassChoice::shared().style() != config.appearance.cardGlass)
        CardGlassChoice::shared().style = config.appearance.cardGlass;
    // An open ring takes the saved pills (live editing's refresh stands in).
    syncVisibleSlicesBody();
    publishOpenRingKeys();
}

int RadialMenuController::currentLayer() const {
    if (!currentLayerID) return 0;
    for (std::size_t i = 0; i < effectiveLayers_.size(); ++i)
        if (effectiveLayers_[i].id == *currentLayerID) return static_cast<int>(i);
    return 0;
}

bool RadialMenuController::revealHeld() const {
    return quickSwipeHang.has_value() || earlyArrowHold.has_value() ||
           (earlyArrowPending && earlyArrowUnseen);
}

void RadialMenuController::setEffectiveLayers(std::vector<Layer> layers) {
    effectiveLayers_ = std::move(layers);
    publishOpenRingKeys();
}


}  // namespace kestramond
