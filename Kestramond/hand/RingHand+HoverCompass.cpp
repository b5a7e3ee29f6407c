// The compass under the hand. In the "nudge" style a few points off the centre toward one of four
// seats switches lanes; in the "switch" style the hub follows a lean toward a seat and the lanes
// switch when the lean arrives or when the hand touches a lane's pill. Under the lift commit style
// arrivals and touches wait for the fingers to lift. Screen orientation (y up) throughout.

#include <cmath>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/input/GrammarEngine.h"
#include "KestramondCore/layout/CompassSwap.h"

namespace kestramond {

namespace {

constexpr double kHoverCompassNudge = 10;
constexpr double kHoverCompassJitter = 10;
// A fixture's distance is multiplied by this before the lean is worked out, so a fixture 80 points
// from the centre is offered as if it stood at 104, while a lane at 80 stays at 80.
constexpr double kHoverCompassFixtureReach = 1.3;
// Compared with the lean's commit value: 0.96 keeps the hub leaning, 0.97 already arrives.
constexpr double kHoverCompassArrival = 0.97;

bool hoverCompassFixture(const RingHand::CompassSeat& seat) {
    return seat.kind != RingHand::CompassSeat::Kind::lane;
}

}  // namespace

// Returns true only after a seat has been committed. The offset from the panel's centre is turned
// into a seat index and the commit follows at once; unlike compassLeanStep it does not consult
// liftCommits(), so a nudge is not parked.
bool RingHand::compassNudgeStep(platform::Point p) {
    if (!panel() || !ringFiring().compassMaySwitch() ||
        ConfigManager::shared().config().compassPillStyle != "nudge")
        return false;
    const platform::Rect frame = panel()->frame();
    const double dx = p.x - frame.midX(), dy = p.y - frame.midY();
    const std::optional<int> i = GrammarEngine::compassNudge(dx, dy, kHoverCompassNudge);
    // The nudge can name a seat that has no slice: with three visible slices, index 3 is refused
    // here.
    if (!i || *i >= static_cast<int>(ringComposition().visibleSlices().size())) return false;
    const std::optional<CompassSeat> seat = ringFiring().compassSeat(*i);
    if (!seat) return false;
    DebugLog::write([&] {
        return "[COMPASS] nudge → " + RingFiring::compassSeatText(*seat) + " (idx " +
               std::to_string(*i) + logText(", d=(%.0f,%.0f))", dx, dy);
    });
    ringFiring().commitCompassSeat(*seat, *i, 1);
    return true;
}

// Returns true when a seat was committed or is parked for the lift. Panel and model are
// dereferenced unchecked, so the caller must make sure both exist. A lean is tried first; the
// touch test runs only when no lean is held.
bool RingHand::compassLeanStep(platform::Point p) {
    const RadialConfig& config = ConfigManager::shared().config();
    KestramondModel& m = *model();
    const bool switchStyle = config.compassPillStyle == "switch";
    const platform::Rect frame = panel()->frame();
    const platform::Point centre{frame.midX(), frame.midY()};
    const double dx = p.x - centre.x, dy = p.y - centre.y;
    const double d = std::hypot(dx, dy);
    // Sizes are diameters, so they are halved, then widened by a few points: a hub of 60 gives 34,
    // and a pill of 56 gives a touch radius of 34.
    const double hubR = config.appearance.hubSize / 2 + 4;
    const double touchR = config.appearance.pillSize / 2 + 6;
    const bool lift = liftCommits();
    bool parked = false;
    // Drops a pending lift only when it is of the compass kind, so one parked by another gesture
    // survives.
    const auto clearParkedCompass = [&] {
        const std::optional<LiftPending>& parked = liftPending();
        if (lift && parked && parked->kind == LiftPending::Kind::compass)
            setLiftPending(std::nullopt);
    };

    if (session().pickerOnlyMode() && ringFolders().submenuPath().empty() &&
        !m.satelliteParent.peek() && switchStyle) {
        // A refusal holds the lean off until the hand comes home or has passed through the hub.
        if (compassLean_.compassRefusedIndex) {
            if (d <= hubR) compassLean_.compassRefusedHandWasInsideHub = true;
            // With hubR 34 the refusal ends at 17 points or nearer. It also ends when a hand that
            // was once within 34 goes out past it again; a hand that was refused outside and stays
            // outside keeps it.
            if (d <= std::max(5.0, hubR / 2) ||
                (d > hubR && compassLean_.compassRefusedHandWasInsideHub)) {
                compassLean_.compassRefusedIndex.reset();
                compassLean_.compassRefusedHandWasInsideHub = false;
                DebugLog::write(logText("[COMPASS] refusal cleared — hand home (d=%.0f)", d));
            }
        }
        if (!awaitingHubReentry_ && !compassLean_.compassRefusedIndex &&
            !ringPointer().isRecenterGliding()) {
            const platform::Point aim = compassAimFilter_.feed(dx, dy, kHoverCompassJitter);
            const std::vector<SliceConfig> pills = ringComposition().visibleSlices();
            thread_local std::vector<CompassSwap::LeanCandidate> candidates;
            candidates.clear();
            for (int i = 0; i < static_cast<int>(pills.size()); ++i) {
                const std::optional<CompassSeat> seat = ringFiring().compassSeat(i);
                const std::optional<platform::Point> q = ringGeometry().pillScreenPoint(i);
                // A skipped pill leaves a gap, so each candidate carries its own slice index and
                // lean->index can be used on pills directly.
                if (!seat || !q) continue;
                double reach = std::hypot(q->x - centre.x, q->y - centre.y);
                if (hoverCompassFixture(*seat)) reach *= kHoverCompassFixtureReach;
                candidates.push_back({i, std::atan2(q->y - centre.y, q->x - centre.x), reach});
            }
            const std::optional<CompassSwap::Lean> lean = CompassSwap::lean(
                aim.x, aim.y, candidates, std::max(5.0, hubR / 2),
                m.compassTransition.peek().leanIndex(), M_PI / 6, hubR, M_PI / 18);
            // Sent even without a lean, so the transition learns that the hand has let go of a
            // seat. It comes before the compassMaySwitch() test, so the lean is followed even
            // while switching is barred.
            advanceCompass(lean ? CompassSwapEvent::lean(lean->index, lean->t)
                                : CompassSwapEvent::lean(std::nullopt, 0));
            std::optional<CompassSeat> arrived;
            if (lean && lean->commit >= kHoverCompassArrival &&
                lean->index < static_cast<int>(pills.size()) && ringFiring().compassMaySwitch())
                arrived = ringFiring().compassSeat(lean->index);
            if (arrived) {
                DebugLog::write([&] {
                    return "[COMPASS] arrival → " + RingFiring::compassSeatText(*arrived) +
                           logText(" (idx %d, t=%.2f, commit=%.2f)", lean->index, lean->t,
                                   lean->commit);
                });
                if (!lift) {
                    ringFiring().commitCompassSeat(*arrived, lean->index, lean->t);
                    return true;
                }
                // Nothing is switched yet. The seat is parked with its index, and a later move
                // whose lean no longer arrives removes it again through clearParkedCompass.
                LiftPending arrival;
                arrival.kind = LiftPending::Kind::compass;
                arrival.seat = *arrived;
                arrival.index = lean->index;
                arrival.t = lean->t;
                setLiftPending(arrival);
                parked = true;
            } else {
                clearParkedCompass();
            }
        }
    } else if (m.compassTransition.peek().kind == CompassTransition::Kind::leaning) {
        // If the mode, style or folder level changes in mid-lean, the branch above stops running;
        // this ends the lean that would otherwise remain.
        advanceCompass(CompassSwapEvent::lean(std::nullopt, 0));
    }

    // A lane's pill touched by the hand, while no lean holds.
    if (!ringFiring().compassMaySwitch() || !switchStyle || m.compassTransition.peek().leanIndex())
        return parked;
    const int count = static_cast<int>(ringComposition().visibleSlices().size());
    for (int i = 0; i < count; ++i) {
        const std::optional<CompassSeat> seat = ringFiring().compassSeat(i);
        if (!seat || hoverCompassFixture(*seat)) continue;
        const std::optional<platform::Point> q = ringGeometry().pillScreenPoint(i);
        if (!q) continue;
        const double qx = p.x - q->x, qy = p.y - q->y;
        // Squares are compared, so no root is needed. The edge itself counts as a touch, and where
        // two circles overlap the lower index wins.
        if (qx * qx + qy * qy > touchR * touchR) continue;
        if (!lift) {
            DebugLog::write("[COMPASS] touch → " + RingFiring::compassSeatText(*seat) + " (idx " +
                            std::to_string(i) + ")");
            ringFiring().commitCompassSeat(*seat, i, 1);
        } else {
            LiftPending touch;
            touch.kind = LiftPending::Kind::compass;
            touch.seat = *seat;
            touch.index = i;
            touch.t = 1;
            setLiftPending(touch);
        }
        return true;
    }
    // No lane is under the hand, so a touch parked by an earlier move is taken back before the
    // fingers lift.
    clearParkedCompass();
    return parked;
}

}  // namespace kestramond
