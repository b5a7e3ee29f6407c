#include "Kestramond/menu/RadialMenuController.h"

#include <limits>
#include <optional>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LiveLog.h"
#include "Kestramond/menu/EntranceMode.h"
#include "Kestramond/view/faces/PillChip.h"
#include "Platform/foundation/DistributedNotificationCenter.h"
#include "Platform/foundation/UserDefaults.h"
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
    });
    return false;
}();
double RadialMenuController::lastCancelCueAt = 0;
double RadialMenuController::lastNavFeedbackAt = 0;

RadialMenuController::RadialMenuController() {
    observeStaticEntrance();
    observeIdleSimulator();
}

void RadialMenuController::observeIdleSimulator() {
    PillChip::observeSnapshotProbe();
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
    StandInCalls::record("RadialMenuController.syncFlickScope");
    LiveLog::shared().sync(ConfigManager::shared().config().showLiveLog);
}

void RadialMenuController::triggerDown(TriggerStep::Lane lane) {
    static constexpr const char* kNames[] = {"main", "context", "window", "switcher", "compass"};
    StandInCalls::record(std::string("RadialMenuController.triggerDown ") +
                         kNames[static_cast<int>(lane)]);
}

void RadialMenuController::dismiss(bool animated, const std::string& reason) {
    visible_ = false;
    StandInCalls::record(std::string("RadialMenuController.dismiss animated=") +
                         (animated ? "1" : "0") + " reason=" + reason);
}

void RadialMenuController::arrangeFromOutside(const ArrangeNav::Dest& dest, const std::string& via) {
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
