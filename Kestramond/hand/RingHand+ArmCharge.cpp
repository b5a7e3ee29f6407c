// A developer experiment ("dev.armCharge", developer builds): a pill armed by a sticky flick and
// held builds a charge from the hold time and the hand's pull, which the ring draws as a wobble.

#include <cmath>
#include <cstdio>

#include "Kestramond/hand/RingHand.h"
#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/DefaultsCache.h"
#include "Kestramond/session/ArrangeDragState.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

// Read once per defaults change, not every frame; a test starts from none, as a fresh process.
DefaultsCache<bool>& RingHand::armChargeStore() {
    // The slot itself is never freed, only what it holds, so the cache survives static destruction
    // at exit. The reset hook empties it, which ends the life of the returned reference: read the
    // value at once and don't keep the reference.
    static auto* slot = new std::unique_ptr<DefaultsCache<bool>>();
    if (!*slot) {
        *slot = std::make_unique<DefaultsCache<bool>>([](const platform::UserDefaults& d) {
            return d.boolean("dev.armCharge").value_or(false);
        });
        platform::ResetHooks::add("armChargeStore", [] { slot->reset(); });
    }
    return **slot;
}

void RingHand::stepArmCharge(double now) {
    if (!model()) return;
    KestramondModel& m = *model();
    // The build check comes first, so other builds stop here before the setting is read. Each
    // condition is tested anew on every step, and a single step that fails one drops the whole
    // charge; the next one starts from zero.
    const bool active = AppPaths::isDevBuild() && armChargeStore().value() &&
                        stickyFlickSelection_ && m.stickySelection.peek() &&
                        (session().isTriggerActivelyHeld() || liftCommits()) &&
                        !m.stickyIsCancel.peek();
    if (!active) {
        if (armCharge_.startAt != 0) {
            armCharge_.startAt = 0;
            armCharge_.frames = 0;
            DebugLog::write("[ARM-CHARGE] off");
        }
        writeChanged(m.armCharge, ArmCharge::Sample::idle);
        return;
    }
    const char* kind = m.stickyIsSatellite.peek() ? "petal" : "pill";
    // On the first charging step the start is set to `now`, so `held` is 0 and any tension comes
    // from the pull alone.
    if (armCharge_.startAt == 0) {
        armCharge_.startAt = now;
        DebugLog::write(std::string("[ARM-CHARGE] on — ") + kind + " " +
                        std::to_string(m.stickySelection.peek().value_or(-1)));
    }
    const double held = now - armCharge_.startAt;
    const std::optional<platform::Point> pill = m.stickyPillScreen.peek();
    const platform::Point hand = ringPointer().freshCursorNS();
    // With no known pill position the pull counts as 0 and only the hold time charges. For
    // example, a pill at (100,100) and a hand at (130,140) give a tear of 50.
    const double tear = pill ? std::hypot(hand.x - pill->x, hand.y - pill->y) : 0;
    const ArmCharge::Sample sample = ArmCharge::sample(held, tear);
    ++armCharge_.frames;
    // Logs steps 1, 20, 40 and so on, to keep a per-frame step from flooding the log.
    if (armCharge_.frames == 1 || armCharge_.frames % 20 == 0) {
        const platform::Point at = pill.value_or(platform::Point{0, 0});
        const platform::Point origin = panel() ? panel()->frame().origin : platform::Point{0, 0};
        char line[200];
        std::snprintf(line, sizeof line,
                      "[ARM-CHARGE] f%d %s pill=(%.0f,%.0f) hand=(%.0f,%.0f) tear=%.0f reach=%.1f "
                      "panel=(%.0f,%.0f)",
                      armCharge_.frames, kind, at.x, at.y, hand.x, hand.y, tear,
                      ArmCharge::reach(tear), origin.x, origin.y);
        DebugLog::write(line);
    }
    const ArmCharge::Sample current = m.armCharge.peek();
    if (sample == current) return;
    // Compared with the model's sample before it is overwritten below, so "full" is logged once
    // per rise to 1 and not on each step that stays there.
    if (current.tension < 1 && sample.tension >= 1) {
        char line[80];
        std::snprintf(line, sizeof line, "[ARM-CHARGE] full — held %.2fs tear %.0fpt", held, tear);
        DebugLog::write(line);
    }
    m.armCharge = sample;
}

}  // namespace kestramond
