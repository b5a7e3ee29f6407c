// The steps of the open and close whose work belongs to concerns of the controller that are not
// built yet (the pen, folders and satellites, confirmation, the hand, arrange mode),
// and the least of firing, folders, tethers, cues, arrange and add seats that the
// ring's state, input and hover call: each is recorded in `StandInCalls` under its own name, so
// the session's order can be checked, and its body is replaced where that concern is built. The
// editor focus is real.

#include <algorithm>
#include <cstdio>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/feel/Haptics.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/runtime/Clock.h"
#include "Platform/ui/Animation.h"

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

void RadialMenuController::stepAltReveal(double) {}

void RadialMenuController::refreshEditorNoConsumeZone() {
    standInRecord("refreshEditorNoConsumeZone");
}

void RadialMenuController::endMenuDialTurn() {
    standInRecord("endMenuDialTurn");
}

// Only the mode's flag and the focus keys' switch: the rest of entering is not built.
void RadialMenuController::enterArrangeMode(const std::string& via) {
    standInRecord("enterArrangeMode via=" + via);
    if (!model || !visible_) return;
    writeChanged(model->arrangeFocusOn, ConfigManager::shared().config().focusModeOn);
    writeChanged(model->editArrangeMode, true);
}

void RadialMenuController::leaveArrange(const std::string& via) {
    standInRecord("leaveArrange via=" + via);
    if (model) writeChanged(model->editArrangeMode, false);
}

void RadialMenuController::endSpringForSession(const std::string& why) {
    standInRecord("endSpringForSession " + why);
}

void RadialMenuController::movePanelTo(platform::Point center, bool animated,
                                       std::function<void()> completion, std::optional<double>,
                                       std::optional<double>) {
    char line[80];
    std::snprintf(line, sizeof line, "movePanelTo %.0f,%.0f animated=%s", center.x, center.y,
                  standInFlag(animated));
    standInRecord(line);
    if (!panel) return;
    const platform::Rect frame = panel->frame();
    panel->setFrameOrigin({center.x - frame.width() / 2, center.y - frame.height() / 2});
    if (completion) completion();
}

void RadialMenuController::syncVisibleSlicesBody() {
    if (visible_ && model) standInRecord("syncVisibleSlicesBody");
}

void RadialMenuController::syncVisibleSlicesFromConfig() {
    if (arrangeDrag.arrangeCommitRigid)
        platform::ui::withAnimation(std::nullopt, [this] { syncVisibleSlicesBody(); });
    else
        syncVisibleSlicesBody();
}

void RadialMenuController::updateSpringMove(platform::Point at) {
    char line[64];
    std::snprintf(line, sizeof line, "updateSpringMove %.0f,%.0f", at.x, at.y);
    standInRecord(line);
}

// No spring-loaded folder answers a hover yet.
std::optional<RadialMenuController::SpringTarget> RadialMenuController::springFollow(
    const SatHover::Decision&, ArrangeSurface, platform::Point) {
    return std::nullopt;
}

void RadialMenuController::armSpring(const std::optional<SpringTarget>& target) {
    if (target) standInRecord("armSpring " + std::to_string(target->seat));
}

// The dial turns its own app's volume; the app under the pointer is not looked for yet.
std::optional<std::string> RadialMenuController::dialApp(const SliceConfig& pill) const {
    if (pill.bundleId && !pill.bundleId->empty()) return pill.bundleId;
    return std::nullopt;
}

// Add seats are not built: no placeholders join the rows.
std::vector<SliceConfig> RadialMenuController::withAddSeats(std::vector<SliceConfig> rows) const {
    return rows;
}

// Add seats do not show until their seat is revealed.
bool RadialMenuController::isInvisibleAddSeat(int index) const {
    if (!model || index < 0) return false;
    const std::vector<SliceConfig>& rows = model->slices.peek();
    if (index >= static_cast<int>(rows.size())) return false;
    return rows[static_cast<std::size_t>(index)].isAddSeat && !revealedAddSeatSlots.contains(index);
}

void RadialMenuController::setAltLayer(bool on) {
    standInRecord(std::string("setAltLayer ") + standInFlag(on));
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

// ---- Firing, confirmation and folders ----

// Inside the hub's radius, unless the compass leans toward a seat or commits to one.
bool RadialMenuController::hubTouched(double hubD2, double hubHitR2) const {
    if (hubD2 > hubHitR2) return false;
    if (!model) return true;
    const CompassTransition::Kind kind = model->compassTransition.peek().kind;
    return kind == CompassTransition::Kind::idle || kind == CompassTransition::Kind::arriving;
}

void RadialMenuController::noteHubClose(double hubRadius) {
    char line[48];
    std::snprintf(line, sizeof line, "noteHubClose %.0f", hubRadius);
    standInRecord(line);
}

void RadialMenuController::releaseAltLayerLatch() {
    standInRecord("releaseAltLayerLatch");
}

void RadialMenuController::latchAltLayerIfNeeded(const std::optional<platform::Uuid>& slotID) {
    standInRecord("latchAltLayerIfNeeded " + (slotID ? slotID->toString() : std::string("nil")));
}

void RadialMenuController::syncAltMorphTargets() {
    standInRecord("syncAltMorphTargets");
}

// Add seats are not built: a folder's petals without placeholders.
std::vector<SliceConfig> RadialMenuController::withPetalAddSeats(
    std::vector<SliceConfig> petals) const {
    return petals;
}

void RadialMenuController::catchHand(const std::string& why, platform::Point folder) {
    standInRecord("catchHand " + why + " at " + std::to_string(long(folder.x)) + "," +
                  std::to_string(long(folder.y)));
}

// ---- Edit mode, arrange mode, ring dials and session preparation ----

void RadialMenuController::offerToFillSeat(int index, ArrangeSurface surface) {
    standInRecord("offerToFillSeat " + std::to_string(index) +
                  (surface == ArrangeSurface::root ? " root" : " satellite"));
}

bool RadialMenuController::addSeatRevealAbsorbs(int) {
    return false;
}

bool RadialMenuController::petalRevealAbsorbs(int) {
    return false;
}

void RadialMenuController::menuDialHoverChanged() {
    standInRecord("menuDialHoverChanged");
}

// ---- The edge move, the hand's glide home, arrange mode's badges and bar ----

void RadialMenuController::undoEdgeMove() {
    standInRecord("undoEdgeMove");
}

void RadialMenuController::glideHandHome(platform::Point to, const std::string& via) {
    standInRecord("glideHandHome " + std::to_string(long(to.x)) + "," +
                  std::to_string(long(to.y)) + " via=" + via);
}

// ==== The timing runs' arrange steps ====

bool RadialMenuController::openFolderInArrange(const SliceConfig& folder, ArrangeHand,
                                               const std::string& via) {
    standInRecord("openFolderInArrange " + folder.label + " via=" + via);
    return false;
}

// ==== end of the timing runs' arrange steps ====

}  // namespace kestramond
