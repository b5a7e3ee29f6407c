// Ring keys on the tap: while a ring is open or on its way, direction keys aim at pills and layer
// keys switch layers. The pure rules decide the owner; here the engine builds their inputs,
// keeps the owed key-ups, follows the keyboard focus and hands each ring key to main.
#include <algorithm>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/triggers/EngineClock.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/windows/ZonePanel.h"
#include "KestramondCore/input/ModifierFlags.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/Window.h"
#include "Platform/appkit/WindowKeyNotices.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

using engine::uptime;

// Gathers the key, the held modifiers, the focus and the gate into one Situation and leaves the
// decision to the pure rule. Nothing is claimed or forwarded here, so callers can ask without
// committing to anything.
RingKeys::Owner HotkeyManager::ringKeyOwner(std::uint16_t keyCode, const platform::Event& event) {
    const double now = uptime();
    DirectionKeys::OpenGate gate;
    RingKeys::Snapshot snapshot;
    std::optional<MenuOpener> openedBy;
    // The shared state is copied under the lock, and the rest works on the copies. That keeps the
    // lock short and makes gate, snapshot and opener belong to the same moment.
    withRingKeys([&](RingKeyState& state) {
        gate = state.gate;
        snapshot = state.snapshot;
        openedBy = state.openedBy;
    });
    RingKeys::Situation situation;
    situation.keyCode = keyCode;
    // Keys that are themselves part of a trigger under way are collected from three places: the
    // lanes' pending keys, the pending tap and the repeated chord. The rule can then tell them
    // from keys meant for the ring.
    for (const auto& [lane, laneState] : lanes)
        if (laneState.pendingKeyCode) situation.triggerKeys.insert(*laneState.pendingKeyCode);
    if (pendingTap) situation.triggerKeys.insert(pendingTap->keyCode);
    if (chordAgain) situation.triggerKeys.insert(chordAgain->keyCode);
    const std::uint64_t f = event.flags;
    situation.held =
        RingKeys::Held{(f & ModifierFlags::command) != 0, (f & ModifierFlags::control) != 0,
                       (f & ModifierFlags::option) != 0,  (f & ModifierFlags::shift) != 0,
                       (f & ModifierFlags::fn) != 0,      hyperKeyEnabled.load() && capsHeld};
    situation.ourFieldHasKeys = ZonePanel::editorKey();
    const bool open = menuIsOpen();
    situation.ringHasKeys = open && !keysLeftTheRing();
    // A held modifier counts as the open menu's key only if its id is the one that opened the
    // menu. Holding a different modifier doesn't, unless hold alternates or a repeated chord are
    // present.
    if (open)
        situation.heldIsTheOpenMenusKey =
            keyHoldAlternates.has_value() || chordAgain.has_value() ||
            (controlHeld && heldModifier && openedBy == MenuOpener::key(heldModifier->id));
    situation.pendingLane = gate.pendingLane(now);
    situation.editorOverRing = editorOverRing.load();
    return RingKeys::owner(situation, snapshot);
}

// Lost focus alone isn't enough when the new owner is known: its pid must also be among the
// windows above the ring. If pid 512 was activated but has no window there, the keys stay with the
// ring. With an unknown owner (0) they count as gone.
bool HotkeyManager::keysLeftTheRing() {
    if (!focusLeftTheRing.load()) return false;
    const std::int32_t owner = keysOwnerPid.load();
    if (owner == 0) return true;
    // The set of pids above the ring is refreshed right before it is read, since windows can move
    // or close without any change of focus.
    windowCover.refresh(menuPanelWindowNumber.load(), static_cast<int>(ownPid), false,
                        ringIsPreview.load());
    return windowCover.abovePids.count(owner) > 0;
}

// A repeat or key-up of a key the ring already claimed stays with the ring whatever the current
// state says, because the press was decided earlier. Other events stay only while the ring is on
// its way.
bool HotkeyManager::ringKeyStaysWithRing(const platform::Event& event, bool keyUp) {
    if ((keyUp || event.autorepeat != 0) && ringOwedKeyUps.isOwed(event.keyCode)) return true;
    return ringKeyOwner(event.keyCode, event).who == RingKeys::Owner::Who::ringOnItsWay;
}

// The key event is built by value before the hop to main, so nothing there refers to the tap's
// event. An event without a timestamp gets the current uptime instead.
void HotkeyManager::forwardRingKey(std::uint16_t keyCode, RingKeys::Kind kind, bool down,
                                   const platform::Event& event, bool early) {
    const DirectionKeys::KeyEvent key{
        keyCode, kind, down, event.timestamp != 0 ? event.timestamp : uptime(), early, event.flags};
    onMain([key](HotkeyManager& self) {
        if (self.onRingKey) self.onRingKey(key);
    });
}

// Marks the press that holds the ring's key as used, so its release no longer acts as a plain tap.
// The flags are checked first, so further ring keys during the same hold change and log nothing.
void HotkeyManager::spendHeldPressForRing() {
    if (chordAgain && !chordAgain->used) {
        chordAgain->used = true;
        DebugLog::write("[HYPER] " + chordAgain->opener.logName() +
                        " held again — a ring key: its release closes nothing");
    }
    if (controlHeld && !pressUsedByRing) {
        pressUsedByRing = true;
        DebugLog::write("[CTRLKEY] " + (heldModifier ? heldModifier->id : std::string("?")) +
                        " held — a ring key used the press: its release opens nothing");
    }
}

// Returns true when the ring takes the event and false when it is left to the app. The order
// matters: a hyper arrow may open a ring first, then owed repeats and key-ups are settled, and
// only then is the owner asked, so that it sees a ring opened just above.
bool HotkeyManager::claimRingKey(const platform::Event& event, bool down) {
    const std::uint16_t key = event.keyCode;
    const double now = uptime();
    RingKeys::KeySet live;
    bool early = false;
    withRingKeys([&](RingKeyState& state) {
        live = state.snapshot.liveDirectionKeys;
        early = state.gate.isOn(now);
    });
    const unsigned long long flags = lastTrigFlags;
    // The hyper arrow.
    if (down && hyperKeyEnabled.load()) {
        if (!capsHeld) {
            // Without hyper held this branch only logs; the key still goes through the ownership
            // check below.
            if (flags != 0 && live.contains(key))
                DebugLog::write([&] {
                    return text("[CHORD] arrow %u with mods=%llX but NO hyper held", unsigned(key),
                                flags);
                });
        } else if (live.contains(key) && event.autorepeat == 0) {
            // The open is followed at once by its release, so the lane sees a finished tap and
            // doesn't wait for the physical key to come up. The trigger time is stored before the
            // open is fired.
            auto openAsArrowTap = [&](const std::string& id, LaneKind lane) {
                HotkeyManager::triggeredAt.store(platform::Clock::shared().now().secondsSince1970);
                fireOpen(lane, MenuOpener::key(id), "");
                fireRelease(lane, true);
            };
            // The first reading of early predates the opening. It is taken again so that this same
            // arrow is marked early if the opening has switched the gate on.
            auto recomputeEarly = [&] {
                withRingKeys([&](RingKeyState& state) { early = state.gate.isOn(now); });
            };
            bool opened = false;
            const auto heldLane = heldModifier ? laneKind(heldModifier->lane) : std::nullopt;
            // This case needs a modifier pressed under hyper and still held, with no flick opening
            // and a lane other than the picker.
            if (controlHeld && pressHyper && !flickOpened && heldModifier && heldLane &&
                *heldLane != LaneKind::picker) {
                // The id is copied because the log line below needs it after voidHeldModifier has
                // run on the held press.
                const std::string id = heldModifier->id;
                if (menuIsOpen()) {
                    DebugLog::write("[HYPERARROW] Caps Lock + " + id + " + " + std::to_string(key) +
                                    " → the open ring's arrow");
                } else {
                    openAsArrowTap(id, *heldLane);
                    voidHeldModifier(std::string("the arrow opened ") + laneName(*heldLane), true);
                    recomputeEarly();
                    DebugLog::write("[HYPERARROW] Caps Lock + " + id + " + " + std::to_string(key) +
                                    " → open " + laneName(*heldLane) +
                                    " as a tap — the arrow plays into it");
                }
                // Set for a ring that was already open as well, which keeps the "no open" line
                // below from being logged.
                opened = true;
            } else if (!controlHeld && !menuIsOpen() && hyperModifierOpens) {
                // Here the modifier was down before Caps Lock, so no press is being tracked and
                // the flags have to tell which one it is. A trigger counts only if all bits of its
                // mask are set.
                std::vector<std::string_view> within;
                for (const auto& option : ModifierTrigger::all)
                    if ((option.mask & flags) == option.mask) within.push_back(option.id);
                // Exactly one match is required. With two triggers held, within has two entries
                // and nothing opens, since the arrow couldn't tell which lane was meant.
                if (within.size() == 1)
                    for (const auto& row : hyperLanes)
                        if (row.id == within[0])
                            if (auto lane = laneKind(row.lane); lane && *lane != LaneKind::picker) {
                                openAsArrowTap(row.id, *lane);
                                recomputeEarly();
                                DebugLog::write("[HYPERARROW] " + row.id +
                                                " held before Caps Lock + " + std::to_string(key) +
                                                " → open " + laneName(*lane) +
                                                " as a tap — the arrow plays into it");
                                opened = true;
                                // Only a row that really opened ends the search; a matching row
                                // with no usable lane, or with the picker, is passed over.
                                break;
                            }
            }
            if (!opened && flags != 0)
                DebugLog::write([&] {
                    return text(
                        "[HYPERARROW] arrow %u with Caps Lock but no single menu-key press "
                        "under way (mods=%llX) — no open",
                        unsigned(key), flags);
                });
        }
    }
    // The set of keys already noted as unclaimed belongs to one opening. A new opening number
    // clears it, so the same key can be logged again for the next ring.
    if (const std::uint64_t opening = menuOpenings_.load(); opening != unclaimedNotedOpening) {
        unclaimedNoted.clear();
        unclaimedNotedOpening = opening;
    }
    // Letting go ends the hold, so the next press of this key may be noted again.
    if (!down) unclaimedNoted.erase(key);
    // 3
    bool autorepeat = false;
    if (down) {
        autorepeat = event.autorepeat != 0;
        // A repeat of a claimed key is taken but not forwarded: holding the key down gives the
        // ring one press.
        if (autorepeat && ringOwedKeyUps.isOwed(key)) return true;
    } else if (ringOwedKeyUps.pay(key)) {
        const RingKeys::Kind kind =
            withRingKeys([&](RingKeyState& state) { return RingKeys::kind(key, state.snapshot); });
        DebugLog::write("[TAPKEY] up   " + std::to_string(key) + " → the ring");
        forwardRingKey(key, kind, false, event, early);
        return true;
    }
    // 4
    const RingKeys::Owner owner = ringKeyOwner(key, event);
    const char* kindName = owner.kind == RingKeys::Kind::direction ? "direction" : "layer";
    // Records that the key-up is owed before the press is handed over, and spends the held opener.
    // A layer key that comes while the gate is on is also noted in the gate, where earlyLayerKey
    // finds it.
    auto claim = [&] {
        ringOwedKeyUps.claimed(key);
        spendHeldPressForRing();
        if (owner.kind == RingKeys::Kind::layer && early)
            withRingKeys([&](RingKeyState& state) { state.gate.noteEarlyLayerKey(key, now); });
    };
    auto handOver = [&] {
        DebugLog::write(std::string("[TAPKEY] ") + (down ? "down" : "up  ") + " " +
                        std::to_string(key) + " " + kindName + " → the ring" +
                        (early ? " (early — the ring is on its way)" : ""));
        forwardRingKey(key, owner.kind, down, event, early);
        return true;
    };
    switch (owner.who) {
        case RingKeys::Owner::Who::app:
            if (down) {
                // The press goes to the app, so the bookkeeping is told that this down was not
                // claimed, along with whether it was a repeat.
                ringOwedKeyUps.unclaimedDown(key, autorepeat);
                // Once per hold: a held key's repeats come every few dozen milliseconds.
                if (menuIsOpen() && unclaimedNoted.insert(key).second)
                    DebugLog::write([&] {
                        const bool chord =
                            (event.flags & (ModifierFlags::command | ModifierFlags::control)) !=
                                0 &&
                            !(hyperKeyEnabled.load() && capsHeld);
                        return text(
                            "[TAPKEY] %u not claimed — live=%s liveCount=%zu keysLeft=%s "
                            "editorKey=%s chord=%s caps=%s",
                            unsigned(key), live.contains(key) ? "true" : "false", live.size(),
                            keysLeftTheRing() ? "true" : "false",
                            ZonePanel::editorKey() ? "true" : "false", chord ? "true" : "false",
                            capsHeld ? "true" : "false");
                    });
            }
            return false;
        case RingKeys::Owner::Who::ringOnItsWay:
            // The ring claimed no press for this key-up, so it is left to the app.
            if (!down) return false;
            // A repeat that isn't owed comes from a key already down before the ring could claim
            // it. It is kept from the app, but it neither claims the key nor reaches the ring.
            if (autorepeat) return true;
            claim();
            return handOver();
        case RingKeys::Owner::Who::ring:
            if (!down) {
                // For a key-up without a claimed press the two kinds differ: a layer key's goes to
                // the app, a direction key's is still passed to the ring.
                if (owner.kind == RingKeys::Kind::layer) return false;
                return handOver();
            }
            if (autorepeat) return true;
            claim();
            return handOver();
    }
    return false;
}

// Reads the layer key that claimRingKey noted while the ring was on its way. The gate gets the
// current time, as its answers depend on it.
std::optional<std::pair<TriggerStep::Lane, std::uint16_t>> HotkeyManager::earlyLayerKey() {
    const double now = uptime();
    return withRingKeys([&](RingKeyState& state) { return state.gate.earlyLayerKey(now); });
}

// Only records who holds the focus; keysLeftTheRing decides later, key by key, whether that takes
// the keys away. A frontPid of 0 means no known owner, and the keys then count as gone outright.
void HotkeyManager::ringResignedKey(std::int32_t frontPid, const std::string& frontName) {
    focusLeftTheRing = true;
    keysOwnerPid = frontPid;
    DebugLog::write("[FOCUS] ring resigned key → '" + (frontName.empty() ? "?" : frontName) +
                    "' holds the focus; the keys are its only while it shows a window over the "
                    "ring");
}

void HotkeyManager::ourWindowBecameKey() {
    // The exchange clears the flag and tells whether it was set, so a window becoming key while
    // the focus never left changes and logs nothing.
    if (!focusLeftTheRing.exchange(false)) return;
    keysOwnerPid = 0;
    DebugLog::write("[FOCUS] a window of ours became key → keys back with the ring");
}

// Activations matter only while a ring is open. Our own pid brings the keys back, and any other
// pid becomes the new owner.
void HotkeyManager::applicationActivated(std::int32_t pid, const std::string& name) {
    if (!menuIsOpen()) return;
    if (pid == ownPid) {
        if (!focusLeftTheRing.exchange(false)) return;
        keysOwnerPid = 0;
        DebugLog::write("[FOCUS] we activated → keys back with the ring");
        return;
    }
    // A second activation of the same owner would change nothing, so it is dropped before it can
    // log again.
    if (focusLeftTheRing.load() && keysOwnerPid.load() == pid) return;
    focusLeftTheRing = true;
    keysOwnerPid = pid;
    DebugLog::write("[FOCUS] '" + (name.empty() ? "?" : name) +
                    "' activated over the open ring → the keys are its only while it shows a "
                    "window over the ring");
}

namespace {

// The ring's panel: the window the controller published, or one of the panel's class.
bool ringKeysIsRingPanel(std::int64_t number, int published) {
    // A window number of 0 never matches, even when the published number is also 0. Otherwise the
    // panel is looked up by number among our windows and judged by its class, which also covers a
    // panel whose number isn't the published one.
    if (number != 0 && number == published) return true;
    for (const platform::Window* window : platform::Application::shared().windows())
        if (window->windowNumber() == number) return window->className() == "RadialMenuPanel";
    return false;
}

}  // namespace

// Does its work once: later calls return while observers exist. Each observer is stored with the
// center it was added to, because two different centers are used.
void HotkeyManager::watchRingFocus() {
    if (!focusObservers.empty()) return;
    using platform::Notification;
    using platform::NotificationCenter;
    const auto onMainQueue = NotificationCenter::Delivery::mainQueue;
    auto& windows = NotificationCenter::default_();
    // The handlers hold only a weak reference and go through withEngine, so a pending notification
    // doesn't keep the engine alive.
    const Weak weak(life_);
    focusObservers.emplace_back(
        &windows, windows.addObserver(
                      platform::kWindowDidResignKeyNotification,
                      [weak](const Notification& note) {
                          auto body = [&](HotkeyManager& self) {
                              const auto number = note.value<std::int64_t>("window").value_or(0);
                              if (!ringKeysIsRingPanel(number, self.menuPanelWindowNumber.load()))
                                  return;
                              // If another window of ours has the keys, the focus has stayed in
                              // this app and the ring hasn't lost it to anyone.
                              if (platform::Application::shared().keyWindow()) return;
                              const auto front =
                                  platform::Workspace::shared().frontmostApplication();
                              // With no frontmost application the pid is passed as 0, which
                              // keysLeftTheRing reads as an unknown owner.
                              self.ringResignedKey(front ? front->processIdentifier : 0,
                                                   front ? front->localizedName.value_or("") : "");
                          };
                          withEngine(weak, body);
                      },
                      onMainQueue));
    focusObservers.emplace_back(&windows, windows.addObserver(
                                              platform::kWindowDidBecomeKeyNotification,
                                              [weak](const Notification&) {
                                                  auto body = [](HotkeyManager& self) {
                                                      self.ourWindowBecameKey();
                                                  };
                                                  withEngine(weak, body);
                                              },
                                              onMainQueue));
    // Application activations are posted to the workspace's own center, not the default one, so
    // the observer is added there.
    auto& workspace = platform::Workspace::shared().notificationCenter();
    focusObservers.emplace_back(
        &workspace,
        workspace.addObserver(
            platform::kWorkspaceDidActivateApplicationNotification,
            [weak](const Notification& note) {
                auto body = [&](HotkeyManager& self) {
                    const auto pid = note.value<std::int64_t>(platform::kWorkspaceApplicationKey);
                    // A notification without a pid is ignored. A pid whose application can't be
                    // found still counts, with an empty name that the log shows as "?".
                    if (!pid) return;
                    const auto app = platform::Workspace::shared().application(pid_t(*pid));
                    self.applicationActivated(std::int32_t(*pid),
                                              app ? app->localizedName.value_or("") : "");
                };
                withEngine(weak, body);
            },
            onMainQueue));
}

}  // namespace kestramond
