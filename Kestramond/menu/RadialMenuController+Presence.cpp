// What the floors below the ring ask of it, answered by the objects that own each answer.

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/carry/RingCarry.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/menu/RingWarmth.h"
#include "Kestramond/overlays/BackdropWindow.h"
#include "Kestramond/session/PillDispatch.h"
#include "Kestramond/session/RadialMenuPanel.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/view/KestramondModel.h"

namespace kestramond {

// Lets lower floors reach the ring through small interfaces without holding the controller
// themselves. An accessor looks the controller up on the spot and gives back either the controller
// or one of the objects it leads to, so callers get null while no controller exists. Nearly all
// the rest are one-line forwards that keep no state here and leave the work, and its rules, to the
// owning object. The panel, visibility and arrange mode questions are answered from the
// controller's own state instead, with a fallback for when the panel or model is absent.
RingPresence* RingPresence::current() {
    return RadialMenuController::shared();
}

ViewRing* ViewRing::current() {
    return RadialMenuController::shared();
}

RingSession* RingSession::shared() {
    return RadialMenuController::shared();
}

// The address is taken only after the null test. A non-null answer says that a controller exists,
// not that a ring is open.
LibraryRing* LibraryRing::current() {
    RadialMenuController* ring = RadialMenuController::shared();
    return ring ? &ring->arrangeDrag() : nullptr;
}

StripRing* StripRing::current() {
    RadialMenuController* ring = RadialMenuController::shared();
    return ring ? &ring->ringCues() : nullptr;
}

CornerDialRing* CornerDialRing::current() {
    RadialMenuController* ring = RadialMenuController::shared();
    return ring ? &ring->ringCarry() : nullptr;
}

ProbeRing* ProbeRing::current() {
    RadialMenuController* ring = RadialMenuController::shared();
    return ring ? &ring->ringWarmth() : nullptr;
}

// The flag is static on PillDispatch, so it can be read and set with no controller.
// RadialMenuController::show() clears it before its first early return, so even a trigger that
// finds the ring already open ends the hold.
bool ProbeRing::holdsRing() {
    return PillDispatch::probeHoldsRing;
}

void ProbeRing::setHoldsRing(bool on) {
    PillDispatch::probeHoldsRing = on;
}

std::string ProbeRing::windowAlpha(int windowNumber) {
    return RingWarmth::probeAlpha(windowNumber);
}

SidePanelRing* SidePanelRing::current() {
    RadialMenuController* ring = RadialMenuController::shared();
    return ring ? &ring->arrangeMode() : nullptr;
}

platform::Point RadialMenuController::freshPointer() {
    return ringPointer().freshCursorNS();
}

platform::ui::NativeView* RadialMenuController::panelContentView() {
    return state_.panel ? state_.panel->contentView() : nullptr;
}

// Acts on a visible apps ring and ignores other calls. A hidden ring needs no recomposing, because
// show() resolves its menu again at the next open.
void RadialMenuController::recomposeAppsRing() {
    if (state_.visible && state_.sessionMenu.kind == RingKind::apps)
        ringComposition().recomposeSessionRing();
}

// Answers false until the model has been built.
bool RadialMenuController::arrangeModeOn() const {
    return state_.model && state_.model->editArrangeMode.peek();
}

void RadialMenuController::arrangeModeChanged(bool on) {
    arrangeMode().arrangeModeChanged(on);
}

std::vector<SliceConfig> RadialMenuController::laneSlices(const LayerRef& ref) {
    return arrangeMode().laneSlices(ref);
}

// The pills are taken by value and moved on, so the caller's list is copied at most once on its
// way in.
void RadialMenuController::writeLaneSlices(const LayerRef& ref, std::vector<SliceConfig> pills) {
    arrangeMode().writeLaneSlices(ref, std::move(pills));
}

void RadialMenuController::refreshAfterPresetInstall(const std::string& bundleId) {
    arrangeMode().refreshAfterPresetInstall(bundleId);
}

void RadialMenuController::dismissRing(bool animated, const std::string& reason) {
    dismiss(animated, reason);
}

void RadialMenuController::padLifted() {
    ringHand().padLifted();
}

void RadialMenuController::surfaceHoverCue(const std::string& surface, const std::string& cue,
                                           bool sound) {
    ringCues().surfaceHoverCue(surface, cue, sound);
}

void RadialMenuController::playSurfaceVoice(const std::string& why) {
    ringCues().playSurfaceVoice(why);
}

std::optional<std::string> RadialMenuController::dialApp(
    const std::optional<std::string>& bundleId) {
    return ringCarry().dialApp(bundleId);
}

void RadialMenuController::syncAlwaysOnTrail() {
    ringWarmth().syncAlwaysOnTrail();
}

void RadialMenuController::publishArrangeNav() {
    arrangeMode().publishArrangeNav();
}

void RadialMenuController::arrangeReopen(const ArrangeNav::Dest& dest, const std::string& via,
                                         bool force) {
    arrangeMode().arrangeReopen(dest, via, force);
}

void RadialMenuController::setVeilSideColumns(std::vector<platform::Rect> columns) {
    backdropWindow().setSideColumns(std::move(columns));
}

// The id is given here and not repeated: updateDraftDrag() and dropDraftDrag() pass just a point,
// so the drag object has to remember which draft is being carried.
void RadialMenuController::beginDraftDrag(const platform::Uuid& id) {
    arrangeDrag().beginDraftDrag(id);
}

void RadialMenuController::updateDraftDrag(platform::Point to) {
    arrangeDrag().updateDraftDrag(to);
}

void RadialMenuController::dropDraftDrag(platform::Point at, bool asAlternative) {
    arrangeDrag().dropDraftDrag(at, asAlternative);
}

}  // namespace kestramond
