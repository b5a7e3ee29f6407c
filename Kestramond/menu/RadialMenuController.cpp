#include "Kestramond/menu/RadialMenuController.h"

#include "Kestramond/overlays/CardGlassChoice.h"

#include <limits>
#include <optional>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/feel/FeelStudio.h"
#include "Kestramond/feel/HapticEditor.h"
#include "Kestramond/feel/SoundPicker.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LiveLog.h"
#include "Kestramond/menu/EntranceMode.h"
#include "Kestramond/overlays/FingerBadge.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/faces/PillChip.h"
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

std::optional<int>& cachedEntranceMode() {
    static std::optional<int>& mode = *[] {
        auto* made = new std::optional<int>;
        platform::ResetHooks::add("RadialMenuController.entranceMode", [made] { made->reset(); });
        return made;
    }();
    return mode;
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
    observeStaticEntrance();
    observeIdleSimulator();
}

void RadialMenuController::observeIdleSimulator() {
    PillChip::observeSnapshotProbe();
    FeelStudio::observeSnapshotProbe();
    HapticEditor::observeSnapshotProbe();
    SoundPicker::observeSnapshotProbe();
}

void RadialMenuController::prewarm() {
    StandInCalls::record("RadialMenuController.prewarm");
    std::vector<std::string> scripts;
    for (const auto& entry : allConfigPills()) {
        const auto& script = entry.slice.script;
        if (entry.slice.actionType == "file" && script && !script->empty())
            scripts.push_back(*script);
    }
    PillChip::prewarmFileIcons(scripts);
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
    idleRewarmTimer.invalidate();
}

int RadialMenuController::entranceMode() {
    if (!cachedEntranceMode()) {
        // Stored by hand, any number can be there: readers name or index modes only through
        // `EntranceMode::name` or a clamp of their own. One beyond an int reads as the default.
        auto stored = platform::UserDefaults::standard().integer(EntranceMode::kDefaultsKey);
        bool fits = stored && *stored >= std::numeric_limits<int>::min() &&
                    *stored <= std::numeric_limits<int>::max();
        cachedEntranceMode() = fits ? static_cast<int>(*stored) : 0;
    }
    return *cachedEntranceMode();
}

void RadialMenuController::observeStaticEntrance() {
    entranceObserver_ = platform::DistributedNotificationCenter::default_().addObserver(
        EntranceMode::kNotification, [](const platform::Notification& notification) {
            auto mode = EntranceMode::requested(notification);
            if (!mode) {
                DebugLog::write("[STATIC] entrance mode refused — not a known mode");
                return;
            }
            cachedEntranceMode() = *mode;
            platform::UserDefaults::standard().set(EntranceMode::kDefaultsKey, std::int64_t{*mode});
            DebugLog::write("[STATIC] entrance mode " + std::to_string(*mode) + " = " +
                            std::string(EntranceMode::name(*mode)));
        });
}

RadialMenuController* RadialMenuController::shared() {
    return sharedController();
}

void RadialMenuController::setShared(RadialMenuController* controller) {
    sharedController() = controller;
}

std::vector<SliceConfig> RadialMenuController::laneSlices(const LayerRef& ref) {
    calls_.push_back(Call{"laneSlices", ref.menu, 0});
    return ConfigManager::shared().config().slices(ref).value_or(std::vector<SliceConfig>{});
}

void RadialMenuController::writeLaneSlices(const LayerRef& ref, std::vector<SliceConfig> pills) {
    calls_.push_back(Call{"writeLaneSlices", ref.menu, pills.size()});
    RadialConfig copy = ConfigManager::shared().config();
    if (!copy.setSlices(std::move(pills), ref)) return;
    ConfigManager::shared().save(std::move(copy));
}

void RadialMenuController::syncFlickScope() {
    const RadialConfig& config = ConfigManager::shared().config();
    // The flick scope, the frame scope and the intro buttons are not built: recorded.
    StandInCalls::record("RadialMenuController.syncFlickScope");
    LiveLog::shared().sync(config.showLiveLog);
    FingerBadge::shared().sync(config.showFingerBadge);
    if (!hotkeyManager) return;
    hotkeyManager->onAnyClick = [](bool) {};
    hotkeyManager->onAnyKeyDown = [](bool) {};
    hotkeyManager->onAnyMouseMoved = nullptr;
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
    if (visible_ && model) StandInCalls::record("RadialMenuController.syncVisibleSlicesBody");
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

void RadialMenuController::arrangeFromOutside(const ArrangeNav::Dest& dest,
                                              const std::string& via) {
    static constexpr const char* kKinds[] = {"context", "universal", "window",
                                             "apps",    "deck",      "compass"};
    std::string target = kKinds[static_cast<int>(dest.kind)];
    if (dest.bundleId) target += ":" + *dest.bundleId;
    StandInCalls::record("RadialMenuController.arrangeFromOutside " + target + " via=" + via);
}

void RadialMenuController::refreshAfterPresetInstall(const std::string& bundleId) {
    calls_.push_back(Call{"refreshAfterPresetInstall", bundleId, 0});
}

}  // namespace kestramond
