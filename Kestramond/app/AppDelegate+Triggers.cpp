// The trigger engine's process-wide callbacks, the trigger settings and the Caps Lock remap, and
// the handling of a configuration change.
#include <map>
#include <string_view>
#include <vector>

#include "Kestramond/actions/CustomIconCache.h"
#include "Kestramond/app/AppDelegate.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/ConfigRingKeys.h"
#include "Kestramond/config/HotkeyDisplay.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/ModifierChooserPanel.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/panel/DraftShelf.h"
#include "Kestramond/strips/FolderStripController.h"
#include "Kestramond/triggers/CapsLockTrigger.h"
#include "Kestramond/usage/ActionRecorder.h"
#include "Kestramond/usage/PillLibrary.h"
#include "Kestramond/windows/ZonePanel.h"
#include "KestramondCore/input/DirectionKeys.h"
#include "KestramondCore/input/KeyCodeMap.h"
#include "KestramondCore/model/MenuStoreKey.h"
#include "KestramondCore/model/MenuWalk.h"
#include "Platform/foundation/Console.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace {

using Lane = TriggerStep::Lane;

constexpr const char* kSymbol = "info.circle";
constexpr double kNothingRecordedHold = 1.6;
constexpr double kDraftSavedHold = 4;

struct LaneWiring {
    std::function<void()> HotkeyManager::*trigger;
    std::function<void(bool)> HotkeyManager::*holdRelease;
    Lane lane;
};

// The engine's picker lane opens the compass ring.
constexpr LaneWiring kLanes[] = {
    {&HotkeyManager::onTrigger, &HotkeyManager::onHoldRelease, Lane::main},
    {&HotkeyManager::onContextTrigger, &HotkeyManager::onContextHoldRelease, Lane::context},
    {&HotkeyManager::onWindowTrigger, &HotkeyManager::onWindowHoldRelease, Lane::window},
    {&HotkeyManager::onSwitcherTrigger, &HotkeyManager::onSwitcherHoldRelease, Lane::switcher},
    {&HotkeyManager::onPickerTrigger, &HotkeyManager::onPickerHoldRelease, Lane::compass},
};

TriggerStep::Mode stepMode(TriggerMode mode) {
    switch (mode) {
        case TriggerMode::hold:
            return TriggerStep::Mode::hold;
        case TriggerMode::smart:
            return TriggerStep::Mode::smart;
        case TriggerMode::toggle:
            break;
    }
    return TriggerStep::Mode::toggle;
}

// A trigger release: the mode is read from the live configuration at each release, so a changed
// setting takes effect at the next one.
void triggerReleased(RadialMenuController& controller, bool parked) {
    switch (TriggerStep::release(stepMode(ConfigManager::shared().config().triggerMode), parked)) {
        case TriggerStep::Release::park:
            controller.triggerParked();
            break;
        case TriggerStep::Release::commit:
            // The key is up whatever the release chooses: a ring the release keeps open (a folder
            // it opened, a step back, a confirmation) takes the next click as a click, not as a
            // held commit waiting for a release that has already come.
            controller.setIsTriggerActivelyHeld(false);
            controller.ringHand().cancelSubmenuHoverTimer();
            controller.ringFiring().confirmAndDismiss();
            break;
        case TriggerStep::Release::smartVerdict:
            controller.smartTriggerUp();
            break;
        case TriggerStep::Release::ignore:
            break;
    }
}

void showCapsule(const std::string& text, double hold) {
    FiredToast::present(InfoCapsuleView{text, kSymbol}, hold, FiredToast::Placement::notch);
}

void recordingFinished(const std::optional<RecognisedAction>& action) {
    if (!action) {
        showCapsule("Nothing recorded", kNothingRecordedHold);
        FiredToast::setCapsuleText("Nothing recorded");
        FiredToast::setRefusalUntil(platform::Clock::shared().uptime() + kNothingRecordedHold);
        return;
    }
    PillLibrary::shared().addDraft(ActionRecorder::slice(*action), action->label);
    DraftShelf::shared().show();
    const std::string kind = action->kind.value_or("Draft");
    showCapsule(kind + " saved: " + action->label, kDraftSavedHold);
    DebugLog::write("[RECORD] → shelf: " + kind + " " + action->label +
                    " hotkey=" + action->hotkey + " bid=" + action->bundleId.value_or("-"));
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The screenshot chords as the tap compares them; texts that name no chord are dropped.
std::vector<ParsedHotkey> screenshotChords(const std::vector<std::string>& texts) {
    std::vector<ParsedHotkey> chords;
    for (const auto& text : texts) {
        std::string_view trimmed = text;
        while (!trimmed.empty() && isBlank(trimmed.front())) trimmed.remove_prefix(1);
        while (!trimmed.empty() && isBlank(trimmed.back())) trimmed.remove_suffix(1);
        // The codec's parse takes either spelling: QMK names when the text holds "KC_" or
        // begins with "L" and holds "(", else modifier names and a known key joined by "+".
        if (auto chord = KeyCodeMap::parse(trimmed)) chords.push_back(*chord);
    }
    return chords;
}

// The ring keys of each lane and the live direction keys.
void publishRingKeys(HotkeyManager& engine, const RadialConfig& config) {
    std::vector<std::string> keys;
    for (const auto& [key, menu] : config.menus) keys.push_back(key);
    std::vector<RingKeys::LayerKeys> contextLists;
    for (const auto& key : MenuWalk::order(std::move(keys)))
        if (MenuStoreKey::ringKind(key) == RingKind::context)
            contextLists.push_back(ConfigRingKeys::layerKeyCodes(key, config));
    auto live = DirectionKeys::liveKeys(DirectionKeys::clusters(config.directionKeys),
                                        DirectionKeys::Layout(config.directionKeyMap));
    std::map<Lane, RingKeys::LayerKeys> laneKeys{
        {Lane::main, ConfigRingKeys::layerKeyCodes(std::string(MenuStoreKey::universal), config)},
        {Lane::window, ConfigRingKeys::layerKeyCodes(std::string(MenuStoreKey::window), config)},
        {Lane::switcher, ConfigRingKeys::layerKeyCodes(std::string(MenuStoreKey::apps), config)},
        {Lane::context, RingKeys::union_(contextLists)},
    };
    engine.withRingKeys([&](HotkeyManager::RingKeyState& state) {
        state.snapshot.liveDirectionKeys = std::move(live);
        state.snapshot.laneLayerKeys = std::move(laneKeys);
    });
}

}  // namespace

void AppDelegate::installTriggerCallbacks() {
    std::weak_ptr<AppDelegate*> weak = alive_;
    HotkeyManager& engine = *hotkeyManager_;
    for (const auto& wiring : kLanes) {
        const Lane lane = wiring.lane;
        engine.*wiring.trigger = [weak, lane] {
            if (auto self = weak.lock()) (*self)->menuController_->triggerDown(lane);
        };
        engine.*wiring.holdRelease = [weak](bool parked) {
            if (auto self = weak.lock()) triggerReleased(*(*self)->menuController_, parked);
        };
    }
    engine.onEncoderPush = [weak] {
        if (auto self = weak.lock()) (*self)->menuController_->encoderPush();
    };
    engine.onEncoderPushRelease = [weak] {
        auto self = weak.lock();
        if (!self) return;
        RadialMenuController& controller = *(*self)->menuController_;
        controller.setIsTriggerActivelyHeld(false);
        controller.ringHand().cancelSubmenuHoverTimer();
        triggerReleased(controller, false);
    };
    engine.onRecordingFinished = [](std::optional<RecognisedAction> action) {
        recordingFinished(action);
    };
    engine.onTapFailed = [weak] {
        if (auto self = weak.lock()) (*self)->showAccessibilityAlert();
    };
    engine.onModifierHold = [weak](const std::string& target) {
        if (auto self = weak.lock()) {
            RadialMenuController& controller = *(*self)->menuController_;
            if (controller.isVisible()) {
                // Both set to now: this dismissal plays no cancel cue.
                const double now = platform::Clock::shared().uptime();
                controller.ringCues().setLastCancelCueAt(now);
                controller.ringCues().setLastNavFeedbackAt(now);
                controller.dismiss(false, "modifier-chooser");
            }
        }
        ModifierChooserPanel::shared().toggle(ModifierChooser::Target::modifier(target));
    };
}

void AppDelegate::applyHotkeySettings(const RadialConfig& config) {
    HotkeyManager& engine = *hotkeyManager_;
    engine.updateContextTrigger(config.contextTrigger, config.contextTriggerAlt);
    engine.updateWindowTrigger(config.windowTrigger, config.windowTriggerAlt);
    engine.updateSwitcherTrigger(config.switcherTrigger, config.switcherTriggerAlt);
    engine.updatePickerTrigger(config.pickerTrigger, config.pickerTriggerAlt);
    engine.updatePadGestureStyle(config.padGestureStyle);
    engine.updatePadTapZones(config.padTapZones);
    engine.updateModifierMenus(config.modifierMenus);
    engine.updateAlternatesKey(config.alternatesDoors.key);
    // While the hyper key's modifier opener is on, it replaces modifier taps, flicks and a lone
    // Caps Lock press.
    const bool hyper = config.hyperKey;
    const bool hyperModifier = config.hyperModifierOpens;
    engine.updateOpeners(!hyperModifier, config.modifierFlickOpens && !hyperModifier,
                         config.keyboardShortcutsOn, hyper && hyperModifier,
                         config.hyperFingerOpens, hyper && !hyperModifier);
    // The pad-click update reads this flag: it must come first.
    engine.liftCommitWanted.store(config.triggerStage == TriggerStage::click);
    engine.updatePadClickTrigger(config.padClickTrigger);
    engine.doubleTapWindow.store(config.doubleTapWindow);
    HotkeyManager::setAltDoors(config.alternatesDoors);
    engine.hyperKeyEnabled.store(config.hyperKey);
    publishRingKeys(engine, config);
    engine.setScreenshotChords(screenshotChords(config.screenshotChords));
}

void AppDelegate::syncCapsTrigger(const RadialConfig& config, bool force) {
    HotkeyManager& engine = *hotkeyManager_;
    const bool conflict = CapsLockTrigger::conflictingRemapperRunning();
    bool wanted = false;
    if (config.capsLockTrigger) {
        wanted = !conflict;
        if (conflict)
            platform::Console::write(
                "Kestramond: caps-trigger standing down — Hyperkey/Karabiner is running");
    } else if (config.hyperKey) {
        wanted = !conflict;
    }
    auto physical = HyperKeySpec::key(config.hyperPhysicalKey);
    if (!physical) physical = HyperKeySpec::key(HyperKeySpec::defaultKey);
    CapsLockTrigger::syncRemap(wanted, physical->usage, force);
    engine.capsTriggerEnabled.store(config.capsLockTrigger && !conflict);
    engine.hyperKeyEnabled.store(config.hyperKey && !conflict);
    engine.holdHyperKey((config.capsLockTrigger || config.hyperKey) && !conflict, physical->name);
    const auto quickPress = HyperKeySpec::QuickPress::fromRawValue(config.hyperQuickPress)
                                .value_or(HyperKeySpec::QuickPress::none);
    engine.updateHyperOptions(config.hyperIncludesShift, quickPress,
                              HyperKeySpec::MouseStamp{config.hyperClick, config.hyperDrag,
                                                       config.hyperMove, config.hyperScroll},
                              config.hyperFingerTaps, config.hyperModifierHolds);
}

void AppDelegate::configDidChange() {
    // One copy for every step: a save made by a step below does not change what this run applies.
    const RadialConfig config = ConfigManager::shared().config();
    FolderStripController::shared().refresh();
    hotkeyManager_->updateTrigger(config.trigger, config.triggerAlt);
    applyHotkeySettings(config);
    syncCapsTrigger(config, false);
    startOrStopRoamingPointer();
    if (!hotkeyManager_->hasEventTap()) hotkeyManager_->start(config.trigger, config.triggerAlt);
    menuController_->updateConfig();
    CustomIconCache::cache().removeAll();
    if (lastLaunchAtLogin_ != config.launchAtLogin) {
        lastLaunchAtLogin_ = config.launchAtLogin;
        syncLaunchAtLogin(config.launchAtLogin);
    }
    syncMenuBarIcon(config.showMenuBarIcon || config.trigger.empty());
    // After a load that failed the running values are not the file's: say so, not "reloaded".
    if (ConfigManager::shared().saveLatchedOff())
        platform::Console::write("Kestramond: Config applied from memory, saves latched off (" +
                                 ConfigManager::shared().latchReason() +
                                 "). Trigger: " + HotkeyDisplay::named(config.trigger));
    else
        platform::Console::write("Kestramond: Config reloaded. Trigger: " +
                                 HotkeyDisplay::named(config.trigger));
}

}  // namespace kestramond
