// The steps of the open and close whose work belongs to concerns of the controller that are not
// built yet (the pen, folders and satellites, layer motion, confirmation, the hand, arrange mode):
// each is recorded in `StandInCalls` under its own name, so the session's order can be checked,
// and its body is replaced where that concern is built. The hover cost line and the editor focus
// are real.

#include <cstdio>

#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/triggers/HotkeyManager.h"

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

void RadialMenuController::endLayerMotion() {
    standInRecord("endLayerMotion");
}

void RadialMenuController::scheduleLayerGhostSync(double after, int triesLeft, bool continuing) {
    char line[96];
    std::snprintf(line, sizeof line, "scheduleLayerGhostSync after=%.2f triesLeft=%d continuing=%s",
                  after, triesLeft, standInFlag(continuing));
    standInRecord(line);
}

void RadialMenuController::forgetLayerCaptionLinger() {
    standInRecord("forgetLayerCaptionLinger");
}

void RadialMenuController::watchKeyboardLock() {
    standInRecord("watchKeyboardLock");
}

void RadialMenuController::refreshFixedSlots() {
    standInRecord("refreshFixedSlots");
}

void RadialMenuController::stepCompassHubFollow(double) {}
void RadialMenuController::stepArmCharge(double) {}
void RadialMenuController::stepAltReveal(double) {}
void RadialMenuController::stepProgressSprings(double) {}
void RadialMenuController::stepSatClose(double) {}
void RadialMenuController::stepWindowCard(double) {}
void RadialMenuController::stepTearDrift() {}
void RadialMenuController::stepFlip(double) {}

void RadialMenuController::syncHardPressPassthrough() {
    standInRecord("syncHardPressPassthrough");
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
