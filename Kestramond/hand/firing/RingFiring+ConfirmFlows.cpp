// Confirm flows: a guarded pill asks first, as a Confirm/Cancel folder opened on it or as two
// flanks beside it. The flanks spring out, fire the pill on the confirm flank, or slide back along
// the folder-close curve; clearing them resets every piece at once.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/overlays/BackdropWindow.h"
#include "Kestramond/session/RingClock.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/AnimSpeed.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/cues/SoundCue.h"
#include "KestramondCore/layout/FolderClose.h"
#include "KestramondCore/model/ActionType.h"
#include "Platform/runtime/Clock.h"
#include "Platform/ui/ControlTypes.h"

namespace kestramond {

namespace {

// Starting and stopping the slide go by this name, so the calls have to share it or a stop would
// miss the run.
constexpr const char* kConfirmFlowsRetractRun = "confirmRetract";

bool confirmFlowsIsWindowPill(const SliceConfig& pill) {
    return ActionType::from(pill.actionType) == ActionType::focusWindow;
}

}  // namespace

// The child carries the guarded pill's action under a fresh id, so a lookup by the original's id
// does not find it. The synthetic mark tells it from a pill the user configured.
SliceConfig RingFiring::makeConfirmChild(const SliceConfig& slice) {
    SliceConfig child;
    child.id = platform::Uuid::random();
    child.label = "";
    child.icon = "checkmark";
    child.tint = "#34C759";
    child.copyAction(slice);
    child.hideLabel = true;
    child.isSyntheticConfirm = true;
    return child;
}

std::vector<SliceConfig> RingFiring::makeConfirmCancelChildren(const SliceConfig& slice) {
    SliceConfig cancel;
    cancel.id = platform::Uuid::random();
    cancel.label = "";
    cancel.icon = "xmark";
    cancel.tint = "#FF3B30";
    cancel.actionType = "cancelConfirm";
    cancel.hideLabel = true;
    cancel.isSyntheticConfirm = true;
    // Order matters to whatever addresses the children by index: cancel is 0 and confirm is 1.
    return {cancel, makeConfirmChild(slice)};
}

// True means the activation has been used up here, by flanks, by a folder or by closing a bloom,
// and the caller must not fire the pill as well. False leaves the pill to the caller.
bool RingFiring::tryPushConfirmSubmenu(const SliceConfig& slice, const std::string& source) {
    const ConfirmStyle style = confirmStyle(slice);
    // A direction key can deliver neither a click nor a hard press, so a pill that demands one
    // asks for confirmation when fired that way, even without requireConfirm.
    if (!slice.requireConfirm &&
        !(ringHand().directionKeyFiring() && (slice.clickOnly || slice.hardPress)))
        return false;
    // The hold style asks through its own ring, so no folder or flanks are opened for it.
    if (style == ConfirmStyle::hold) return false;
    // A guarded root pill beside an open bloom only closes the bloom.
    if (model() && model()->satelliteParent.peek()) {
        const std::vector<SliceConfig> rows = ringComposition().resolvedSlices(false);
        const auto found = std::find_if(rows.begin(), rows.end(),
                                        [&](const SliceConfig& r) { return r.id == slice.id; });
        // With a bloom open on pill 2, root pill 5 only closes it. Pill 2 itself, and a petal that
        // is not among the root rows, go on to the question.
        if (found != rows.end() &&
            static_cast<int>(found - rows.begin()) != *model()->satelliteParent.peek()) {
            ringFolders().closeSatellite(BloomClose::Reason::confirmRing,
                                         "tryPushConfirmSubmenu(for:source:)");
            return true;
        }
    }
    // A hold still charging is dropped before the other kind of question opens, so that two
    // confirmations do not run side by side.
    cancelConfirmHold();
    if (style == ConfirmStyle::inline_) {
        enterInlineConfirm(slice, source);
        return true;
    }
    // The children replace those of a copy, so the pill passed in keeps its own.
    SliceConfig folder = slice;
    folder.children = makeConfirmCancelChildren(slice);
    DebugLog::write("[CONFIRM-" + source +
                    "] requireConfirm + style=submenu → push Confirm/Cancel for '" + slice.label +
                    "'");
    ringFolders().enterSubmenu(folder, source == "FLICK" || source == "PASS");
    return true;
}

// Works in a fixed order: stop what an earlier confirmation left moving, store the waiting pill,
// set hover and backdrop, then start the pull from 0 to 1. Without a model it does nothing.
void RingFiring::enterInlineConfirm(const SliceConfig& slice, const std::string& source) {
    if (!model()) return;
    // The flanks may open for a pill's second action, whose id the host row does not have itself,
    // so a row also matches through its alternative.
    const auto named = [&slice](const SliceConfig& row) {
        return row.id == slice.id || (row.altActionBox && !row.altActionBox->empty() &&
                                      row.altActionBox->front().id == slice.id);
    };
    const std::vector<SliceConfig>& petals = model()->satelliteSlices.peek();
    // A petal needs both an open bloom and its id among the petals; this decides which row list is
    // searched for the host.
    const bool isPetal = model()->satelliteParent.peek() &&
                         std::any_of(petals.begin(), petals.end(),
                                     [&](const SliceConfig& p) { return p.id == slice.id; });
    // An earlier pull or retract has to stop first. A retract left running would reach home later
    // and clear the state set below.
    if (ringClock().springs().confirmPull) ringClock().springs().confirmPull->live = false;
    ringClock().stopFrameRun(kConfirmFlowsRetractRun);
    confirmRetracting_ = false;
    confirmFlow_.flankSlice = slice;
    const std::vector<SliceConfig>& hostRows = isPetal ? petals : model()->slices.peek();
    const auto host = std::find_if(hostRows.begin(), hostRows.end(), named);
    // Without a host row the first half counts as true, and the pill's own substituted mark
    // decides alone.
    const bool showsAlt =
        (host != hostRows.end() ? host->ownsAltInRow() : true) && slice.isAltSubstituted;
    if (model()->firedShowsAlternate.peek() != showsAlt) model()->firedShowsAlternate = showsAlt;
    if (model()->confirmFlankPillID.peek() != slice.id) model()->confirmFlankPillID = slice.id;
    // The first move along the spoke must not be measured against the place the hand had at an
    // earlier confirmation.
    confirmFlow_.prevAlong.reset();
    // Puts the hover on the waiting pill's own surface and index; without an anchor the hover
    // stays where it was.
    if (const std::optional<RingHand::SeatAnchor> anchor = ringHand().confirmingPillAnchor())
        ringHand().setHovered(anchor->satellite ? ArrangeSurface::satellite : ArrangeSurface::root,
                              anchor->index, false);
    session().backdropWindow().ringRadius = ringGeometry().currentRingRadius();
    ringFolders().refreshBackdropSpots();
    if (model()->confirmFlankIsPetal.peek() != isPetal) model()->confirmFlankIsPetal = isPetal;
    if (model()->confirmFlankHover.peek()) model()->confirmFlankHover = std::nullopt;
    if (session().hotkeyManager()) session().hotkeyManager()->confirmActive = true;
    confirmFlow_.openTime = platform::Clock::shared().uptime();
    if (model()->confirmPullT.peek() != 0) model()->confirmPullT = 0.0;
    startConfirmPull(1, nullptr);
    // The question is not the commit. If this stayed true, the later Yes would end as inert at the
    // second step of fireResolvedSlice.
    sessionCommitted_ = false;
    ringCues().hapticNavigation(true, HapticFeel::navigate, SoundCue::nav, false,
                                "enterInlineConfirm(for:source:)");
    DebugLog::write("[CONFIRM-" + source + "] inline flank for '" + slice.label +
                    "' petal=" + (isPetal ? "true" : "false"));
    ringFolders().presentWindowCard(slice, isPetal, false, std::nullopt);
}

// Any flank but the confirming one, and no flank at all, takes the way back. The confirming one
// ends the wait and hands the saved pill to fireResolvedSlice.
void RingFiring::commitConfirmFlank(std::optional<int> flank) {
    // Copied first, because both the retract and the commit empty the stored pill.
    const std::optional<SliceConfig> saved = confirmFlow_.flankSlice;
    if (flank != GrammarEngine::InlineConfirm::confirmIndex) {
        DebugLog::write("[CONFIRM] inline → back to the menu (retract)");
        retractInlineConfirm();
        return;
    }
    DebugLog::write("[CONFIRM] inline → CONFIRM '" + (saved ? saved->label : std::string()) + "'");
    // Read before the waiting pill is cleared below; the echo needs its seat afterwards.
    const std::optional<RingHand::SeatAnchor> anchor = ringHand().confirmingPillAnchor();
    if (session().hotkeyManager()) session().hotkeyManager()->confirmActive = false;
    confirmFlow_.flankSlice.reset();
    if (saved && confirmFlowsIsWindowPill(*saved)) {
        if (session().revealHeld())
            DebugLog::write("[WINPICK] fired unseen \"" + saved->label + "\"");
        ringFolders().hideWindowCard("fired");
    }
    // The wait has been ended by now, but without a saved pill there is nothing to fire.
    if (!saved) return;
    // The flanks stay drawn under the fire echo until its pulse ends.
    std::optional<RingCues::EchoAt> echo;
    if (anchor) echo = RingCues::EchoAt{anchor->index, anchor->satellite};
    // The two true arguments are viaClick and viaYes: Yes skips the press and click gates, and the
    // click tells a window picker that the hand chose deliberately.
    fireResolvedSlice(*saved, false, true, true, echo, false, false);
}

// The waiting pill is emptied at once, so confirmIsWaiting() turns false while the flanks are
// still sliding. Their pill id stays in the model until they are home. A second call during the
// slide returns early and does not restart it.
void RingFiring::retractInlineConfirm() {
    if (!model() || !model()->confirmFlankPillID.peek() || confirmRetracting_) return;
    confirmRetracting_ = true;
    confirmFlow_.flankSlice.reset();
    if (model()->confirmFlankHover.peek()) model()->confirmFlankHover = std::nullopt;
    if (session().hotkeyManager()) session().hotkeyManager()->confirmActive = false;
    ringFolders().folderCloseHaptic();
    // A retract during the pull-out retraces the close curve from where the flanks are.
    std::optional<double> pulling;
    // The spring's running time has to be read before the spring is switched off below; with no
    // spring it stays empty.
    if (ringClock().springs().confirmPull)
        pulling = ringClock().springs().confirmPull->runningFor();
    double elapsed = FolderClose::startElapsed(pulling);
    if (ringClock().springs().confirmPull) ringClock().springs().confirmPull->live = false;
    std::weak_ptr<bool> alive = weakSelf();
    // The step returns true to get another frame and false to end. `elapsed` lives in the closure
    // and grows with the animation speed: a frame of 0.016 s at factor 2 adds 0.032.
    ringClock().runOnFrameClock(kConfirmFlowsRetractRun, false,
                                [this, alive, elapsed](double dt) mutable {
                                    if (alive.expired() || !model()) return false;
                                    elapsed += dt * AnimSpeed::factor();
                                    const double reach = FolderClose::reachElapsed(elapsed);
                                    if (model()->confirmPullT.peek() != reach)
                                        model()->confirmPullT = reach;
                                    // Once home, the pull is set to exactly 0 and the state is
                                    // cleared. Only then is the window card handed back to the
                                    // hover, because clearing may hide the card.
                                    if (!FolderClose::isHome(elapsed)) return true;
                                    model()->confirmPullT = 0.0;
                                    clearInlineConfirmState();
                                    ringFolders().windowCardFollowsHover();
                                    return false;
                                });
}

// Ends the confirmation without a slide. Both tests are needed: during a retract the stored pill
// is already gone, but the pill id in the model still marks flanks on screen.
void RingFiring::exitInlineConfirm() {
    if (confirmFlow_.flankSlice || (model() && model()->confirmFlankPillID.peek()))
        clearInlineConfirmState();
}

// The common end of the retract and the immediate exit. Most fields are compared before they are
// written, so a call with nothing left to clear leaves those model values untouched.
void RingFiring::clearInlineConfirmState() {
    ringClock().stopFrameRun(kConfirmFlowsRetractRun);
    // A card that the hover brought up does not belong to the confirmation and stays.
    if (!ringFolders().windowCard().byHover) ringFolders().hideWindowCard("confirm cleared");
    confirmRetracting_ = false;
    confirmFlow_.flankSlice.reset();
    confirmFlow_.prevAlong.reset();
    if (model()) {
        if (model()->confirmFlankPillID.peek()) model()->confirmFlankPillID = std::nullopt;
        // While a fired pill is still shown, its echo needs to know which face to draw, so the
        // value is kept until no pill is firing.
        if (!model()->firedPill.peek() && model()->firedShowsAlternate.peek())
            model()->firedShowsAlternate = std::nullopt;
    }
    // Read after the flank pill is cleared above, so the backdrop gets the radius of a ring
    // without flanks.
    session().backdropWindow().ringRadius = ringGeometry().currentRingRadius();
    ringFolders().refreshBackdropSpots();
    if (model()) {
        if (model()->confirmFlankIsPetal.peek()) model()->confirmFlankIsPetal = false;
        if (model()->confirmFlankHover.peek()) model()->confirmFlankHover = std::nullopt;
    }
    // The spring is switched off before the pull is zeroed, so that it does not write a new value
    // over the 0.
    if (ringClock().springs().confirmPull) ringClock().springs().confirmPull->live = false;
    if (model() && model()->confirmPullT.peek() != 0) model()->confirmPullT = 0.0;
    if (session().hotkeyManager()) session().hotkeyManager()->confirmActive = false;
}

// A direction key against the spoke from the ring's (or bloom's) centre to the waiting pill:
// slot 0 points up and the slots run clockwise in steps of 45 degrees.
GrammarEngine::InlineConfirm::KeyVerdict RingFiring::confirmKeyVerdict(int slot) {
    using IC = GrammarEngine::InlineConfirm;
    if (!model()) return IC::KeyVerdict::ignore;
    // Both points are needed to form the spoke; if either is missing, the key is ignored.
    const std::optional<platform::Point> origin =
        ringHand().spokeOriginScreen(model()->confirmFlankIsPetal.peek());
    const std::optional<platform::Point> centre = ringHand().confirmPillScreenCenter();
    if (!origin || !centre) return IC::KeyVerdict::ignore;
    const platform::Point spoke = IC::spoke(*origin, *centre);
    bool pointsAtAnotherPill = false;
    // The slot is looked up in the bloom's rows when one is open, otherwise in the root's. An
    // empty slot or an index past the rows leaves the flag false, as does the waiting pill itself,
    // recognised by its own id or by its alternative's.
    if (const std::optional<int> aim = ringHand().pillIndex(slot)) {
        const std::vector<SliceConfig>& rows = model()->satelliteParent.peek()
                                                   ? model()->satelliteSlices.peek()
                                                   : model()->slices.peek();
        if (*aim >= 0 && *aim < static_cast<int>(rows.size())) {
            const SliceConfig& row = rows[static_cast<std::size_t>(*aim)];
            const std::optional<platform::Uuid>& waiting = model()->confirmFlankPillID.peek();
            const bool isWaiting =
                waiting && (row.id == *waiting || (row.altActionBox && !row.altActionBox->empty() &&
                                                   row.altActionBox->front().id == *waiting));
            pointsAtAnotherPill = !isWaiting;
        }
    }
    // Slot 0 gives -90 degrees and, with the sine negated, the vector (0, 1), which is up. Slot 2
    // gives (1, 0), right, and slot 4 gives (0, -1), down. The vector passed on therefore has y
    // growing upwards.
    const double theta = (slot * 45.0 - 90.0) * std::numbers::pi / 180.0;
    return IC::key({std::cos(theta), -std::sin(theta)}, spoke, pointsAtAnotherPill);
}

// Needs both the stored pill and the id in the model, so flanks that are merely sliding back no
// longer count as waiting.
bool RingFiring::confirmIsWaiting() const {
    return confirmFlow_.flankSlice && model() && model()->confirmFlankPillID.peek();
}

bool RingFiring::confirmingPillIsReacting() const {
    if (!model()) return false;
    const std::optional<FiredPill>& firing = model()->firedPill.peek();
    const std::optional<RingHand::SeatAnchor> anchor = ringHand().confirmingPillAnchor();
    if (!firing || !anchor) return false;
    // The index alone is not enough, since root pill 2 and petal 2 share it; the surface has to
    // agree too.
    return firing->index == anchor->index &&
           (firing->surface == PillSurface::satellite) == anchor->satellite;
}

}  // namespace kestramond
