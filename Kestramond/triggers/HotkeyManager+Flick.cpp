// The modifier flick: while a bound modifier is held, a quick swipe of the pointer opens the
// key's lane under the hand. Slow swipes and late first moves spend the press; a hyper press
// re-arms instead.
#include <cmath>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/triggers/EngineClock.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace {

constexpr double kFlickJitter = 3;

}  // namespace

bool HotkeyManager::modifierFlick(const platform::Event& event) {
    if (!controlHeld || flickOpened || flickSpent || menuIsOpen() || !heldModifier ||
        !flickAnchorCG)
        return false;
    const platform::Point at = event.location;
    const double travel = std::hypot(at.x - flickAnchorCG->x, at.y - flickAnchorCG->y);
    const engine::EventTime now = eventNow();
    const std::string& id = heldModifier->id;
    if (!flickFirstMoveAt) {
        if (travel >= ModifierTap::flickDistance) {
            flickAnchorCG = at;
            DebugLog::write([&] {
                return text(
                    "[CTRLKEY] pointer jumped %.0f pt while %s held — re-anchored, not a "
                    "flick",
                    travel, id.c_str());
            });
            return true;
        }
        if (travel <= kFlickJitter) return false;
        const double sincePress = engine::secondsBetween(controlDownAt, now);
        if (!ModifierTap::flickMayBegin(sincePress, pressHyper)) {
            flickSpent = true;
            DebugLog::write([&] {
                return text("[CTRLKEY] moved %.0f ms after the %s press — too late to be a flick",
                            sincePress * 1000, id.c_str());
            });
            return false;
        }
        flickFirstMoveAt = now;
    }
    const double dt = engine::secondsBetween(*flickFirstMoveAt, now);
    bool rearm = false;
    if (travel >= ModifierTap::flickDistance && dt >= ModifierTap::flickMinTime) {
        if (dt <= ModifierTap::flickWindow && travel / dt >= ModifierTap::flickMinSpeed) {
            flickOpens(at, travel, dt);
            return false;
        }
        if (pressHyper) {
            rearm = true;
        } else {
            flickSpent = true;
            flickTooSlow = true;
            DebugLog::write([&] {
                return text(
                    "[CTRLKEY] swipe %.0f pt in %.0f ms (%.0f pt/s, %s) — too slow for a "
                    "quick swipe, nothing opens",
                    travel, dt * 1000, travel / std::max(dt, 0.001), id.c_str());
            });
        }
    } else if (dt > ModifierTap::flickWindow) {
        if (pressHyper) {
            rearm = true;
        } else {
            flickSpent = true;
            DebugLog::write([&] {
                return text("[CTRLKEY] moved %.0f pt in the window (%s) — a steer, not a flick",
                            travel, id.c_str());
            });
        }
    }
    if (rearm) {
        flickFirstMoveAt.reset();
        flickAnchorCG = at;
    }
    return false;
}

void HotkeyManager::flickOpens(platform::Point at, double travel, double dt) {
    const BoundModifier row = *heldModifier;
    const std::optional<LaneKind> lane = laneKind(row.lane);
    if (holdWork) holdWork->cancel();
    holdWork.reset();
    HotkeyManager::triggeredAt.store(platform::Clock::shared().now().secondsSince1970);
    lastFlickVector = platform::Point{at.x - flickAnchorCG->x, -(at.y - flickAnchorCG->y)};
    const char* hyper = pressHyper ? " · Caps Lock" : "";
    const char* name = lane ? laneName(*lane) : row.lane.c_str();
    // The stage comes with the settings: with `click` the key holds the ring.
    if (liftCommitWanted.load()) {
        flickOpened = true;
        lastFlickKeyStillDown = false;
        DebugLog::write([&] {
            return text("[CTRLKEY] flick %.0f pt in %.0f ms (%s) → %s opens under the hand, held%s",
                        travel, dt * 1000, row.id.c_str(), name, hyper);
        });
        if (lane) fireOpen(*lane, MenuOpener::key(row.id), "flick");
        return;
    }
    flickSpent = true;
    setControlHeld(false);
    heldModifier.reset();
    flickParkedKey = row;
    lastFlickKeyStillDown = true;
    DebugLog::write([&] {
        return text(
            "[CTRLKEY] flick %.0f pt in %.0f ms (%s) → %s opens parked under the hand — "
            "the crossing fires%s",
            travel, dt * 1000, row.id.c_str(), name, hyper);
    });
    if (lane) openAsTap(*lane, MenuOpener::key(row.id), "flick");
}

}  // namespace kestramond
