// Alternates on the tap: the lock, the key-hold reveal, opening a lane locked, and the edge
// machine of the dedicated alternates key. Changes reach the ring through `onAltLayer` and
// `onAltLock` on the main queue.
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/triggers/EngineClock.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/triggers/TriggerHooks.h"
#include "KestramondCore/input/ModifierFlags.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace {

using engine::uptime;

constexpr double kLockReportDelay = 0.05;

}  // namespace

void HotkeyManager::altLayerChanged(bool on) {
    onMain([on](HotkeyManager& self) {
        if (self.onAltLayer) self.onAltLayer(on);
    });
}

void HotkeyManager::altLockChanged(bool on) {
    onMain([on](HotkeyManager& self) {
        if (self.onAltLock) self.onAltLock(on);
    });
}

void HotkeyManager::flipAlternatesLock(const std::string& reason) {
    if (altLocked_.load()) {
        altLocked_.store(false);
        altLockChanged(false);
        DebugLog::write("[ALTLAYER] " + reason + " → the alternates off");
        return;
    }
    altLayerChanged(true);
    altLocked_.store(true);
    altLockChanged(true);
    // The strips stop showing alternates; the ring keeps them through the lock.
    if (!keyHoldAlternates) altLayerChanged(false);
    DebugLog::write("[ALTLAYER] " + reason + " → the alternates stay on");
}

void HotkeyManager::endKeyHoldAlternates(const std::string& reason) {
    if (keyHoldWork) keyHoldWork->cancel();
    keyHoldWork.reset();
    if (!keyHoldAlternates) return;
    keyHoldAlternates.reset();
    holdsAlternatesKey = false;
    altLayerChanged(false);
    DebugLog::write("[CTRLKEY] the held key's alternates end — " + reason);
}

void HotkeyManager::endAlternates(const std::string& reason) {
    onTap([reason](HotkeyManager& self) {
        const bool anything = self.keyHoldAlternates.has_value() || self.altLocked_.load();
        self.endKeyHoldAlternates(reason);
        if (self.altLocked_.exchange(false)) self.altLockChanged(false);
        if (anything) DebugLog::write("[ALTLAYER] the alternates end — " + reason);
    });
}

void HotkeyManager::unlockAlternates(const std::string& reason) {
    onTap([reason](HotkeyManager& self) {
        if (!self.altLocked_.exchange(false)) return;
        self.altLockChanged(false);
        DebugLog::write("[CTRLKEY] alternates unlocked — " + reason);
    });
}

void HotkeyManager::updateAlternatesKey(const std::optional<std::string>& id) {
    std::optional<AltKey> key;
    if (id && !id->empty())
        if (auto option = ModifierTrigger::option(*id))
            key = AltKey{std::string(option->id), option->mask};
    onTap([key](HotkeyManager& self) { self.altKey = key; });
}

void HotkeyManager::armHeldAlternates(HeldAlternates held, const std::string& why, bool keeps,
                                      std::function<bool(HotkeyManager&)> mayEngage) {
    if (keyHoldWork) keyHoldWork->cancel();
    // The reveal is decided on the tap thread, where the key's state lives.
    keyHoldWork =
        afterOnTap(kHoldRevealSeconds,
                   [held, why, keeps, mayEngage = std::move(mayEngage)](HotkeyManager& self) {
                       if (!mayEngage(self)) return;
                       self.keyHoldWork.reset();
                       self.pressShowedAlternates = true;
                       if (keeps) {
                           self.flipAlternatesLock(why + ", kept after letting go");
                           return;
                       }
                       self.keyHoldAlternates = held;
                       self.holdsAlternatesKey = true;
                       self.altLayerChanged(true);
                       DebugLog::write("[CTRLKEY] " + why + " → the alternates");
                   });
}

void HotkeyManager::openLocked(LaneKind lane, const MenuOpener& opener, bool turned) {
    altLocked_.store(true);
    if (menuIsOpen() && !turned) {
        altLockChanged(true);
        return;
    }
    fireOpen(lane, opener, "");
    fireRelease(lane, true);
    onMain([](HotkeyManager& self) {
        platform::MainQueue::asyncAfter(kLockReportDelay, [weak = Weak(self.life_)] {
            auto report = [](HotkeyManager& engine) {
                if (engine.menuIsOpen() && engine.altLocked_.load() && engine.onAltLock)
                    engine.onAltLock(true);
            };
            withEngine(weak, report);
        });
    });
}

std::optional<double> HotkeyManager::sinceLastTap(const MenuOpener& opener,
                                                  const engine::EventTime& now) const {
    if (!lastTap || !(lastTap->opener == opener)) return std::nullopt;
    return engine::secondsBetween(lastTap->at, now);
}

void HotkeyManager::alternatesKeyEdge(std::uint64_t flags) {
    if (!altKey) {
        altKeyDown = false;
        altKeyTap.reset();
        return;
    }
    const std::uint64_t watched = flags & ModifierTrigger::watched;
    const std::uint64_t mask = altKey->mask;
    const bool down = (watched & mask) == mask;
    if (down && altKeyDown) {
        if (watched != mask) altKeyTap.reset();
    } else if (down) {
        if (watched != mask || (hyperKeyEnabled.load() && capsHeld)) {
            // Part of a chord.
            altKeyTap.reset();
            altKeyDown = true;
            return;
        }
        altKeyTap = eventNow();
        const bool ringOpen = menuIsOpen();
        const char* place = nullptr;
        if (ringOpen) {
            place = "the menu";
        } else if (altDoors().stripOption &&
                   ModifierTap::heldKeyTurns(
                       altKey->id, false, std::nullopt,
                       TriggerHooks::pointerInsideAStrip())) {
            place = "a strip";
        }
        if (place) {
            altKeyHoldArmed = true;
            armHeldAlternates(HeldAlternates::modifier(mask), altKey->id + " held over " + place,
                              false, [ringOpen](HotkeyManager& self) {
                                  return self.altKeyDown && self.altKeyTap.has_value() &&
                                         self.menuIsOpen() == ringOpen;
                              });
        }
    } else if (altKeyDown) {
        const bool revealIsThisKey = keyHoldAlternates &&
                                     keyHoldAlternates->kind == HeldAlternates::Kind::modifier &&
                                     keyHoldAlternates->flags == mask;
        if (altKeyHoldArmed) {
            altKeyHoldArmed = false;
            endKeyHoldAlternates(altKey->id + " came up");
        }
        if (!altKeyTap || revealIsThisKey) {
            altKeyTap.reset();
            altKeyDown = false;
            return;
        }
        const engine::EventTime pressedAt = *altKeyTap;
        altKeyTap.reset();
        const double held = engine::secondsBetween(pressedAt, eventNow());
        if (menuIsOpen() && held >= 0 && held <= kTapMaxSeconds)
            flipAlternatesLock(altKey->id + " tapped over the menu");
    }
    altKeyDown = down;
}

}  // namespace kestramond
