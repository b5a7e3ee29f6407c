// The hyper key on the tap: the remapped key (code 110) held stands for several modifiers; alone
// it taps, holds or flicks like a bound modifier; a bound modifier already down joins it into one
// press; unused, its quick press sends Escape or flips Caps Lock.
#include <cmath>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/triggers/CapsLockTrigger.h"
#include "Kestramond/triggers/EngineClock.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/triggers/TouchMonitor.h"
#include "KestramondCore/input/OpeningWays.h"
#include "KestramondCore/kinds/DialStep.h"
#include "Platform/input/EventPost.h"
#include "Platform/input/EventTaps.h"
#include "Platform/input/Pointer.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace {

constexpr std::uint16_t kHyperEscapeKey = 53;
constexpr double kHyperJitter = 3;

void postHyperEscape() {
    // Unmarked, at the HID level: it comes back through the taps like a typed Escape.
    platform::Event event;
    event.type = platform::EventType::keyDown;
    event.keyCode = kHyperEscapeKey;
    platform::EventPost::post(event, platform::EventPost::Location::hid);
    event.type = platform::EventType::keyUp;
    platform::EventPost::post(event, platform::EventPost::Location::hid);
}

}  // namespace

void HotkeyManager::capsKey(const platform::Event& event, bool down) {
    if (down) {
        if (event.autorepeat != 0) {
            if (capsHeld) return;
            capsHeld = true;
            DebugLog::write("[CHORD] hyper down seen first as a repeat — armed");
            return;
        }
        if (DebugLog::probeChannels().contains("CHORD"))
            DebugLog::write([&] {
                return text("[CHORD] hyper down (mods=%llX)",
                            static_cast<unsigned long long>(lastTrigFlags));
            });
        capsHeld = true;
        TouchMonitor::anyFingerTapWanted =
            hyperKeyEnabled.load() && HyperKeySpec::anyFingerTapBound(hyperFingerTaps());
        hyperUsedAsModifier = false;
        capsDownAt = eventNow();
        capsFlickAnchor = platform::Pointer::shared().eventLocation();
        capsFlickFirstMoveAt.reset();
        capsFlickOpened = false;
        capsFlickSpent = !(capsAloneOpens && !menuIsOpen() && !leftButtonDown &&
                           modifierFlickOpens && capsLane && !controlHeld);
        capsJoinsHeldKey();
        return;
    }
    const bool hyper = hyperKeyEnabled.load();
    DebugLog::write(hyper ? "[CHORD] hyper up" : "[CHORD] caps trigger up");
    capsHeld = false;
    TouchMonitor::anyFingerTapWanted = false;
    if (hyperFingerHeldLane) {
        const LaneKind lane = *hyperFingerHeldLane;
        hyperFingerHeldLane.reset();
        hyperFingerHeldCount = 0;
        DebugLog::write(std::string("[HYPERTAP] caps up → release ") + laneName(lane));
        fireRelease(lane, false);
    }
    if (!hyper) return;
    if (capsFlickOpened) {
        capsFlickOpened = false;
        hyperUsedAsModifier = false;
        DebugLog::write(
            "[CAPSKEY] Caps Lock up after a parked flick open — the ring decides (FlickSession)");
        onMain([](HotkeyManager& self) {
            if (self.onFlickKeyUp) self.onFlickKeyUp();
        });
        return;
    }
    if (capsAloneOpens) {
        if (hyperUsedAsModifier) {
            hyperUsedAsModifier = false;
            return;
        }
        if (!controlHeld && modifierTapOpens && capsLane) {
            releaseTap(*capsLane, MenuOpener::key(std::string(OpeningWays::capsLockKey)),
                       engine::secondsBetween(capsDownAt, eventNow()), "CAPSKEY", "Caps Lock", "");
            return;
        }
    } else if (hyperUsedAsModifier) {
        hyperUsedAsModifier = false;
        return;
    }
    switch (hyperQuickPress) {
        case HyperKeySpec::QuickPress::escape:
            postHyperEscape();
            break;
        case HyperKeySpec::QuickPress::capsLock:
            CapsLockTrigger::toggleCapsLockState();
            break;
        case HyperKeySpec::QuickPress::none:
            break;
    }
    hyperUsedAsModifier = false;
}

void HotkeyManager::capsJoinsHeldKey() {
    if (!controlHeld || !heldModifier || pressHyper || flickOpened) return;
    const double elapsed = engine::secondsBetween(controlDownAt, eventNow());
    const std::string id = heldModifier->id;
    const BoundModifier* row = nullptr;
    for (const auto& candidate : hyperLanes)
        if (candidate.id == id) {
            row = &candidate;
            break;
        }
    if (hyperKeyEnabled.load() && hyperModifierOpens && elapsed >= 0 && row) {
        heldModifier = *row;
        pressHyper = true;
        hyperUsedAsModifier = true;
        if (!flickFirstMoveAt) {
            if (leftButtonDown || menuIsOpen())
                flickSpent = true;
            else if (pressOpeners().swipe)
                flickSpent = DialStep::pressSkipsSwipe(row->id.c_str(), dialLive());
            else
                flickSpent = true;
        }
        beginPressGuide();
        DebugLog::write([&] {
            return text("[HYPER] %s down %.0f ms before Caps Lock → one Caps Lock + %s press (%s)",
                        id.c_str(), elapsed * 1000, id.c_str(), row->lane.c_str());
        });
        return;
    }
    const char* reason = !hyperKeyEnabled.load() ? "the Caps-trigger mode"
                         : !hyperModifierOpens   ? "\"With a modifier\" is off"
                         : !row                  ? "no Caps Lock row for this key"
                                                 : "too late to be one press";
    DebugLog::write([&] {
        return text("[HYPER] Caps Lock %.0f ms after %s — %s: a chord", elapsed * 1000, id.c_str(),
                    reason);
    });
    voidHeldModifier("Caps Lock joined " + id, false);
}

void HotkeyManager::capsFlickMoved(const platform::Event& event) {
    if (!capsHeld || !capsAloneOpens || capsFlickSpent || capsFlickOpened || hyperUsedAsModifier ||
        menuIsOpen() || !capsLane || !capsFlickAnchor)
        return;
    const platform::Point at = event.location;
    const double distance = std::hypot(at.x - capsFlickAnchor->x, at.y - capsFlickAnchor->y);
    const engine::EventTime now = eventNow();
    if (!capsFlickFirstMoveAt) {
        if (distance <= kHyperJitter) return;
        if (distance >= ModifierTap::flickDistance) {
            capsFlickAnchor = at;
            return;
        }
        const double sincePress = engine::secondsBetween(capsDownAt, now);
        if (sincePress < 0 || sincePress > ModifierTap::flickArmWindow) {
            capsFlickSpent = true;
            DebugLog::write([&] {
                return text(
                    "[CAPSKEY] moved %.0f ms after the Caps Lock press — too late to be a "
                    "flick",
                    sincePress * 1000);
            });
            return;
        }
        capsFlickFirstMoveAt = now;
    }
    const double span = engine::secondsBetween(*capsFlickFirstMoveAt, now);
    if (distance < ModifierTap::flickDistance || span < ModifierTap::flickMinTime) return;
    if (span <= ModifierTap::flickWindow && distance / span >= ModifierTap::flickMinSpeed) {
        capsFlickOpened = true;
        hyperUsedAsModifier = true;
        HotkeyManager::triggeredAt.store(platform::Clock::shared().now().secondsSince1970);
        lastFlickVector = platform::Point{at.x - capsFlickAnchor->x, -(at.y - capsFlickAnchor->y)};
        lastFlickKeyStillDown = true;
        const LaneKind lane = *capsLane;
        DebugLog::write([&] {
            return text(
                "[CAPSKEY] flick %.0f pt (Caps Lock alone) → %s opens parked under the "
                "hand — the crossing fires",
                distance, laneName(lane));
        });
        const MenuOpener opener = MenuOpener::key(std::string(OpeningWays::capsLockKey));
        fireOpen(lane, opener, "flick");
        fireRelease(lane, true);
        return;
    }
    capsFlickSpent = true;
    DebugLog::write("[CAPSKEY] swipe too slow — nothing opens");
}

void HotkeyManager::holdHyperKey(bool on, const std::string& name) {
    // A group of its own, past the lanes' groups.
    constexpr int kHyperKeyGroup = static_cast<int>(laneOrder.size());
    std::vector<platform::TapChord> held;
    if (on) held.push_back({HyperKeySpec::targetKeyCode, 0, name, true});
    platform::EventTaps::shared().holdChords(kHyperKeyGroup, std::move(held));
}

}  // namespace kestramond
