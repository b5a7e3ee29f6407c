// Confirm flows: a guarded pill asks first, as a Confirm/Cancel folder opened on it or as two
// flanks beside it. The flanks spring out, fire the pill on the confirm flank, or slide back along
// the folder-close curve; clearing them resets every piece at once.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/diagnostics/AnimSpeed.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/layout/FolderClose.h"
#include "KestramondCore/model/ActionType.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace {

// The retract started in retractInlineConfirm is stopped by this name in enterInlineConfirm and
// clearInlineConfirmState. All three must use the same name, or a stop would miss a slide that is
// still running.
constexpr const char* kConfirmFlowsRetractRun = "confirmRetract";

bool confirmFlowsIsWindowPill(const SliceConfig& pill) {
    return ActionType::from(pill.actionType) == ActionType::focusWindow;
}

}  // namespace

// The child copies the guarded pill's action but gets a fresh id, so a lookup by id can tell the
// two apart. The synthetic mark sets it off from a configured pill that runs the same action.
SliceConfig RadialMenuController::makeConfirmChild(const SliceConfig& slice) {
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

// Cancel is put first, so in the folder it is child 0 and the confirming pill is child 1. Both
// carry the synthetic mark, and both hide their empty label and rely on icon and tint.
std::vector<SliceConfig> RadialMenuController::makeConfirmCancelChildren(const SliceConfig& slice) {
    SliceConfig cancel;
    cancel.id = platform::Uuid::random();
    cancel.label = "";
    cancel.icon = "xmark";
    cancel.tint = "#FF3B30";
    cancel.actionType = "cancelConfirm";
    cancel.hideLabel = true;
    cancel.isSyntheticConfirm = true;
    return {cancel, makeConfirmChild(slice)};
}

// True means the press was used up here: a folder or flank opened, or an open bloom was closed
// instead. False means no confirmation was started, either because the pill is not guarded or
// because its style is hold.
bool RadialMenuController::tryPushConfirmSubmenu(const SliceConfig& slice,
                                                 const std::string& source) {
    const ConfirmStyle style = confirmStyle(slice);
    // A pill without requireConfirm still asks when a direction key fires it and it is marked
    // clickOnly or hardPress. With directionKeyFiring false, those two marks alone do not bring up
    // a question.
    if (!slice.requireConfirm && !(directionKeyFiring && (slice.clickOnly || slice.hardPress)))
        return false;
    if (style == ConfirmStyle::hold) return false;
    // A guarded root pill beside an open bloom only closes the bloom.
    if (model && model->satelliteParent.peek()) {
        // The id is looked up among the root rows. A petal is not found there and goes on to its
        // own confirmation, as does the pill that owns the bloom. For example, with the bloom on
        // row 2, a guarded pill at row 4 closes it and asks nothing.
        const std::vector<SliceConfig> rows = resolvedSlices(false);
        const auto found = std::find_if(rows.begin(), rows.end(),
                                        [&](const SliceConfig& r) { return r.id == slice.id; });
        if (found != rows.end() &&
            static_cast<int>(found - rows.begin()) != *model->satelliteParent.peek()) {
            closeSatellite(BloomClose::Reason::confirmRing,
                           "tryPushConfirmSubmenu(for:source:)");
            return true;
        }
    }
    cancelConfirmHold();
    if (style == ConfirmStyle::inline_) {
        enterInlineConfirm(slice, source);
        return true;
    }
    // The children go on a copy, so the pill passed in keeps its own children and does not turn
    // into a confirm folder.
    SliceConfig folder = slice;
    folder.children = makeConfirmCancelChildren(slice);
    DebugLog::write("[CONFIRM-" + source + "] requireConfirm + style=submenu → push Confirm/Cancel for '" +
                    slice.label + "'");
    // The flag is true for the sources FLICK and PASS and false for all others, and the match is
    // on the exact text.
    enterSubmenu(folder, source == "FLICK" || source == "PASS");
    return true;
}

// The steps depend on their order: motion left over from an earlier flank stops first, then the
// new pill is recorded, and only then does the pull start from 0 towards 1. The slice is kept as a
// copy in confirmFlow, and that copy is what commitConfirmFlank later fires.
void RadialMenuController::enterInlineConfirm(const SliceConfig& slice, const std::string& source) {
    if (!model) return;
    // The slice may be a row's alternative rather than the row itself, so the first alternative's
    // id counts as a match too. An empty alternative box is skipped before front() is read.
    const auto named = [&slice](const SliceConfig& row) {
        return row.id == slice.id || (row.altActionBox && !row.altActionBox->empty() &&
                                      row.altActionBox->front().id == slice.id);
    };
    const std::vector<SliceConfig>& petals = model->satelliteSlices.peek();
    const bool isPetal = model->satelliteParent.peek() &&
                         std::any_of(petals.begin(), petals.end(),
                                     [&](const SliceConfig& p) { return p.id == slice.id; });
    // A retract still running would end in clearInlineConfirmState and wipe the confirmation being
    // set up here. Its flag is lowered by hand as well, because retractInlineConfirm returns at
    // once while confirmRetracting is true.
    if (springs.confirmPull) springs.confirmPull->live = false;
    stopFrameRun(kConfirmFlowsRetractRun);
    confirmRetracting = false;
    confirmFlow.flankSlice = slice;
    const std::vector<SliceConfig>& hostRows = isPetal ? petals : model->slices.peek();
    const auto host = std::find_if(hostRows.begin(), hostRows.end(), named);
    // When no row matches, the ownership test counts as true and isAltSubstituted alone decides.
    // When a row does match, it must own the alternative and the slice must be the substituted
    // one.
    const bool showsAlt = (host != hostRows.end() ? host->ownsAltInRow() : true) &&
                          slice.isAltSubstituted;
    if (model->firedShowsAlternate.peek() != showsAlt) model->firedShowsAlternate = showsAlt;
    if (model->confirmFlankPillID.peek() != slice.id) model->confirmFlankPillID = slice.id;
    confirmFlow.prevAlong.reset();
    if (const std::optional<SeatAnchor> anchor = confirmingPillAnchor())
        setHovered(anchor->satellite ? ArrangeSurface::satellite : ArrangeSurface::root,
                   anchor->index, false);
    backdropWindow.ringRadius = currentRingRadius();
    refreshBackdropSpots();
    if (model->confirmFlankIsPetal.peek() != isPetal) model->confirmFlankIsPetal = isPetal;
    if (model->confirmFlankHover.peek()) model->confirmFlankHover = std::nullopt;
    // Raised here and lowered in commitConfirmFlank, retractInlineConfirm and
    // clearInlineConfirmState. A new way out of the flank has to lower it too.
    if (hotkeyManager) hotkeyManager->confirmActive = true;
    confirmFlow.openTime = platform::Clock::shared().uptime();
    // 0 is the flanks at home and 1 is fully out. Starting from 0 keeps a value left by an
    // interrupted retract from showing as a jump.
    if (model->confirmPullT.peek() != 0) model->confirmPullT = 0.0;
    startConfirmPull(1, nullptr);
    sessionCommitted = false;
    hapticNavigation(true, HapticFeel::navigate, SoundCue::nav, false,
                     "enterInlineConfirm(for:source:)");
    DebugLog::write("[CONFIRM-" + source + "] inline flank for '" + slice.label +
                    "' petal=" + (isPetal ? "true" : "false"));
    presentWindowCard(slice, isPetal, false, std::nullopt);
}

// An empty flank never equals the confirm index, so it takes the same way back as any other index:
// nothing fires and the flanks slide home.
void RadialMenuController::commitConfirmFlank(std::optional<int> flank) {
    // Copied first because the stored slice is emptied below, before the action runs.
    const std::optional<SliceConfig> saved = confirmFlow.flankSlice;
    if (flank != GrammarEngine::InlineConfirm::confirmIndex) {
        DebugLog::write("[CONFIRM] inline → back to the menu (retract)");
        retractInlineConfirm();
        return;
    }
    DebugLog::write("[CONFIRM] inline → CONFIRM '" + (saved ? saved->label : std::string()) + "'");
    // The seat is looked up while the pill's id is still in the model, so the echo can be placed
    // on the same ring or bloom seat.
    const std::optional<SeatAnchor> anchor = confirmingPillAnchor();
    if (hotkeyManager) hotkeyManager->confirmActive = false;
    // Emptying the slice makes confirmIsWaiting false at once, although the pill's id stays in the
    // model and the flanks can still be drawn.
    confirmFlow.flankSlice.reset();
    if (saved && confirmFlowsIsWindowPill(*saved)) {
        if (revealHeld()) DebugLog::write("[WINPICK] fired unseen \"" + saved->label + "\"");
        hideWindowCard("fired");
    }
    if (!saved) return;
    // The flanks stay drawn under the fire echo until its pulse ends.
    std::optional<EchoAt> echo;
    if (anchor) echo = EchoAt{anchor->index, anchor->satellite};
    fireResolvedSlice(*saved, false, true, true, echo, false, false);
}

// A second call during the slide returns at the guard, so the haptic and the curve start once. The
// slice is dropped immediately and can no longer be committed, while the pill's id stays until the
// flanks are home.
void RadialMenuController::retractInlineConfirm() {
    if (!model || !model->confirmFlankPillID.peek() || confirmRetracting) return;
    confirmRetracting = true;
    confirmFlow.flankSlice.reset();
    if (model->confirmFlankHover.peek()) model->confirmFlankHover = std::nullopt;
    if (hotkeyManager) hotkeyManager->confirmActive = false;
    folderCloseHaptic();
    // A retract during the pull-out retraces the close curve from where the flanks are.
    std::optional<double> pulling;
    // How long the pull has run is read before the spring is stopped, since startElapsed turns it
    // into the entry point on the close curve. Without a spring it stays empty.
    if (springs.confirmPull) pulling = springs.confirmPull->runningFor();
    double elapsed = FolderClose::startElapsed(pulling);
    if (springs.confirmPull) springs.confirmPull->live = false;
    std::weak_ptr<bool> alive = weakSelf();
    // The frame run can outlast this object, so the weak pointer is tested before model, which is
    // reached through `this`. Returning true asks for another frame and false ends the run.
    runOnFrameClock(kConfirmFlowsRetractRun, false, [this, alive, elapsed](double dt) mutable {
        if (alive.expired() || !model) return false;
        // The elapsed time lives in the closure and grows by scaled frame time. With dt 0.016 and
        // a factor of 0.5, a frame adds 0.008, so the slide takes twice as long.
        elapsed += dt * AnimSpeed::factor();
        const double reach = FolderClose::reachElapsed(elapsed);
        if (model->confirmPullT.peek() != reach) model->confirmPullT = reach;
        if (!FolderClose::isHome(elapsed)) return true;
        model->confirmPullT = 0.0;
        clearInlineConfirmState();
        windowCardFollowsHover();
        return false;
    });
}

// This clears without a slide. Either trace is enough: after a commit the slice is already empty,
// but the pill's id can still be set and the flanks still need removing.
void RadialMenuController::exitInlineConfirm() {
    if (confirmFlow.flankSlice || (model && model->confirmFlankPillID.peek()))
        clearInlineConfirmState();
}

// It can run at any stage, even from the last frame of the retract it stops, and a second call
// finds little left to change. Without a model the controller's own state is still reset.
void RadialMenuController::clearInlineConfirmState() {
    stopFrameRun(kConfirmFlowsRetractRun);
    // A card shown by hovering does not belong to the confirmation and stays up.
    if (!windowCard.byHover) hideWindowCard("confirm cleared");
    confirmRetracting = false;
    confirmFlow.flankSlice.reset();
    confirmFlow.prevAlong.reset();
    if (model) {
        if (model->confirmFlankPillID.peek()) model->confirmFlankPillID = std::nullopt;
        // While a pill is still marked as fired, its choice of face is kept, so the echo does not
        // switch between the pill and its alternative.
        if (!model->firedPill.peek() && model->firedShowsAlternate.peek())
            model->firedShowsAlternate = std::nullopt;
    }
    backdropWindow.ringRadius = currentRingRadius();
    refreshBackdropSpots();
    if (model) {
        if (model->confirmFlankIsPetal.peek()) model->confirmFlankIsPetal = false;
        if (model->confirmFlankHover.peek()) model->confirmFlankHover = std::nullopt;
    }
    if (springs.confirmPull) springs.confirmPull->live = false;
    if (model && model->confirmPullT.peek() != 0) model->confirmPullT = 0.0;
    if (hotkeyManager) hotkeyManager->confirmActive = false;
}

// A direction key against the spoke from the ring's (or bloom's) centre to the waiting pill:
// slot 0 points up and the slots run clockwise in steps of 45 degrees.
GrammarEngine::InlineConfirm::KeyVerdict RadialMenuController::confirmKeyVerdict(int slot) {
    using IC = GrammarEngine::InlineConfirm;
    // Without a model, a spoke origin or a pill centre there is no direction to compare, and the
    // key is ignored.
    if (!model) return IC::KeyVerdict::ignore;
    const std::optional<platform::Point> origin =
        spokeOriginScreen(model->confirmFlankIsPetal.peek());
    const std::optional<platform::Point> centre = confirmPillScreenCenter();
    if (!origin || !centre) return IC::KeyVerdict::ignore;
    const platform::Point spoke = IC::spoke(*origin, *centre);
    bool pointsAtAnotherPill = false;
    // The slot is looked up among the petals when a bloom is open and among the root rows
    // otherwise. No pill there, or an index out of range, leaves the flag false, and a row whose
    // alternative is waiting counts as the waiting pill itself.
    if (const std::optional<int> aim = pillIndex(slot)) {
        const std::vector<SliceConfig>& rows = model->satelliteParent.peek()
                                                   ? model->satelliteSlices.peek()
                                                   : model->slices.peek();
        if (*aim >= 0 && *aim < static_cast<int>(rows.size())) {
            const SliceConfig& row = rows[static_cast<std::size_t>(*aim)];
            const std::optional<platform::Uuid>& waiting = model->confirmFlankPillID.peek();
            const bool isWaiting =
                waiting && (row.id == *waiting || (row.altActionBox && !row.altActionBox->empty() &&
                                                   row.altActionBox->front().id == *waiting));
            pointsAtAnotherPill = !isWaiting;
        }
    }
    // Slot 0 gives -90 degrees and the vector (0, 1), slot 2 gives 0 degrees and (1, 0), and slot
    // 4 gives 90 degrees and (0, -1). The sine is negated so that y grows upwards.
    const double theta = (slot * 45.0 - 90.0) * std::numbers::pi / 180.0;
    return IC::key({std::cos(theta), -std::sin(theta)}, spoke, pointsAtAnotherPill);
}

// Both traces are needed. After a commit or during a retract the id may remain while the slice is
// gone, and then nothing can be confirmed any more.
bool RadialMenuController::confirmIsWaiting() const {
    return confirmFlow.flankSlice && model && model->confirmFlankPillID.peek();
}

// Index and surface must both match, since seat 2 on the ring and petal 2 in a bloom share an
// index but are different pills.
bool RadialMenuController::confirmingPillIsReacting() const {
    if (!model) return false;
    const std::optional<FiredPill>& firing = model->firedPill.peek();
    const std::optional<SeatAnchor> anchor = confirmingPillAnchor();
    if (!firing || !anchor) return false;
    return firing->index == anchor->index &&
           (firing->surface == PillSurface::satellite) == anchor->satellite;
}

}  // namespace kestramond
