// The steps of the open and close whose work belongs to concerns of the controller that are not
// built yet (the pen, folders and satellites, layer motion, confirmation, the hand, arrange mode),
// and the least of the hover, cues, arrange and add seats that the open ring's state calls:
// each is recorded in `StandInCalls` under its own name, so the session's order can be checked,
// and its body is replaced where that concern is built. The hover cost line and the editor focus
// are real.

#include <cstdio>

#include "Kestramond/feel/Haptics.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"

namespace kestramond {

namespace {

void standInRecord(const std::string& call) {
    StandInCalls::record("RadialMenuController." + call);
}

const char* standInFlag(bool on) {
    return on ? "true" : "false";
}

}  // namespace

void RadialMenuController::setEditPill(const std::optional<platform::Uuid>& id) {
    standInRecord("setEditPill " + (id ? id->toString() : std::string("nil")));
}

void RadialMenuController::setEditHub(bool on) {
    standInRecord(std::string("setEditHub ") + standInFlag(on));
}

void RadialMenuController::cutAltRevealFold() {
    standInRecord("cutAltRevealFold");
}

void RadialMenuController::clearFolderShrink() {
    standInRecord("clearFolderShrink");
}

void RadialMenuController::closeSatellite(SatCloseReason reason, const std::string& from) {
    standInRecord(std::string("closeSatellite ") +
                  (reason == SatCloseReason::freshSession ? "freshSession" : "sessionEnd") +
                  " from=" + from);
}

void RadialMenuController::applyHubLean(KestramondModel&, const HubLean::Target& target,
                                        bool handHasLeft, const std::string& from) {
    static constexpr const char* kKinds[] = {"cursor", "seat", "tether", "none"};
    standInRecord(std::string("applyHubLean ") + kKinds[static_cast<int>(target.kind)] +
                  " handHasLeft=" + standInFlag(handHasLeft) + " from=" + from);
}

// The layer flight is not built: cutting it drops the flight and rests the flip look.
void RadialMenuController::endLayerMotion() {
    standInRecord("endLayerMotion");
    layerChange.flipRamp.reset();
    if (!model) return;
    if (model->flipScale.peek() != 1) model->flipScale = 1.0;
    if (model->flipFade.peek() != 1) model->flipFade = 1.0;
}

void RadialMenuController::scheduleLayerGhostSync(double after, int triesLeft, bool continuing) {
    char line[96];
    std::snprintf(line, sizeof line, "scheduleLayerGhostSync after=%.2f triesLeft=%d continuing=%s",
                  after, triesLeft, standInFlag(continuing));
    standInRecord(line);
}

void RadialMenuController::stepCompassHubFollow(double) {}
void RadialMenuController::stepArmCharge(double) {}
void RadialMenuController::stepAltReveal(double) {}
void RadialMenuController::stepProgressSprings(double) {}
void RadialMenuController::stepSatClose(double) {}
void RadialMenuController::stepWindowCard(double) {}
void RadialMenuController::stepTearDrift() {}
// Without the flight's own steps a started flight lands on the next frame.
void RadialMenuController::stepFlip(double) {
    if (layerChange.flipRamp) endLayerMotion();
}

void RadialMenuController::refreshEditorNoConsumeZone() {
    standInRecord("refreshEditorNoConsumeZone");
}

void RadialMenuController::onScreenProbe() {
    standInRecord("onScreenProbe");
}

bool RadialMenuController::confirmingPillIsReacting() const {
    return false;
}

void RadialMenuController::exitInlineConfirm() {
    standInRecord("exitInlineConfirm");
}

void RadialMenuController::hideWindowCard(const std::string& why) {
    standInRecord("hideWindowCard " + why);
}

void RadialMenuController::cleanupPendingArrangeAdd() {
    standInRecord("cleanupPendingArrangeAdd");
}

void RadialMenuController::cleanupEmptySlices() {
    standInRecord("cleanupEmptySlices");
}

void RadialMenuController::cancelConfirmHold() {
    standInRecord("cancelConfirmHold");
}

void RadialMenuController::releaseHand(const std::string& why) {
    standInRecord("releaseHand " + why);
}

void RadialMenuController::satCloseRidesTheMenu() {
    standInRecord("satCloseRidesTheMenu");
}

void RadialMenuController::captureSatCloseSnapshot(const std::string& kind) {
    standInRecord("captureSatCloseSnapshot " + kind);
}

void RadialMenuController::endMenuDialTurn() {
    standInRecord("endMenuDialTurn");
}

void RadialMenuController::clearArmFill() {
    standInRecord("clearArmFill");
}

// The hover is not built: the model's hovered pill or petal is set as it is, with no card, dial or
// sound following it.
void RadialMenuController::setHovered(ArrangeSurface surface, std::optional<int> index,
                                      bool feedback) {
    standInRecord(std::string("setHovered ") +
                  (surface == ArrangeSurface::root ? "root " : "satellite ") +
                  (index ? std::to_string(*index) : std::string("nil")) +
                  " feedback=" + standInFlag(feedback));
    if (!model) return;
    auto& hovered = surface == ArrangeSurface::root ? model->hoveredSlice : model->satelliteHovered;
    if (hovered.peek() != index) hovered = index;
}

// Seat `at` is empty without a pill there or with a faceless one (the table only renames seats).
bool RadialMenuController::rootSeatIsEmpty(const std::vector<SliceConfig>& rows, int at,
                                           const std::optional<std::vector<int>>&) {
    if (at < 0 || at >= static_cast<int>(rows.size())) return true;
    return rows[static_cast<std::size_t>(at)].isFaceless();
}

void RadialMenuController::placeLayerGhost(bool onTop) {
    standInRecord(std::string("placeLayerGhost onTop=") + standInFlag(onTop));
}

void RadialMenuController::hapticNavigation(bool sound, HapticFeel feel, const std::string& cue,
                                            bool alternate, const std::string& from) {
    standInRecord(std::string("hapticNavigation sound=") + standInFlag(sound) +
                  " feel=" + Haptics::id(feel) + " cue=" + cue +
                  " alternate=" + standInFlag(alternate) + " from=" + from);
}

void RadialMenuController::playClick(const std::string& key, const std::string& cue) {
    standInRecord("playClick " + key + " cue=" + cue);
}

// The reorder's spring is not built: the changes land at once.
void RadialMenuController::publishReorder(const std::function<void()>& changes) {
    standInRecord("publishReorder");
    changes();
}

void RadialMenuController::advanceCompass(const CompassSwapEvent& event) {
    static constexpr const char* kEvents[] = {"lean", "commit", "shown", "dismissed"};
    standInRecord(std::string("advanceCompass ") + kEvents[static_cast<int>(event.kind)]);
    if (!model) return;
    const CompassTransition next = CompassSwap::step(model->compassTransition.peek(), event);
    if (!(next == model->compassTransition.peek())) model->compassTransition = next;
}

// Arrange mode's row normalisation is not built: the rows as stored.
std::vector<SliceConfig> RadialMenuController::rowNormalized(std::vector<SliceConfig> rows) {
    return rows;
}

// Add seats are not built: no placeholders join the rows.
std::vector<SliceConfig> RadialMenuController::withAddSeats(std::vector<SliceConfig> rows) const {
    return rows;
}

void RadialMenuController::setAltLayer(bool on) {
    standInRecord(std::string("setAltLayer ") + standInFlag(on));
}

void RadialMenuController::endDrawnFlight() {
    standInRecord("endDrawnFlight");
    drawnFlight = false;
}

// Arrange mode's enlarged panel is not built: the ring sits at the panel's edge.
double RadialMenuController::arrangeHeadroomInset() const {
    return 0;
}

void RadialMenuController::setEditorFocusActive(bool on) {
    if (on == editorFocusActive_) return;
    editorFocusActive_ = on;
    if (hotkeyManager) hotkeyManager->editorOverRing = on;
}

std::string RadialMenuController::hoverSummary() {
    if (hoverCalls <= 0) return {};
    char line[128];
    std::snprintf(line, sizeof line, "hover ×%d avg %.2fms worst %.1fms over-budget %d", hoverCalls,
                  hoverTotalMs / hoverCalls, hoverWorstMs, hoverOverBudget);
    return line;
}

}  // namespace kestramond
