#include "Kestramond/triggers/HotkeyManager.h"

#include <algorithm>
#include <string_view>

#include "Kestramond/StandInCalls.h"
#include "KestramondCore/input/ModifierTap.h"
#include "Platform/appkit/SystemInfo.h"
#include "Platform/foundation/Console.h"
#include "Platform/foundation/Text.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

void HotkeyManager::start(const std::string& triggerString, const std::string&) {
    StandInCalls::record("HotkeyManager.start " + triggerString);
    stop();
    if (!platform::SystemInfo::shared().isProcessTrusted()) {
        platform::Console::write(
            "Kestramond: Failed to create CGEvent tap. Check Accessibility permissions.");
        platform::MainQueue::async([this] {
            if (onTapFailed) onTapFailed();
        });
        return;
    }
    eventTap_ = true;
    platform::Console::write("Kestramond: Event tap started for trigger '" + triggerString + "'");
}

void HotkeyManager::stop() {
    if (!eventTap_) return;
    eventTap_ = false;
    StandInCalls::record("HotkeyManager.stop");
}

void HotkeyManager::reassertTap(const std::string& reason) {
    StandInCalls::record("HotkeyManager.reassertTap " + reason);
}

namespace {

bool isLaneName(std::string_view name) {
    return std::find(ModifierTap::lanes.begin(), ModifierTap::lanes.end(), name) !=
           ModifierTap::lanes.end();
}

struct SharedDoors {
    std::mutex lock;
    AlternatesDoors doors;
};

SharedDoors& sharedDoors() {
    static SharedDoors& shared = *[] {
        auto* made = new SharedDoors;  // kept for the life of the process
        platform::ResetHooks::add("HotkeyManager.altDoors", [made] {
            std::lock_guard guard(made->lock);
            made->doors = AlternatesDoors{};
        });
        return made;
    }();
    return shared;
}

}  // namespace

void HotkeyManager::setLaneTrigger(const char* operation, TriggerStep::Lane lane,
                                   const std::string& trigger, const std::string& alt) {
    StandInCalls::record(std::string("HotkeyManager.") + operation);
    laneTriggers[lane] = LaneTrigger{trigger, alt};
}

void HotkeyManager::updateTrigger(const std::string& trigger, const std::string& alt) {
    setLaneTrigger("updateTrigger", TriggerStep::Lane::main, trigger, alt);
}
void HotkeyManager::updateContextTrigger(const std::string& trigger, const std::string& alt) {
    setLaneTrigger("updateContextTrigger", TriggerStep::Lane::context, trigger, alt);
}
void HotkeyManager::updateWindowTrigger(const std::string& trigger, const std::string& alt) {
    setLaneTrigger("updateWindowTrigger", TriggerStep::Lane::window, trigger, alt);
}
void HotkeyManager::updateSwitcherTrigger(const std::string& trigger, const std::string& alt) {
    setLaneTrigger("updateSwitcherTrigger", TriggerStep::Lane::switcher, trigger, alt);
}
void HotkeyManager::updatePickerTrigger(const std::string& trigger, const std::string& alt) {
    setLaneTrigger("updatePickerTrigger", TriggerStep::Lane::compass, trigger, alt);
}

void HotkeyManager::updatePadGestureStyle(const std::string& style) {
    StandInCalls::record("HotkeyManager.updatePadGestureStyle");
    padGestureStyle = (style == "tap" || style == "both") ? style : "press";
}

void HotkeyManager::updatePadTapZones(bool on) {
    StandInCalls::record("HotkeyManager.updatePadTapZones");
    padTapZones = on;
}

void HotkeyManager::updateModifierMenus(const std::map<std::string, std::string>& menus) {
    StandInCalls::record("HotkeyManager.updateModifierMenus");
    modifierRows = boundRows(menus);
    capsLockLane.reset();
    auto caps = menus.find("capslock");
    if (caps != menus.end() && isLaneName(caps->second)) capsLockLane = caps->second;
}

void HotkeyManager::updateAlternatesKey(const std::optional<std::string>& key) {
    StandInCalls::record("HotkeyManager.updateAlternatesKey");
    altKey = key ? ModifierTrigger::option(*key) : std::nullopt;
}

void HotkeyManager::updateOpeners(bool tap, bool flick, bool chords, bool hyperModifier,
                                  bool hyperFingers, bool capsLockAlone) {
    StandInCalls::record("HotkeyManager.updateOpeners");
    capsAloneOpens = capsLockAlone;
    modifierTapOpens = tap;
    modifierFlickOpens = flick;
    keyboardShortcutsOn = chords;
    hyperModifierOpens = hyperModifier;
    hyperFingerOpens = hyperFingers;
}

void HotkeyManager::updatePadClickTrigger(const std::string& lane) {
    StandInCalls::record("HotkeyManager.updatePadClickTrigger");
    std::string lower = platform::text::lowercased(lane);
    padClickLane.reset();
    if (isLaneName(lower)) padClickLane = std::move(lower);
    padClickMonitorWanted = padClickLane.has_value() || liftCommitWanted.load();
}

void HotkeyManager::updateHyperOptions(bool includesShift, HyperKeySpec::QuickPress quickPress,
                                       HyperKeySpec::MouseStamp mouse,
                                       const std::map<std::string, std::string>& fingerTaps,
                                       const std::map<std::string, std::string>& modifierHolds) {
    StandInCalls::record("HotkeyManager.updateHyperOptions");
    {
        std::lock_guard guard(fieldsLock_);
        hyperFingerTaps_ = fingerTaps;
    }
    hyperLanes = boundRows(modifierHolds);
    fingerTapsWanted = HyperKeySpec::anyFingerTapBound(fingerTaps);
    hyperMask = HyperKeySpec::mask(includesShift);
    hyperQuickPress = quickPress;
    hyperMouse = mouse;
}

std::vector<HotkeyManager::BoundRow> HotkeyManager::boundRows(
    const std::map<std::string, std::string>& table) {
    std::vector<BoundRow> rows;
    for (auto& bound : ModifierTrigger::bound(table))
        if (isLaneName(bound.lane)) rows.push_back(std::move(bound));
    return rows;
}

std::map<std::string, std::string> HotkeyManager::hyperFingerTaps() const {
    std::lock_guard guard(fieldsLock_);
    return hyperFingerTaps_;
}

std::vector<ParsedHotkey> HotkeyManager::screenshotChords() const {
    std::lock_guard guard(fieldsLock_);
    return screenshotChords_;
}

void HotkeyManager::setScreenshotChords(std::vector<ParsedHotkey> chords) {
    std::lock_guard guard(fieldsLock_);
    screenshotChords_ = std::move(chords);
}

RingKeys::Snapshot HotkeyManager::ringKeySnapshot() {
    std::lock_guard guard(ringKeyLock);
    return ringKeyState.snapshot;
}

AlternatesDoors HotkeyManager::altDoors() {
    auto& shared = sharedDoors();
    std::lock_guard guard(shared.lock);
    return shared.doors;
}

void HotkeyManager::setAltDoors(const AlternatesDoors& doors) {
    auto& shared = sharedDoors();
    std::lock_guard guard(shared.lock);
    shared.doors = doors;
}

}  // namespace kestramond
