// Root pill hover: which root pill the hand is on and what that means beyond the highlight. An
// armed tether may be re-aimed or steal another pill's own gesture; in the wedge style a slow
// outward pass through a pill drills a folder or arms the pill, an arm fill charges over 34
// points of outward travel and a folder shrinks as the hand crosses it; the precise style only
// lights the pill whose circle holds the hand.

#include <cmath>
#include <limits>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/hand/HoverState.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/FrameMeter.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/RingPorts.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingMetrics.h"
#include "KestramondCore/input/GrammarEngine.h"
#include "KestramondCore/input/RadialDirection.h"
#include "KestramondCore/layout/FolderClose.h"

namespace kestramond {

namespace {

// Compares before assigning, so a hover handler that runs on every hand move can call this freely:
// an Observed field holding the same value already is not written again.
template <class T>
void hoverRootWrite(platform::ui::Observed<T>& field, const T& value) {
    if (!(field.peek() == value)) field = value;
}

// Turns the seat's angle from degrees into radians, so a pill at 90 degrees gives about 1.571. The
// fixed slot table used here is the one hoverPrecise passes to nearestRootPill; the two must agree
// or the lit pill and its computed seat drift apart.
double hoverRootSeatRad(int index, int count, bool pair) {
    return GrammarEngine::pillAngleDeg(index, count, pair, RingMetrics::fixedSlotTable) * M_PI /
           180;
}

// Gives the seat in the same frame as move.local, so the two can be subtracted directly. One
// frameCenter serves both axes, which presumes a square frame. With frameCenter 200 and orbit 100,
// a seat at 0 degrees lies at (300, 200) and one at 90 degrees at (200, 300).
platform::Point hoverRootSeatCentre(const HoverMove& move, int index, bool pair) {
    const double a = hoverRootSeatRad(index, move.count, pair);
    return {move.frameCenter + move.orbit * std::cos(a),
            move.frameCenter + move.orbit * std::sin(a)};
}

std::string hoverRootIndex(std::optional<int> index) {
    return index ? std::to_string(*index) : std::string("nil");
}

}  // namespace

// The order of the tests decides who owns the move: a satellite highlight is dropped first, an
// empty ring ends the work, an armed root tether comes next, and only then does the selection
// style choose between wedge and precise hover.
void RingHand::hoverRootPills(const HoverMove& move) {
    KestramondModel& m = *model();
    if (m.satelliteHovered.peek()) setHovered(ArrangeSurface::satellite, std::nullopt, false);
    // With no pills there is no seat to measure, so hover, back state and a running confirm hold
    // are all cleared before any index or angle is computed from the count.
    if (move.count < 1) {
        if (m.hoveredSlice.peek()) setHovered(ArrangeSurface::root, std::nullopt, false);
        hoverRootWrite(m.isBackState, false);
        if (m.confirmingSlice.peek()) ringFiring().cancelConfirmHold();
        return;
    }
    // Only a tether on the root ring is handled here, because the armed index is then a root seat.
    // A satellite's tether falls through to normal hover, which is why hoverWedge still tests
    // stickyFlickSelection_ in several places.
    if (stickyFlickSelection_ && !m.stickyIsSatellite.peek()) {
        hoverTetherReselect(move, *stickyFlickSelection_);
        return;
    }
    if (ConfigManager::shared().config().selectionStyle == SelectionStyle::wedge)
        hoverWedge(move);
    else
        hoverPrecise(move);
}

// Collects contact, direction and pill kinds, lets GrammarEngine::armedStep choose one action, and
// carries it out. Actions that replace or end the tether return at once; whatever breaks out of
// the switch keeps the tether and puts the hover back on its pill.
void RingHand::hoverTetherReselect(const HoverMove& move, int armed) {
    KestramondModel& m = *model();
    const bool pair = m.pairLayout.peek();
    const std::vector<SliceConfig> pills = ringComposition().visibleSlices();
    // Seats are built only for indices found in both the move's count and the visible rows: a
    // count of 6 with 5 visible pills gives 5 centres, so a contact can be looked up in the kinds
    // list as well.
    const int shown = std::min(move.count, static_cast<int>(pills.size()));
    // thread_local keeps the vector's storage between moves, which saves an allocation for each
    // hand sample. The old centres are still inside on the next call, so the clear must come
    // before the fill.
    thread_local std::vector<platform::Point> centres;
    centres.clear();
    for (int i = 0; i < shown; ++i) centres.push_back(hoverRootSeatCentre(move, i, pair));
    // Outward: the hand's direction (screen samples, y turned down) against the spoke.
    bool outward = false;
    const double spoke = std::hypot(move.dx, move.dy);
    // Within one point of the centre the spoke's angle says nothing useful, so outward stays false
    // there. It also stays false while the pointer has no current direction.
    if (spoke > 1) {
        if (const std::optional<platform::Point> hand = ringPointer().currentCursorDirection())
            outward = RadialDirection::isOutward(
                RadialDirection::alignment(hand->x, -hand->y, std::atan2(move.dy, move.dx)));
    }
    const std::optional<int> contact =
        GrammarEngine::preciseContact(move.local, centres, move.pillHitR);
    thread_local std::vector<GrammarEngine::ActivationKind> kinds;
    kinds.clear();
    for (const SliceConfig& pill : pills) kinds.push_back(ringFiring().activationKind(pill));
    const GrammarEngine::ArmedStep step = GrammarEngine::armedStep(
        tether_.hasLeftOrigin, ConfigManager::shared().config().researchReselection, armed, contact,
        false, suppressReArmIndex_, true, kinds, outward);
    // The new value is stored before the action runs, since several actions return from inside the
    // switch and the next move needs this result as its input.
    tether_.hasLeftOrigin = step.hasLeftOrigin;
    // Contact is dropped while a tether is armed, so when hoverWedge takes over with the hand on a
    // pill, that pill counts as freshly entered.
    hoverRootWrite(m.hoveredPillContact, std::optional<int>());
    using Kind = GrammarEngine::ArmedAction::Kind;
    const int k = step.action.index;
    switch (step.action.kind) {
        // The old tether is cleared before the new one is armed; in the reverse order the clear
        // would fall on the new one.
        case Kind::reselect:
            DebugLog::write([&] { return "[RESELECT] tether " + std::to_string(k); });
            clearSticky();
            armTether(k);
            return;
        case Kind::steal: {
            // The index comes out of the engine's step and is checked against the rows before use.
            // An index outside them leaves the tether armed where it is.
            if (k < 0 || k >= static_cast<int>(pills.size())) break;
            const SliceConfig& pill = pills[static_cast<std::size_t>(k)];
            switch (ringFiring().activationVerb(pill)) {
                case GrammarEngine::Activation::offerToFill:
                    DebugLog::write("[RESELECT] tether → empty seat " + std::to_string(k) +
                                    " offers its ways");
                    clearSticky();
                    editModePort().offerToFillSeat(k, ArrangeSurface::root);
                    return;
                case GrammarEngine::Activation::drillFolder:
                    // Tested before clearSticky on purpose: a folder with nothing to drill into
                    // breaks out here and the tether survives, instead of being lost for a submenu
                    // that never opens.
                    if (!ringFolders().drillChildren(pill)) break;
                    DebugLog::write("[RESELECT] tether → bloom " + std::to_string(k) +
                                    " opens (fluid)");
                    clearSticky();
                    ringFolders().enterSubmenu(pill, true);
                    return;
                case GrammarEngine::Activation::pushConfirm:
                    DebugLog::write("[RESELECT] tether → confirm bloom " + std::to_string(k) +
                                    " opens (fluid)");
                    clearSticky();
                    ringFiring().tryPushConfirmSubmenu(pill, "RESELECT");
                    return;
                case GrammarEngine::Activation::abortConfirmPair:
                    DebugLog::write("[RESELECT] tether → Cancel " + std::to_string(k));
                    clearSticky();
                    // The cancel cue is given before the session is dismissed, with the seat index
                    // the hand is on.
                    ringCues().fired(RingCues::EchoKind::cancel, RingCues::EchoAt{k, false}, false);
                    session().dismiss(true, "unspecified");
                    return;
                // A plain firing pill has no gesture to steal, so touching it changes nothing and
                // the hover returns to the armed pill.
                case GrammarEngine::Activation::fire:
                    break;
            }
            break;
        }
        case Kind::originCut:
            cutTether("returned to origin pill");
            return;
        case Kind::bloomDrop:
        case Kind::none:
            break;
    }
    // The hover stays on the tether's pill.
    if (m.hoveredSlice.peek() != armed) setHovered(ArrangeSurface::root, armed, false);
}

// Works on state kept between moves. slowTransitPill_ holds the pill whose circle the hand is in;
// the first move off that circle consumes it and may drill, start an arm fill or arm. The early
// returns skip the charging and confirm steps at the end, so a step added there does not run for
// every move.
void RingHand::hoverWedge(const HoverMove& move) {
    KestramondModel& m = *model();
    const RadialConfig& config = ConfigManager::shared().config();
    const bool pair = m.pairLayout.peek();
    const double hitR2 = move.pillHitR * move.pillHitR;
    const std::optional<int> hit =
        ringFolders().rootHit(move.dx, move.dy, move.count, pair, move.hubR * move.hubR, move.orbit,
                              move.pillHitR, config.wedgeMaxReach, config.wedgeInfiniteReach);
    if (!hit) {
        // The wedge miss.
        slowTransitPill_.reset();
        // The fill is recorded both in tether_ and in the model, and either one being set is
        // enough to clear it.
        if (tether_.armFillIndex || m.armFillIndex.peek()) clearArmFill();
        if (m.folderShrinkIndex.peek()) ringFiring().clearFolderShrink();
        hoverRootWrite(m.hoveredPillContact, std::optional<int>());
        // Leaving all wedges also ends the block on a pill whose tether was cut, so it can be
        // hovered again at any distance.
        suppressReArmIndex_.reset();
        if (m.hoveredSlice.peek()) setHovered(ArrangeSurface::root, std::nullopt, false);
        hoverRootWrite(m.isBackState, false);
        if (m.confirmingSlice.peek()) ringFiring().cancelConfirmHold();
        return;
    }
    const int i = *hit;
    // A pill whose tether was just cut is not hovered again beyond arm reach.
    if (suppressReArmIndex_ && *suppressReArmIndex_ != i) suppressReArmIndex_.reset();
    // Distances are compared as squares. With armReach 120 the limit is 14400, so a hand at 130
    // (16900) loses the hover and returns before the transit and charge steps. An armReach of 0
    // switches the block off.
    if (suppressReArmIndex_ == i && !stickyFlickSelection_ && config.armReach > 0 &&
        config.armReach * config.armReach < move.d2) {
        if (m.hoveredSlice.peek()) setHovered(ArrangeSurface::root, std::nullopt, false);
        return;
    }
    if (m.hoveredSlice.peek() != i) {
        DebugLog::write([&] { return "[HOVER] WEDGE " + std::to_string(i); });
        if (session().windowOnlyMode()) FrameMeter::shared().mark("wmHover");
        setHovered(ArrangeSurface::root, i, false);
    }
    hoverRootWrite(m.isBackState, false);
    maybeFlickDrill(i);

    const double r = std::sqrt(move.d2);
    const platform::Point seat = hoverRootSeatCentre(move, i, pair);
    // The wedge hit says which pill the hand is assigned to; this squared distance says whether it
    // is inside that pill's own circle. Both are needed, because a transit ends while the same
    // wedge is still held.
    const double q2 = (move.local.x - seat.x) * (move.local.x - seat.x) +
                      (move.local.y - seat.y) * (move.local.y - seat.y);
    const std::optional<int> contact = m.hoveredPillContact.peek();
    bool onPill = false;
    bool entering = false;
    // With pillHitR 20 the limit is 400: a hand 15 from the seat (225) is on the pill, and one
    // exactly 20 away still counts. It is an entry when no contact was stored or the stored one is
    // another pill, for example contact 2 with wedge 3.
    if (!contact) {
        onPill = entering = q2 <= hitR2;
    } else if (q2 > hitR2) {
        m.hoveredPillContact = std::nullopt;
    } else {
        onPill = true;
        entering = *contact != i;
    }
    // The ring's rows are copied only when a step needs a pill's kind.
    std::optional<std::vector<SliceConfig>> shown;
    // The first call fills shown and later calls reuse it, so a returned pointer stays good until
    // this method ends. It is null when the ring has fewer visible rows than the index needs.
    const auto pillAt = [&](int k) -> const SliceConfig* {
        if (!shown) shown = ringComposition().visibleSlices();
        return k < static_cast<int>(shown->size()) ? &(*shown)[static_cast<std::size_t>(k)]
                                                   : nullptr;
    };
    if (onPill) {
        if (entering) {
            m.hoveredPillContact = std::optional<int>(i);
            if (stickyFlickSelection_ && m.armDrain.peek() != 1) m.armDrain = 1.0;
        }
        // The satellite stays open while the hand is on its own parent pill, and also while a
        // tether is armed; touching another root pill closes it.
        const std::optional<int> parent = m.satelliteParent.peek();
        if (parent && *parent != i && !stickyFlickSelection_) {
            DebugLog::write("[SATELLITE] close — root pill " + std::to_string(i) + " touched");
            ringFolders().closeSatellite(BloomClose::Reason::touchedAnotherPill,
                                         "handlePanelHoverBody(screenPoint:)");
        }
        // slowTransitPill_ still holds the previous value here, since it is only set after this
        // block. That makes the block run once per entry and not on each move inside the circle.
        if (slowTransitPill_ != i) {
            // The pill's kind is read once a transit.
            const SliceConfig* entered = pillAt(i);
            hover_.transitIsFolder = entered && ringFolders().drillChildren(*entered).has_value();
            DebugLog::write([&] {
                return logText("[TRANSIT] enter pill %d r=%.0f orbit=%.0f", i, r, move.orbit);
            });
            const std::vector<SliceConfig>& rows = m.slices.peek();
            if (awaitingFreshContactID_ && i < move.count &&
                rows[static_cast<std::size_t>(i)].id == *awaitingFreshContactID_) {
                // The match is by the pill's id and not its seat, so touching a different pill in
                // the same place does not end the wait.
                awaitingFreshContactID_.reset();
                DebugLog::write("[EDIT] fresh touch on the pill — it may fire again");
            }
        }
        slowTransitPill_ = i;
        // The folder shrinks from its inner edge (0) to its outer edge (1).
        if (!stickyFlickSelection_ && config.slowTearOff && hover_.transitIsFolder) {
            hoverRootWrite(m.folderShrinkIndex, std::optional<int>(i));
            // With orbit 100 and pillHitR 20, the inner edge at r 80 gives (-80 + 80) / 40 = 0,
            // the seat at r 100 gives 0.5 and the outer edge at r 120 gives 1. The clamp keeps
            // rounding at the edges inside that range.
            const double progress =
                std::clamp(((move.pillHitR - move.orbit) + r) / (2 * move.pillHitR), 0.0, 1.0);
            hoverRootWrite(m.folderShrinkProgress, progress);
        } else if (m.folderShrinkIndex.peek()) {
            ringFiring().clearFolderShrink();
        }
    } else if (const std::optional<int> left = slowTransitPill_) {
        // The one exit of this transit.
        const int j = *left;
        // This is about where the hand is, not where it is heading: with orbit 100, leaving at r
        // 118 counts as outward and leaving at r 82 does not. The heading is tested separately by
        // handGoesOut.
        const bool outward = move.d2 > move.orbit * move.orbit;
        slowTransitPill_.reset();
        if (m.folderShrinkIndex.peek()) ringFiring().clearFolderShrink();
        // Stepping off the pill lifts the suppression whichever way the hand left, so it comes
        // before the outward tests.
        if (hover_.suppressReDrillID) {
            hover_.suppressReDrillID.reset();
            DebugLog::write("[SATELLITE] re-drill suppression lifted — stepped off pill " +
                            std::to_string(j) + " (outward=" + (outward ? "true" : "false") + ")");
        }
        DebugLog::write([&] {
            return logText("[TRANSIT] exit pill %d outward=%s held=%d r=%.0f", j,
                           outward ? "true" : "false", i, r);
        });
        const bool out = handGoesOut(hoverRootSeatRad(j, move.count, pair));
        // Null unless the hand left outward and still sits in the same pill's wedge. Leaving pill
        // 2 into wedge 3 therefore neither drills nor arms anything.
        const SliceConfig* exited = j == i && outward && config.slowTearOff ? pillAt(i) : nullptr;
        if (exited) {
            const SliceConfig& pill = *exited;
            const GrammarEngine::Activation verb = ringFiring().activationVerb(pill);
            if (verb == GrammarEngine::Activation::pushConfirm) {
                // A confirm pill waits for its own gesture.
            } else if (verb == GrammarEngine::Activation::drillFolder &&
                       ringFolders().drillChildren(pill)) {
                // A hand can leave the circle by its side while already past the orbit. With orbit
                // 100 and pillHitR 20 the far edge is 118: leaving at r 112 is a side exit,
                // leaving at r 121 opens the folder.
                const double far = move.orbit + 0.9 * move.pillHitR;
                if (!out) {
                    DebugLog::write("[TRANSIT] sideways exit off folder " + std::to_string(i));
                    return;
                }
                if (move.d2 <= far * far) {
                    DebugLog::write([&] {
                        return logText(
                            "[TRANSIT] exit off folder %d at r=%.0f < far edge %.0f — "
                            "side exit, no drill",
                            i, r, far);
                    });
                    return;
                }
                drillFolder(pill, "slow pass-through");
            } else if (!ringFiring().mayArm(pill, i)) {
                DebugLog::write("[ARM-FILL] pill " + std::to_string(i) +
                                " not armable — no charge");
            } else if (!out) {
                DebugLog::write("[ARM-FILL] sideways exit off pill " + std::to_string(i));
            } else if (config.armFillEnabled) {
                // The radius at the exit becomes the zero point of the charge. The charging step
                // below runs in this same call with the same r, so both fields must be set before
                // it.
                tether_.armFillIndex = i;
                tether_.armFillStartR = r;
                m.armFillIndex = std::optional<int>(i);
                m.armFillIsSatellite = false;
                m.armFillProgress = 0.0;
                DebugLog::write(
                    [&] { return logText("[ARM-FILL] begin pill %d at r=%.0f", i, r); });
            } else {
                // Without the fill there is no charge to wait for, and the exit itself arms the
                // pill.
                armTether(i);
            }
        }
    }
    // The arm fill charges while the wedge stays on its pill.
    if (tether_.armFillIndex && !m.armFillIsSatellite.peek()) {
        // Copied out because clearArmFill may run before the index is last needed. A fill marked
        // as the satellite's is left alone here.
        const int k = *tether_.armFillIndex;
        const ArmFill charge = armFillCharge(r);
        if (i == k && !charge.cancelled) {
            hoverRootWrite(m.armFillProgress, charge.progress);
            if (charge.progress >= 1) {
                clearArmFill();
                // The heading is tested a second time because the hand may have turned since the
                // exit that began the charge. The fill is spent either way.
                if (handGoesOut(hoverRootSeatRad(i, move.count, pair)))
                    armTether(i);
                else
                    DebugLog::write("[ARM-FILL] pill " + std::to_string(i) +
                                    " charge landed going sideways — no arm");
            }
        } else {
            DebugLog::write([&] {
                return logText("[ARM-FILL] cancel (wedge %d, charging %d, r=%.0f)", i, k, r);
            });
            clearArmFill();
        }
    }
    // Needs only the wedge, not the circle, so a confirm hold goes on while the hand is anywhere
    // in its pill's wedge.
    hoverHoldToConfirm(i);
}

// Finds the nearest pill and then asks whether the hand is inside its circle. There is no transit,
// folder shrink or arm fill in this style.
void RingHand::hoverPrecise(const HoverMove& move) {
    KestramondModel& m = *model();
    const auto nearest = GrammarEngine::nearestRootPill(
        move.dx, move.dy, move.count, m.pairLayout.peek(), move.orbit, RingMetrics::fixedSlotTable);
    // No nearest pill becomes the largest double, which always fails the circle test below. This
    // is what lets nearest be dereferenced after that return without a further check.
    const double q2 = nearest ? nearest->d2 : std::numeric_limits<double>::max();
    if (q2 > move.pillHitR * move.pillHitR) {
        // The dead zone between pills.
        if (const std::optional<int> was = m.hoveredSlice.peek()) {
            DebugLog::write([&] {
                return logText(
                    "[HOVER] dead-zone — clearing hovered (was %d) hubD=%.0f "
                    "bestPillD=%.0f",
                    *was, std::sqrt(move.d2), std::sqrt(q2));
            });
            setHovered(ArrangeSurface::root, std::nullopt, false);
        }
        hoverRootWrite(m.isBackState, false);
        if (m.confirmingSlice.peek()) ringFiring().cancelConfirmHold();
        return;
    }
    const int i = nearest->index;
    if (m.hoveredSlice.peek() != i) {
        // Logged before setHovered, because the message reports the index that is about to be
        // replaced.
        DebugLog::write([&] {
            return "[HOVER] PILL " + std::to_string(i) + " — setting hovered (was " +
                   hoverRootIndex(m.hoveredSlice.peek()) + ")";
        });
        if (session().windowOnlyMode()) FrameMeter::shared().mark("wmHover");
        setHovered(ArrangeSurface::root, i, false);
    }
    hoverRootWrite(m.hoveredPillContact, std::optional<int>(i));
    hoverRootWrite(m.isBackState, false);
    hoverHoldToConfirm(i);
}

// Called again for each move on a pill, so it must start, keep or cancel the hold from the present
// state alone. Any condition that fails falls through to the cancel at the end.
void RingHand::hoverHoldToConfirm(int index) {
    KestramondModel& m = *model();
    const std::vector<SliceConfig>& rows = m.slices.peek();
    if (session().isTriggerActivelyHeld() && index < static_cast<int>(rows.size())) {
        // Fetched only once the trigger is known to be held. The index is checked against this
        // list as well, since it may differ in length from the model's rows.
        const std::vector<SliceConfig> pills = ringComposition().visibleSlices();
        if (index < static_cast<int>(pills.size())) {
            const SliceConfig& pill = pills[static_cast<std::size_t>(index)];
            if (ringFiring().confirmStyle(pill) == ConfirmStyle::hold &&
                ringFiring().activationVerb(pill) == GrammarEngine::Activation::pushConfirm) {
                // Starting only on a change of index keeps a running hold from beginning again
                // with each hand move; the return then skips the cancel.
                if (m.confirmingSlice.peek() != index) ringFiring().startConfirmHold(index);
                return;
            }
        }
    }
    if (m.confirmingSlice.peek()) ringFiring().cancelConfirmHold();
}

}  // namespace kestramond
