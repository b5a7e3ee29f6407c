// Lanes and chords: installing chords, matching a key press to lanes, the double-tap wait, the
// opening-way switches and the hub-close note; and firing lanes on the main queue.
#include <cmath>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/triggers/EngineClock.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/triggers/TriggerHooks.h"
#include "KestramondCore/input/KeyCodeMap.h"
#include "KestramondCore/kinds/DialStep.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/input/Pointer.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace {

using engine::uptime;

constexpr std::uint64_t kChordBits = 0x1F0000;

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

// ---- Installing chords ----

std::vector<HotkeyManager::LaneChord> HotkeyManager::parseChords(
    const std::vector<std::string>& strings) {
    std::vector<LaneChord> chords;
    for (const auto& string : strings) {
        auto split = KeyCodeMap::splitTapCount(trimmed(string));
        std::string_view rest = trimmed(split.chord);
        if (rest.empty()) continue;
        auto parsed = KeyCodeMap::parse(rest);
        if (!parsed) continue;
        chords.push_back(LaneChord{parsed->keyCode, parsed->modifiers, split.isDouble});
    }
    return chords;
}

void HotkeyManager::setLaneChords(LaneKind lane, const std::string& trigger,
                                  const std::string& alt) {
    auto chords = parseChords({trigger, alt});
    // Where the desktop hands a key to others unless it is held first, the backend holds them.
    std::vector<platform::TapChord> held;
    for (const auto& chord : chords)
        held.push_back({chord.keyCode, chord.flags,
                        KeyCodeMap::chord(chord.keyCode, chord.flags).value_or(trigger) +
                            (chord.isDouble ? " x2" : "")});
    platform::EventTaps::shared().holdChords(static_cast<int>(lane), std::move(held));
    onTap([lane, chords = std::move(chords)](HotkeyManager& self) {
        if (auto it = self.lanes.find(lane); it != self.lanes.end()) it->second.chords = chords;
    });
}

void HotkeyManager::updateTrigger(const std::string& trigger, const std::string& alt) {
    setLaneChords(LaneKind::main, trigger, alt);
}
void HotkeyManager::updateContextTrigger(const std::string& trigger, const std::string& alt) {
    setLaneChords(LaneKind::context, trigger, alt);
}
void HotkeyManager::updateWindowTrigger(const std::string& trigger, const std::string& alt) {
    setLaneChords(LaneKind::window, trigger, alt);
}
void HotkeyManager::updateSwitcherTrigger(const std::string& trigger, const std::string& alt) {
    setLaneChords(LaneKind::switcher, trigger, alt);
}
void HotkeyManager::updatePickerTrigger(const std::string& trigger, const std::string& alt) {
    setLaneChords(LaneKind::picker, trigger, alt);
}

// ---- Matching ----

HotkeyManager::LaneMatch HotkeyManager::matchLanes(std::uint16_t keyCode,
                                                   std::uint64_t activeFlags) const {
    LaneMatch match;
    if (!keyboardShortcutsOn) return match;
    for (LaneKind lane : laneOrder) {
        for (const auto& chord : lanes.at(lane).chords) {
            if (chord.keyCode != keyCode || (chord.flags & kChordBits) != activeFlags) continue;
            if (chord.isDouble) {
                if (!match.double_) match.double_ = lane;
            } else if (!match.single) {
                match.single = lane;
            }
        }
    }
    return match;
}

bool HotkeyManager::isLaneChordKey(std::uint16_t keyCode) const {
    for (const auto& [lane, state] : lanes)
        for (const auto& chord : state.chords)
            if (chord.keyCode == keyCode) return true;
    return false;
}

bool HotkeyManager::aChordIsHeld() const {
    if (chordAgain) return true;
    for (const auto& [lane, state] : lanes)
        if (state.pendingKeyCode) return true;
    return false;
}

void HotkeyManager::startPendingTap(std::uint16_t keyCode, std::uint64_t flags, LaneMatch match) {
    ++tapGeneration;
    pendingTap = PendingTap{keyCode, flags, match.single, *match.double_, false, tapGeneration};
    const int generation = tapGeneration;
    const double window = doubleTapWindow.load();
    afterOnTap(window, [generation](HotkeyManager& self) { self.doubleTapTimedOut(generation); });
    DebugLog::write([&] { return text("[TAP2] first tap — waiting %.0fms", window * 1000); });
}

void HotkeyManager::doubleTapTimedOut(int generation) {
    if (!pendingTap || pendingTap->generation != generation) return;
    PendingTap tap = *pendingTap;
    pendingTap.reset();
    if (!tap.single) {
        DebugLog::write("[TAP2] window expired — double-only chord, discarded");
        return;
    }
    DebugLog::write(std::string("[TAP2] window expired → fire ") + laneName(*tap.single) +
                    " (late)");
    fire(*tap.single, tap.keyCode, MenuOpener::chord(tap.keyCode, tap.flags));
    if (tap.keyUpSeen) fireRelease(*tap.single, false);
}

void HotkeyManager::updateOpeners(bool tap, bool flick, bool chords, bool hyperModifier,
                                  bool hyperFingers, bool capsLockAlone) {
    onTap([=](HotkeyManager& self) {
        self.modifierTapOpens = tap;
        self.modifierFlickOpens = flick;
        self.keyboardShortcutsOn = chords;
        self.hyperModifierOpens = hyperModifier;
        self.hyperFingerOpens = hyperFingers;
        self.capsAloneOpens = capsLockAlone;
    });
}

ModifierTap::Openers HotkeyManager::pressOpeners() const {
    if (pressHyper) return {hyperModifierOpens, hyperModifierOpens};
    return {modifierTapOpens && !pressLatent, modifierFlickOpens && !pressLatent};
}

void HotkeyManager::noteHubCloseClick(TriggerStep::Lane lane, double hubRadius) {
    if (!altDoors().hubDoubleClick) return;
    platform::Point at = platform::Pointer::shared().eventLocation().value_or(platform::Point{});
    const double now = uptime();
    const LaneKind kind = laneKind(lane);
    onTap([=](HotkeyManager& self) { self.hubClose = HubClose{now, at, hubRadius, kind}; });
}

// ---- Firing ----

std::function<void()>& HotkeyManager::triggerCallback(LaneKind lane) {
    switch (lane) {
        case LaneKind::main:
            return onTrigger;
        case LaneKind::context:
            return onContextTrigger;
        case LaneKind::window:
            return onWindowTrigger;
        case LaneKind::switcher:
            return onSwitcherTrigger;
        case LaneKind::picker:
            return onPickerTrigger;
    }
    return onTrigger;
}

std::function<void(bool)>& HotkeyManager::holdReleaseCallback(LaneKind lane) {
    switch (lane) {
        case LaneKind::main:
            return onHoldRelease;
        case LaneKind::context:
            return onContextHoldRelease;
        case LaneKind::window:
            return onWindowHoldRelease;
        case LaneKind::switcher:
            return onSwitcherHoldRelease;
        case LaneKind::picker:
            return onPickerHoldRelease;
    }
    return onHoldRelease;
}

void HotkeyManager::fire(LaneKind lane, std::uint16_t keyCode, const MenuOpener& opener) {
    if (auto it = lanes.find(lane); it != lanes.end()) {
        it->second.pendingKeyCode = keyCode;
        it->second.pendingPress = PendingPress{opener, eventNow()};
    }
    fireOpen(lane, opener, "");
}

void HotkeyManager::fireOpen(LaneKind lane, const MenuOpener& opener, const std::string& gesture) {
    // The ring reports the time from here to its appearance.
    HotkeyManager::triggeredAt.store(platform::Clock::shared().now().secondsSince1970);
    const std::string name = laneName(lane);
    const std::string source = opener.source();
    const std::int64_t ticket =
        withRingKeys([](RingKeyState& state) { return state.gate.reserve(); });
    onMain([name, source, gesture](HotkeyManager&) {
        platform::NotificationCenter::default_().post(
            kTriggerFired, {{"lane", name}, {"source", source}, {"gesture", gesture}});
    });
    onMain([lane, opener, source, gesture, ticket](HotkeyManager& self) {
        lastOpen = LastOpen{source, gesture};
        openingKey = opener;
        // Called outside the lock: the controller reads the ring keys while it opens.
        if (auto& callback = self.triggerCallback(lane)) callback();
        self.withRingKeys([ticket](RingKeyState& state) { state.gate.settle(ticket); });
        openingKey.reset();
        lastOpen = LastOpen{};
    });
    const double t = uptime();
    withRingKeys([&](RingKeyState& state) { state.gate.arm(ticket, t, stepLane(lane)); });
}

void HotkeyManager::fireRelease(LaneKind lane, bool parked) {
    if (auto it = lanes.find(lane); it != lanes.end()) {
        it->second.pendingKeyCode.reset();
        it->second.pendingPress.reset();
    }
    onMain([lane, parked](HotkeyManager& self) {
        if (auto& callback = self.holdReleaseCallback(lane)) callback(parked);
    });
}

void HotkeyManager::openAsTap(LaneKind lane, const MenuOpener& opener, const std::string& gesture) {
    fireOpen(lane, opener, gesture);
    fireRelease(lane, true);
}

void HotkeyManager::noteMenuOpenedBy(const std::optional<MenuOpener>& opener) {
    withRingKeys([&](RingKeyState& state) { state.openedBy = opener; });
}

std::optional<MenuOpener> HotkeyManager::menuOpenedBy() {
    return withRingKeys([](RingKeyState& state) { return state.openedBy; });
}

void HotkeyManager::setMenuIsOpen(bool open) {
    if (open && !menuIsOpen_.load()) menuOpenings_.fetch_add(1);
    menuIsOpen_.store(open);
    // Every key and click is the ring's while it is open.
    platform::EventTaps::shared().setExclusive(open);
    if (!open) {
        altLocked_.store(false);
        withRingKeys([](RingKeyState& state) { state.openedBy.reset(); });
    } else {
        doorLines.store(kMaxDoorLines);
        menuOpenedAt.store(uptime());
        TriggerHooks::endTimingGuide("menu open");
    }
}

bool HotkeyManager::dialFine(const std::string& source) {
    const std::uint64_t flags = liveModifierRaws.load();
    const bool fine = DialStep::fineHeld(flags);
    if (lastDialFine.exchange(fine) != fine) {
        DebugLog::write([&] {
            return "[DIALFINE] " + source + " fine=" + (fine ? "on" : "off") +
                   text(" flags=%llx", static_cast<unsigned long long>(flags));
        });
    }
    return fine;
}

}  // namespace kestramond
