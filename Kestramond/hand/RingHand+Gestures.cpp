// Flicks, strokes and crossings aimed at a pill: the controller's own refusals (hub re-entry, the
// pen's fresh touch, disabled seats, another open bloom, a sticky selection, an inward return
// from outside the ring, the drill grace), the stroke's readiness, the commit arc, and what each
// verdict does. And the end of a session a modifier flick opened: when the flick's key comes up,
// an undo window waiting for it is settled, and the ring closes unless something fired or holds
// it, once the hand has stopped running outward.

#include <algorithm>
#include <cmath>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/hand/CommitState.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/log/Probes.h"
#include "Kestramond/session/FiringHelpers.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/RingPorts.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/triggers/FlickEvents.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "KestramondCore/input/FlickSession.h"
#include "KestramondCore/input/GrammarEngine.h"
#include "KestramondCore/input/RadialDirection.h"
#include "KestramondCore/input/Separation.h"
#include "KestramondCore/model/ActionType.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace {

// strokeReadiness wants both of these at once: the pointer at least 60 from the panel's centre,
// and a heading that lines up with the pill to at least 0.85. A value exactly on either limit
// passes.
constexpr double kGestureReadyTravel = 60;
constexpr double kGestureReadyAlign = 0.85;
// Two recent samples or fewer count as a jump, so a stroke needs at least three to open a folder.
// Leaf and confirm pills are not held to this.
constexpr int kGestureJumpSamples = 2;
constexpr double kGestureKeyUpOutward = 250;  // points per second
// The longest the closing is put off, counted from the first postponement, while
// kGestureKeyUpRecheck sets the pause between looks. At 0.05 s a look, a hand that keeps running
// gets roughly seven or eight of them.
constexpr double kGestureKeyUpWait = 0.35;
constexpr double kGestureKeyUpRecheck = 0.05;

// Uptime in seconds. Stamps such as lastFlickDrill and flickEndWait are taken from this clock, so
// they may only be compared with other readings of it.
double gestureNow() {
    return platform::Clock::shared().uptime();
}

// The root orbit for `count` pills: the configured one, scaled by the model when there is one,
// raised so that neighbours stay apart.
double gestureOrbit(const KestramondModel* model, int count) {
    // The count matters because dynamicOrbit may widen the ring for many pills, so a caller must
    // pass the size of the ring it is asking about. Without a model the scale is 1.
    const AppearanceConfig& look = ConfigManager::shared().config().appearance;
    const double scale = model ? model->orbitScale.peek() : 1.0;
    return KestramondContent::dynamicOrbit(look.orbitRadius * scale, look.pillSize, count);
}

double gestureDistance(platform::Point a, platform::Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

void gestureMark(FlickVerdict kind) {
    Probes::flickVerdict(kind);
}

}  // namespace

// Works as a chain of refusals, the ones that need no rows mostly first, followed by one action
// chosen by the pill's activation kind. Folders go on to drillFolder, plain leaves and add seats
// to flickLeafCommit, while confirm and Cancel pills are settled here.
void RingHand::maybeFlickDrill(int index) {
    // The gate stays armed until hoverHubPath sees the hand on the hub, and until then no flick
    // reaches a pill, a Cancel pill included.
    if (awaitingHubReentry_) {
        DebugLog::write("[FLICK] ignored — hub re-entry gate armed");
        return;
    }
    // The ring's rows are copied only when a step needs them: most moves end before.
    std::optional<std::vector<SliceConfig>> resolved;
    // The first call fetches the rows and later calls in the same move reuse them, so the bounds
    // check and the pill lookup see one list. The list is local, which also keeps the pill
    // reference taken below valid while a drill changes the ring.
    const auto rows = [&]() -> const std::vector<SliceConfig>& {
        if (!resolved) resolved = ringComposition().resolvedSlices(false);
        return *resolved;
    };
    // Has to come before any indexing: the casts to size_t would turn a negative index into a huge
    // one.
    const auto onRing = [&] { return index >= 0 && index < static_cast<int>(rows().size()); };
    if (awaitingFreshContactID_ && onRing() &&
        rows()[static_cast<std::size_t>(index)].id == *awaitingFreshContactID_) {
        DebugLog::write("[FLICK] ignored — pill " + std::to_string(index) +
                        " waits for a fresh touch after the pen");
        return;
    }
    if (ringComposition().currentRootDisabled().contains(index)) return;
    // A tethered pill already holds the selection, so a flick may not replace it until the tether
    // is cut.
    if (stickyFlickSelection_) return;
    // A flick acts only on the pill whose bloom is open, if any.
    if (model()) {
        // The pill that owns the open bloom passes, and a flick at another pill is dropped.
        const std::optional<int> open = model()->satelliteParent.peek();
        if (open && *open != index) return;
    }
    if (index < 0) return;

    // A stroke that began outside the ring and heads back toward the hub selects nothing. The
    // orbit is never below the configured one, so a stroke that began inside it needs no rows.
    if (!ringPointer().cursorSamples().empty() && panel()) {
        const platform::Rect frame = panel()->frame();
        const platform::Point centre(frame.midX(), frame.midY());
        const platform::Point first = ringPointer().cursorSamples().front().point;
        const platform::Point last = ringPointer().cursorSamples().back().point;
        const AppearanceConfig& look = ConfigManager::shared().config().appearance;
        // A cheap lower bound for the real reach. With a pill size of 50, an orbit of 100 and a
        // scale of 1 it is 150, so a stroke that began 140 from the centre skips the whole check
        // without fetching the rows.
        const double leastReach =
            look.pillSize + look.orbitRadius * (model() ? model()->orbitScale.peek() : 1.0);
        if (gestureDistance(first, centre) > leastReach) {
            if (!onRing()) return;
            // The exact reach for this many pills. If the orbit was widened from 100 to 130, a
            // pill size of 50 gives 180, and a stroke that began at 160 passes the first test but
            // is not treated as coming from outside.
            const double reach =
                look.pillSize + gestureOrbit(model().get(), static_cast<int>(rows().size()));
            const std::optional<platform::Point> hand = ringPointer().currentCursorDirection();
            // The last sample must be more than 1 from the centre, because the angle to a point
            // almost on the centre says nothing about direction.
            if (gestureDistance(first, centre) > reach && hand &&
                gestureDistance(last, centre) > 1 &&
                RadialDirection::isReturningInward(RadialDirection::alignment(
                    hand->x, hand->y, std::atan2(last.y - centre.y, last.x - centre.x)))) {
                DebugLog::write("[FLICK] inward return from outside — wedge " +
                                std::to_string(index) + " not selected");
                return;
            }
        }
    }
    // Outside the stroke style no stroke is ready: only a Cancel pill acts.
    if (sessionCommitStyle() != GrammarEngine::CommitStyle::stroke && model() &&
        std::none_of(model()->slices.peek().begin(), model()->slices.peek().end(),
                     [](const SliceConfig& row) { return row.actionType == "cancelConfirm"; }))
        return;
    // Reached without the rows in the usual case, so this is often where they are first fetched.
    // An index past the end leaves quietly.
    if (!onRing()) return;
    const SliceConfig& pill = rows()[static_cast<std::size_t>(index)];

    switch (ringFiring().activationKind(pill)) {
        case GrammarEngine::ActivationKind::folder: {
            if (!strokeReadiness(index)) return;
            const int samples = ringPointer().recentSampleCount();
            // Readiness looks only at position and heading, which a single leap of the pointer can
            // satisfy. Counting the samples makes sure that the hand really travelled.
            if (samples <= kGestureJumpSamples) {
                DebugLog::write("[STROKE] folder " + std::to_string(index) + ": REJECTED — " +
                                std::to_string(samples) + " sample(s), a jump is not a run: " +
                                ringPointer().recentSamplesDescription());
                return;
            }
            // Fetched only for the count in the log text. A folder without children is still
            // passed on to drillFolder.
            const std::optional<std::vector<SliceConfig>> kids = ringFolders().drillChildren(pill);
            drillFolder(pill, "stroke (" + std::to_string(kids ? kids->size() : 0) + " kids)");
            return;
        }
        case GrammarEngine::ActivationKind::cancelConfirm:
            // Needs no readiness and works in every commit style, since the style check above lets
            // a ring with a Cancel pill through. The tether and the cue are dealt with before the
            // dismissal ends the session.
            DebugLog::write("[FLICK] Cancel flicked → abort");
            clearSticky();
            ringCues().fired(RingCues::EchoKind::cancel, RingCues::EchoAt{index, false}, false);
            session().dismiss(true, "unspecified");
            return;
        case GrammarEngine::ActivationKind::confirm:
            // Readiness is asked first, so the momentum check runs only for a stroke that really
            // points at the pill.
            if (!strokeReadiness(index) ||
                ringFolders().stillMomentum(Separation::Act::openAnother))
                return;
            // The stamp, the timer, the tether and the samples are all settled before the push, so
            // the Confirm/Cancel ring does not inherit the stroke that opened it. They stay
            // settled even if the push is turned down.
            picker_.lastFlickDrill = gestureNow();
            cancelSubmenuHoverTimer();
            clearSticky();
            ringPointer().resetCursorSamples();
            if (ringFiring().tryPushConfirmSubmenu(pill, "FLICK"))
                DebugLog::write("[FLICK] requireConfirm → Confirm/Cancel ring pushed");
            return;
        case GrammarEngine::ActivationKind::leaf:
        case GrammarEngine::ActivationKind::addSeat:
            if (strokeReadiness(index)) flickLeafCommit(index, false);
            return;
    }
}

// Changes no state and only logs, so it can be asked repeatedly, as the leaf path does. It answers
// false without a panel, a place for the pill or a heading.
bool RingHand::strokeReadiness(int index) {
    if (sessionCommitStyle() != GrammarEngine::CommitStyle::stroke || !panel()) return false;
    const std::optional<platform::Point> pill = ringGeometry().pillScreenPoint(index);
    if (!pill) return false;
    const std::optional<platform::Point> hand = ringPointer().currentCursorDirection();
    if (!hand) return false;
    const platform::Rect frame = panel()->frame();
    const platform::Point centre(frame.midX(), frame.midY());
    const double travel = gestureDistance(ringPointer().freshCursorNS(), centre);
    // The heading is compared with the line from the centre to the pill, not from the pointer to
    // the pill. A hand that runs parallel to that line is therefore aligned even when it is off to
    // one side.
    const double align = RadialDirection::alignment(
        hand->x, hand->y, std::atan2(pill->y - centre.y, pill->x - centre.x));
    if (travel < kGestureReadyTravel || align < kGestureReadyAlign) return false;
    DebugLog::write([&] {
        return logText("[STROKE] %d ready — travel=%.0f align=%.2f", index, travel, align);
    });
    return true;
}

// The common way into a folder. The via text is more than a label for the log: the value "lift"
// skips the postponement below, so a caller acting on the release must pass exactly that.
void RingHand::drillFolder(const SliceConfig& pill, const std::string& via) {
    if (ringFolders().stillMomentum(Separation::Act::openAnother)) return;
    // Keeps a folder that was just closed by hand from opening again under the same pointer.
    // hoverHubPath lifts the suppression when the hand comes home.
    if (hover_.suppressReDrillID == pill.id) {
        DebugLog::write("[FLICK-DRILL] '" + pill.label +
                        "' refused — just closed by hand, step off the pill first");
        return;
    }
    // On the compass in lift style, a folder leading to another lane waits for the release.
    if (GrammarEngine::CommitStyle::liftCommits(sessionCommitStyle()) && via != "lift" &&
        session().lane() == TriggerStep::Lane::compass && picker_.pillLanes.contains(pill.id)) {
        // Nothing is opened yet: the pill is stored with the drill kind and the method returns
        // before it touches the hover, the tether or the samples.
        LiftPending pending;
        pending.kind = LiftPending::Kind::drill;
        pending.pill = pill;
        setLiftPending(std::move(pending));
        return;
    }
    // Shrink, hover timer, tether and hover all belong to the ring being left, so they are cleared
    // before enterSubmenu puts other rows under the same indices. The samples go last, so the new
    // ring starts with an empty stroke.
    picker_.lastFlickDrill = gestureNow();
    DebugLog::write("[FLICK-DRILL] " + via + " → enter '" + pill.label + "'");
    ringFiring().clearFolderShrink();
    cancelSubmenuHoverTimer();
    clearSticky();
    setHovered(ArrangeSurface::root, std::nullopt, false);
    ringFolders().enterSubmenu(pill, true);
    ringPointer().resetCursorSamples();
}

// Gathers what the verdict needs and leaves the decision to commitLeafByGesture. The momentum
// check applies only while the trigger is not held, with a different act for a crossing than for a
// flick.
void RingHand::flickLeafCommit(int index, bool viaCrossing) {
    if (!session().isTriggerActivelyHeld() &&
        ringFolders().stillMomentum(viaCrossing ? Separation::Act::crossingCommit
                                                : Separation::Act::parkedFire)) {
        DebugLog::write(std::string("[FLICK-FIRE] parked fire inside drill grace — ignored (") +
                        (viaCrossing ? "crossing" : "flick") + ")");
        return;
    }
    // Stays false in styles that do not detect crossings, and also without a panel.
    bool insideArc = false;
    if (GrammarEngine::CommitStyle::crossingDetects(sessionCommitStyle()) && panel()) {
        const platform::Rect frame = panel()->frame();
        // The last recorded sample is preferred, and the pointer is read afresh only when there
        // are no samples, for instance just after a reset.
        const platform::Point point = ringPointer().cursorSamples().empty()
                                          ? ringPointer().freshCursorNS()
                                          : ringPointer().cursorSamples().back().point;
        const AppearanceConfig& look = ConfigManager::shared().config().appearance;
        const double orbit =
            model() ? gestureOrbit(model().get(), static_cast<int>(model()->slices.peek().size()))
                    : look.orbitRadius;
        // Half a pill plus 6 is the radius hoverRootPills receives as pillHitR, and 8 is added
        // beyond the orbit. With a pill size of 50 and an orbit of 100 the arc ends at 25 + 6 +
        // 100 + 8 = 139.
        insideArc = gestureDistance(point, {frame.midX(), frame.midY()}) <
                    look.pillSize / 2 + 6 + orbit + 8;
    }
    commitLeafByGesture(ArrangeSurface::root, index, viaCrossing, insideArc,
                        strokeReadiness(index));
}

// Serves the root ring and an open bloom alike, so the index counts within whichever surface is
// passed. Only root verdicts are reported to the probes.
void RingHand::commitLeafByGesture(ArrangeSurface ring, int index, bool viaCrossing, bool insideArc,
                                   bool strokeReady) {
    const bool root = ring == ArrangeSurface::root;
    const std::string tag = root ? "[FLICK-FIRE]" : "[SAT-FLICK]";
    const std::string way = viaCrossing ? "crossing" : "stroke";
    const std::string style = sessionCommitStyle();
    const bool held = session().isTriggerActivelyHeld();
    switch (GrammarEngine::flickVerdict(held, viaCrossing, style, insideArc, strokeReady)) {
        case GrammarEngine::FlickVerdict::fire:
            if (root) gestureMark(FlickVerdict::fired);
            DebugLog::write(tag + " " + way + " fires " + std::to_string(index) + " directly");
            if (root)
                ringFiring().fireSliceDirect(index);
            else
                ringFiring().satelliteClicked(index, false);
            return;
        case GrammarEngine::FlickVerdict::arm:
            // Arming ties the pill to the hand instead of firing it. The mark tells an arm under a
            // held trigger from one without, and only the latter is logged.
            if (root)
                gestureMark(held ? FlickVerdict::armed : FlickVerdict::steadyArm);
            if (!held)
                DebugLog::write(tag + " " + way + " in " + style +
                                " mode → arm (motion doesn't fire)");
            if (root)
                armTether(index);
            else
                armSatelliteTether(index);
            return;
        case GrammarEngine::FlickVerdict::ignore:
            // Neither fires nor arms, so a later move can still decide.
            DebugLog::write(tag + " inside the arc → the line decides (no arm)");
            return;
    }
}

// Only writes to the log and has no say in what fires. It is limited to sessions opened by a
// flick, where there is a swipe to compare with.
void RingHand::logFlickAgreement(int index, const std::string& label) {
    if (!session().sessionOpen().byFlick() || !panel()) return;
    const std::optional<platform::Point> at = ringGeometry().pillScreenPoint(index);
    if (!at) return;
    const platform::Rect frame = panel()->frame();
    // Taken relative to the panel's centre, so that the pill's direction can be set against the
    // swipe's vector.
    const platform::Point pill(at->x - frame.midX(), at->y - frame.midY());
    const platform::Point flick = gesture_.flickVector;
    const bool agrees = FlickSession::agrees(flick, pill);
    DebugLog::write([&] {
        return logText(
            "[FLICKFIRE] '%s' (%d) %s — swipe heading (%.0f,%.0f), pill lies (%.0f,%.0f)",
            label.c_str(), index, agrees ? "agrees with the swipe" : "fired AGAINST THE SWIPE",
            flick.x, flick.y, pill.x, pill.y);
    });
}

// Calls itself again through the main queue until the ring closes, something holds it, or the
// session no longer qualifies. Each pass checks everything anew, because the session may have
// changed between two looks.
void RingHand::flickKeyReleased() {
    if (!session().isVisible() || !session().sessionOpen().byFlick() || !gesture_.flickKeyWatch ||
        !panel() || !model()) {
        gesture_.flickEndWait.reset();
        return;
    }
    // How fast the hand still runs away from the hub.
    const platform::Rect frame = panel()->frame();
    const platform::Point centre(frame.midX(), frame.midY());
    const platform::Point pointer = ringPointer().freshCursorNS();
    // Only the outward share of the speed counts. A hand at 400 with an alignment of 0.5 gives 200
    // and the ring closes, while 0.9 gives 360 and it waits. A hand heading inward, or a pointer
    // exactly on the centre, gives 0.
    double speed = 0;
    const std::optional<platform::Point> hand = ringPointer().currentCursorDirection();
    if (hand && (pointer.x != centre.x || pointer.y != centre.y))
        speed = ringPointer().currentCursorSpeed() *
                std::max(0.0, RadialDirection::alignment(
                                  hand->x, hand->y,
                                  std::atan2(pointer.y - centre.y, pointer.x - centre.x)));
    // Each of these means the user is still busy with the ring: an open bloom, a tether, a pending
    // lift, arranging, live editing or an inline confirmation.
    const bool held = model()->satelliteParent.peek() || stickyFlickSelection_ ||
                      compassLean_.liftPending || model()->editArrangeMode.peek() ||
                      editModePort().liveEditMode() || model()->confirmFlankPillID.peek();
    // A speed of zero makes the test below close the ring, so a hand that never slows cannot keep
    // it open.
    if (gesture_.flickEndWait && gestureNow() - *gesture_.flickEndWait > kGestureKeyUpWait)
        speed = 0;
    // Comes before the speed test, so even an expired wait does not dismiss a ring that has fired
    // or is held.
    if (ringFiring().sessionCommitted() || held) {
        gesture_.flickEndWait.reset();
        return;
    }
    if (speed <= kGestureKeyUpOutward) {
        gesture_.flickEndWait.reset();
        DebugLog::write(
            "[FLICKSESSION] the key is up and nothing fired → the menu closes (it "
            "never waits for the hand's way back)");
        session().dismiss(true, "hold-and-swipe fired nothing");
        return;
    }
    // Set only on the first postponement. Renewing it on each look would keep the wait from ever
    // running out.
    if (!gesture_.flickEndWait) gesture_.flickEndWait = gestureNow();
    // The delayed call holds a bare pointer to this object, so it tests the weak token before
    // touching any member.
    std::weak_ptr<bool> alive = weakSelf();
    platform::MainQueue::asyncAfter(kGestureKeyUpRecheck, [this, alive] {
        if (!alive.expired()) flickKeyReleased();
    });
}

// The undo window is settled before flickKeyReleased runs, because that call may dismiss the
// session.
void RingHand::quickSwipeKeyUp() {
    gesture_.quickSwipeKeyDown = false;
    if (ringFiring().commit().pendingUndo && ringFiring().commit().pendingUndo->untilKeyUp) {
        // Copied, because the calls below work on the stored undo while s still refers into this
        // one.
        const PendingUndo pending = *ringFiring().commit().pendingUndo;
        const SliceConfig& s = pending.slice;
        // The action gets its own countdown only if its kind can be undone, it has a positive undo
        // time and no steps follow it. Otherwise the key coming up runs it at once.
        if (fire::undoableKind(ActionType::from(s.actionType)) && s.undoSeconds > 0 &&
            !fire::hasThenSteps(s)) {
            DebugLog::write([&] {
                return "[UNDO] '" + s.label + "' key up → its own " + logText("%g", s.undoSeconds) +
                       "s countdown starts";
            });
            // Passes on the original target, point, window and firing time, so the new window
            // still describes the action as it was first chosen.
            ringFiring().beginUndoWindow(s, pending.target, pending.point, pending.window, false,
                                         pending.firedAt);
        } else {
            DebugLog::write([&] {
                return logText("[UNDO] '%s' key up after %.0f ms → executing", s.label.c_str(),
                               (gestureNow() - pending.startedAt) * 1000);
            });
            // The window is ended before the action runs, so the undo is no longer on offer while
            // it executes.
            ringFiring().endUndoWindow(true);
            ringFiring().runPending(pending);
        }
    }
    flickKeyReleased();
}

}  // namespace kestramond
