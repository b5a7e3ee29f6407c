// Spring-loaded folders: a pill held over a root folder in folder mode for the dwell springs the
// folder open and rides the hand into it; held over the main hub while a folder is open it springs
// back out. A full folder refuses and stays blocked until the hand leaves it. Every move of a carry
// marks the spot the pill would take and moves its ghost.

#include <algorithm>

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/ArrangeSessionState.h"
#include "Kestramond/arrange/ArrangeSurfaceSpec.h"
#include "Kestramond/arrange/ArrangeText.h"
#include "Kestramond/arrange/carry/RingCarry.h"
#include "Kestramond/arrange/carry/SpringCarryState.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/feel/Haptics.h"
#include "Kestramond/library/panel/PillLibraryPanel.h"
#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/session/ArrangeDragState.h"
#include "Kestramond/session/RingClock.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/model/ActionType.h"
#include "Platform/runtime/Clock.h"
#include "Platform/ui/Animation.h"

namespace kestramond {

namespace {

// The charging run's key on the frame clock: armSpring starts the run under it and cancelSpring
// stops it by the same name.
constexpr const char* kSpringRun = "folderSpring";
// Share of the pill size within which the hand counts as over a folder in folder mode: a pill size
// of 60 gives a reach of 51.
constexpr double kSpringReach = 0.85;
// The hub's circle reaches this far past its drawn edge.
constexpr double kSpringHubSlack = 6;
constexpr double kSpringProbeGap = 0.2;

// The clock behind both an arm's start and its charge; mixing in another clock would make the
// dwell fraction meaningless.
double springNow() {
    return platform::Clock::shared().mediaTime();
}

}  // namespace

// For log lines only. The label is looked up at the time of the call, so a seat without a pill
// reads as "?"; fireSpring therefore takes the name before it changes the rings.
std::string RingCarry::springTargetName(const FolderSpring::Target& target) const {
    if (target.kind == FolderSpring::Target::Kind::hub) return "the centre hub";
    const std::optional<SliceConfig> pill = arrangeDrag().rootRowSlice(target.seat);
    return "folder '" + (pill ? pill->label : std::string("?")) + "' (seat " +
           std::to_string(target.seat) + ")";
}

// Turns the arrange drag's own hover decision into a spring target. On the satellite surface only
// the main hub can be one; elsewhere it is the folder the pill would drop into.
std::optional<FolderSpring::Target> RingCarry::springFollow(const SatHover::Decision& decision,
                                                            ArrangeSurface surface,
                                                            platform::Point hand) {
    springCarry_.springHand = hand;
    std::optional<FolderSpring::Target> target;
    if (surface == ArrangeSurface::satellite) {
        target = springHubTarget(hand);
    } else if (decision.op.kind == SatHover::Op::Kind::intoFolder) {
        target = FolderSpring::Target::folder(decision.op.to);
    } else if (decision.refusal && *decision.refusal == SatHover::folderFullRefusal &&
               decision.seat && decision.seat->kind == SatHover::Seat::Kind::petal) {
        // A folder that refuses the drop as full is armed all the same: the refusal is felt in
        // fireSpring, after the dwell.
        target = FolderSpring::Target::folder(decision.seat->row);
    }
    // Called with none as well, since that is what disarms the spring and lifts a block.
    armSpring(target);
    // The target as found, before armSpring's filtering: a blocked one is still returned although
    // nothing charges.
    return target;
}

// Besides its answer this leaves springHubHeld behind, which armSpring reads for the hub hint, so
// it has to run before armSpring in the same move.
std::optional<FolderSpring::Target> RingCarry::springHubTarget(platform::Point at) {
    if (!model()) return std::nullopt;
    const bool folderOpen = model()->satelliteParent.peek().has_value();
    std::vector<FolderSpring::Hub> hubs;
    // A hub size of 80 gives a radius of 40 + 6 = 46. Without a centre the list stays empty and
    // the probe below prints "-/-".
    if (const std::optional<platform::Point> centre =
            arrangeMode().arrangeSpec(ArrangeSurface::root).centrePoint())
        hubs.push_back(
            {*centre, ConfigManager::shared().config().appearance.hubSize * 0.5 + kSpringHubSlack});
    const bool held = FolderSpring::hubHeld(at, folderOpen, hubs).has_value();
    springCarry_.springHubHeld = held;
    const double now = springNow();
    if (AppPaths::isDevBuild() && folderOpen &&
        now - springCarry_.springHandProbeAt > kSpringProbeGap &&
        DebugLog::probeChannels().contains("SPRING")) {
        springCarry_.springHandProbeAt = now;
        const std::string measure =
            hubs.empty() ? std::string("-/-")
                         : logText("%.0f/%.0f", at.distance(hubs[0].centre), hubs[0].radius);
        DebugLog::write(logText("[SPRINGHAND] hand=(%d,%d) main hub d/r=%s → %s", int(at.x),
                                int(at.y), measure.c_str(), held ? "the way out" : "nothing"));
    }
    if (!held) return std::nullopt;
    return FolderSpring::Target::hub();
}

// Answers only while no folder is open. Outside folder mode the reach is 0, so any distance above
// 0 finds nothing.
std::optional<RingCarry::FolderUnderHand> RingCarry::carriedOverFolder(platform::Point at) {
    if (model() && model()->satelliteParent.peek()) return std::nullopt;
    const ArrangeDrag::DropTargets targets =
        arrangeDrag().arrangeDropTargets(ArrangeSurface::root, at, false);
    if (!targets.main) return std::nullopt;
    const bool folderMode = model() && model()->arrangeFolderMode.peek();
    const double reach =
        folderMode ? kSpringReach * ConfigManager::shared().config().appearance.pillSize : 0;
    if (targets.main->d > reach) return std::nullopt;
    const std::optional<SliceConfig> pill = arrangeDrag().rootRowSlice(targets.main->ord);
    if (!pill || ActionType::from(pill->actionType) != ActionType::submenu) return std::nullopt;
    // Stays false until a pill has been lifted, because only springMove says what has to fit. A
    // folder without a child list counts as empty.
    bool full = false;
    if (const std::optional<SpringMove>& move = springCarry_.springMove)
        full = !CarryFit::firstFree(pill->children.value_or(std::vector<SliceConfig>{}),
                                    CarryFit::folderSeats, move->slice);
    return FolderUnderHand{targets.main->ord, full};
}

// Brings the spring in line with the target wanted now. An unchanged target keeps its arm and
// start time, so small moves over one folder do not restart the dwell.
void RingCarry::armSpring(const std::optional<FolderSpring::Target>& wanted) {
    std::optional<FolderSpring::Target> target = wanted;
    if (!model() || !model()->arrangeFolderMode.peek()) {
        springCarry_.springBlocked.reset();
        target.reset();
    }
    // With seat 3 blocked, wanting seat 3 again arms nothing; wanting seat 4 lifts the block and
    // arms 4 in this same call. Wanting nothing lifts it too, so a later return to seat 3 charges
    // afresh.
    if (springCarry_.springBlocked) {
        if (target && *target == *springCarry_.springBlocked)
            target.reset();
        else
            springCarry_.springBlocked.reset();
    }
    std::optional<KestramondModel::SpringHubHint> hint;
    if (!target) {
        cancelSpring("the hand left the hub");
    } else {
        // The hub hint needs the last hub check to have held; a folder gets its hint only once a
        // pill is carried.
        if (target->kind == FolderSpring::Target::Kind::hub) {
            if (springCarry_.springHubHeld) hint = KestramondModel::SpringHubHint::mainHub();
        } else if (springCarry_.springMove) {
            hint = KestramondModel::SpringHubHint::folder(target->seat);
        }
        if (!springCarry_.springArm || !(springCarry_.springArm->target == *target)) {
            // The old arm goes first: this stops the run registered under the shared name and
            // undoes the former folder's shrink before the new one starts.
            cancelSpring("another hub");
            const FolderSpring::Arm arm{*target, springNow()};
            springCarry_.springArm = arm;
            DebugLog::write("[SPRING] armed " + springTargetName(*target));
            std::weak_ptr<bool> alive = weakSelf();
            // The run can outlive this object, so the weak pointer is tested before any member is
            // touched. Comparing the whole arm, start time included, ends a run whose target has
            // since been armed anew.
            ringClock().runOnFrameClock(kSpringRun, false, [this, alive, arm](double) {
                if (alive.expired() || !springCarry_.springArm || !(*springCarry_.springArm == arm))
                    return false;
                // Grows linearly from 0 to 1: half the dwell gives 0.5. The full charge is still
                // drawn by springSwell before the spring fires.
                const double charge =
                    std::clamp((springNow() - arm.since) / FolderSpring::dwell, 0.0, 1.0);
                springSwell(arm.target, charge);
                if (charge < 1) return true;
                fireSpring();
                return false;
            });
        }
    }
    if (!model()) return;
    KestramondModel& m = *model();
    const std::optional<KestramondModel::SpringHubHint> shown =
        m.springHold.peek() ? std::optional(m.springHold.peek()->hint) : std::nullopt;
    // Written only when the hint changes, because a new hold starts at charge 0 and would wipe the
    // progress springSwell has put there. It comes after cancelSpring, which clears the hold.
    if (hint != shown)
        m.springHold = hint ? std::optional(KestramondModel::SpringHold{*hint, 0}) : std::nullopt;
}

// Shows one step of the charge: on the hub hint, if one is up, and for a folder target also as the
// shrinking of its pill.
void RingCarry::springSwell(const FolderSpring::Target& target, double charge) {
    if (!model()) return;
    KestramondModel& m = *model();
    if (m.springHold.peek() && m.springHold.peek()->t != charge) {
        KestramondModel::SpringHold hold = *m.springHold.peek();
        hold.t = charge;
        m.springHold = hold;
    }
    if (target.kind != FolderSpring::Target::Kind::folder) return;
    const std::optional<SliceConfig> pill = arrangeDrag().rootRowSlice(target.seat);
    if (!pill) return;
    const std::vector<SliceConfig>& rows = m.slices.peek();
    // The seat is not taken as an index into the shown rows; the row is found by the pill's id,
    // and without a match nothing shrinks.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].id != pill->id) continue;
        writeChanged(m.folderShrinkIndex, static_cast<int>(i));
        writeChanged(m.folderShrinkProgress, charge);
        return;
    }
}

// Does nothing without an arm, so it may be called on every move. It leaves the block and the
// carried pill alone; endSpringForSession clears those.
void RingCarry::cancelSpring(const std::string& why) {
    if (!springCarry_.springArm) return;
    springCarry_.springArm.reset();
    ringClock().stopFrameRun(kSpringRun);
    if (KestramondModel* m = model().get()) {
        if (m->springHold.peek()) m->springHold = std::nullopt;
        if (m->folderShrinkIndex.peek()) {
            m->folderShrinkIndex = std::nullopt;
            m->folderShrinkProgress = 0.0;
        }
    }
    DebugLog::write("[SPRING] disarmed — " + why);
}

// Runs when the dwell is full, either with the pill still in the arrange drag (first spring) or
// already in springMove (later ones). Refusal is settled before the pill is taken, so a full
// folder leaves the drag as it was.
void RingCarry::fireSpring() {
    if (!springCarry_.springArm) return;
    const FolderSpring::Target target = springCarry_.springArm->target;
    const std::string name = springTargetName(target);
    const std::optional<SliceConfig> folder = target.kind == FolderSpring::Target::Kind::folder
                                                  ? arrangeDrag().rootRowSlice(target.seat)
                                                  : std::nullopt;
    const bool isFolder = folder && ActionType::from(folder->actionType) == ActionType::submenu;
    if (isFolder) {
        // Only looks at the held pill; takeHeldForSpring, which ends the drag, waits until the fit
        // is known.
        std::optional<SliceConfig> mover;
        if (springCarry_.springMove)
            mover = springCarry_.springMove->slice;
        else if (std::optional<HeldCarry> held = heldCarryForSpring())
            mover = held->move.slice;
        if (mover && !CarryFit::firstFree(folder->children.value_or(std::vector<SliceConfig>{}),
                                          CarryFit::folderSeats, *mover)) {
            cancelSpring("the folder is full — refused");
            // Without the block the next move would arm the same full folder again and refuse it
            // after every dwell.
            springCarry_.springBlocked = target;
            ringCues().setLastNavFeedbackAt(platform::Clock::shared().uptime());
            Haptics::feel(HapticFeel::cancel);
            DebugLog::write("[SPRING] " + name + " is full — refused, nothing opens");
            return;
        }
    }
    cancelSpring("sprang");
    std::optional<SpringMove> move = springCarry_.springMove;
    if (!move) move = takeHeldForSpring();
    if (!move) {
        DebugLog::write("[SPRING] refused — nothing in the hand to carry");
        return;
    }
    springCarry_.springMove = move;
    // The frame clock brings no pointer position, so the last point the spring logic saw stands in
    // for the hand.
    const platform::Point hand = springCarry_.springHand;
    ghostFollows(move->slice, hand, std::nullopt);
    if (target.kind == FolderSpring::Target::Kind::hub) {
        if (!model() || !model()->satelliteParent.peek()) {
            endSpringForSession("no folder to leave");
            return;
        }
        arrangeMode().arrangeStepOutOfFolder("the spring", ArrangeHand::stays);
    } else if (!isFolder ||
               !arrangeMode().openFolderInArrange(*folder, ArrangeHand::stays, "the spring")) {
        // The pill has already left the drag here, so the carry must be ended and the stored rings
        // shown again.
        endSpringForSession("the folder did not open");
        return;
    }
    showCarriedGone();
    // Blocks whatever now lies under the unmoved hand. If the opened folder leaves the hand on the
    // main hub, the hub would otherwise charge at once and spring straight back out. It must be
    // set before updateSpringMove, which arms.
    std::optional<FolderSpring::Target> under = springHubTarget(hand);
    if (!under)
        if (const std::optional<FolderUnderHand> over = carriedOverFolder(hand))
            under = FolderSpring::Target::folder(over->seat);
    springCarry_.springBlocked = under;
    updateSpringMove(hand);
    DebugLog::write("[SPRING] " + name + " sprang — '" + move->slice.label +
                    "' rides the hand (take " + ArrangeText::take(move->take) + ")");
}

void RingCarry::updateSpringMove(platform::Point at) {
    if (!springCarry_.springMove || !model()) return;
    const SpringMove move = *springCarry_.springMove;
    KestramondModel& m = *model();
    springCarry_.springHand = at;
    const std::optional<CarryTarget> target = carryTarget(move, at);
    const std::optional<FolderUnderHand> over = carriedOverFolder(at);
    // A full folder's note wins. The refusal text appears only when a spot is near but the pill
    // does not fit it; away from every spot there is no note.
    std::optional<std::string> note;
    if (over && over->full)
        note = std::string(CarryFit::folderFullText);
    else if (!target && carrySpot(at))
        note = std::string(CarryFit::refusalText(move.slice));
    ghostFollows(move.slice, at, note);
    const bool couple = CarryFit::isCouple(move.slice);
    // At most one of the four is set. A couple marks the main seat even when the spot is on the
    // shelf: row 4 on the root gives slot 4 and no shelf.
    std::optional<int> slot, shelf, petal, petalShelf;
    if (target) {
        const int n = target->spot.row;
        const bool main = target->spot.kind == CarryFit::Spot::Kind::main;
        if (target->dest.kind == CarryDest::Kind::root) {
            if (main || couple)
                slot = n;
            else
                shelf = n;
        } else {
            if (main || couple)
                petal = n;
            else
                petalShelf = n;
        }
    }
    // The empty marks are written too, which clears the one left on the previous spot.
    platform::ui::withTransaction({std::nullopt, true}, [&] {
        writeChanged(m.chipTargetSlot, slot);
        writeChanged(m.chipTargetShelf, shelf);
        writeChanged(m.chipTargetPetal, petal);
        writeChanged(m.chipTargetPetalShelf, petalShelf);
        writeChanged(m.chipTargetPill, std::nullopt);
    });
    // The hub goes before a folder, as in fireSpring, and arming comes last because it reads
    // springHubHeld.
    std::optional<FolderSpring::Target> next = springHubTarget(at);
    if (!next && over) next = FolderSpring::Target::folder(over->seat);
    armSpring(next);
}

// Arm and block are cleared even with an empty hand; the ghost, drag state and rings are touched
// only if a pill was carried. Without stored root pills the rings stay as shown.
void RingCarry::endSpringForSession(const std::string& why) {
    cancelSpring(why);
    springCarry_.springBlocked.reset();
    if (!springCarry_.springMove) return;
    springCarry_.springMove.reset();
    PillLibraryPanel::shared().hideGhost();
    arrangeDrag().clearLibraryDragState();
    if (std::optional<std::vector<SliceConfig>> pills = storedRootPills())
        showRings(*pills, "back on the store");
    DebugLog::write("[SPRING] the pill in the hand is let go — " + why + "; nothing moved");
}

}  // namespace kestramond
