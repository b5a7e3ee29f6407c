// Least stand-ins until their subsystems are built: the session's seating of the root ring, the
// pill editor's presentation, the spring-loaded carry's end and edit mode's clicks, recorded in
// `StandInCalls`.

#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/arrange/DualList.h"

namespace kestramond {

namespace {

void arrangeStandInRecord(const std::string& call) {
    StandInCalls::record("RadialMenuController." + call);
}

}  // namespace

// The session's own seating of the root ring while arranging: parked alternates rehomed, lone
// ones promoted and blank rows seated on the rows on show.
void RadialMenuController::seatRootBlanksForSession() {
    arrangeStandInRecord("seatRootBlanksForSession");
    if (!model) return;
    const int seats = submenuPath.empty() ? 8 : 7;
    std::vector<SliceConfig> rows = model->slices.peek();
    DualList::rehomeParkedAlts(rows, seats);
    promoteLoneAlts(rows, seats);
    seatRootBlanks(rows, seats);
    if (rows != model->slices.peek()) {
        model->slices = rows;
        refreshFixedSlots();
    }
}

void RadialMenuController::presentPillEditor(const platform::Uuid& id,
                                             const std::optional<EditorRoute>& route) {
    std::string face = "none";
    if (route) face = route->face == EditorRoute::Face::alt ? "alt" : "main";
    arrangeStandInRecord("presentPillEditor " + id.toString().substr(0, 8) + " " + face);
}

void RadialMenuController::cancelSpring(const std::string& why) {
    arrangeStandInRecord("cancelSpring " + why);
}

void RadialMenuController::endSpringMove(platform::Point) {
    arrangeStandInRecord("endSpringMove");
}

// The live editor is not built: no route is under any point, and none is being edited.
std::optional<EditorRoute> RadialMenuController::liveEditRoute(platform::Point) const {
    return std::nullopt;
}

std::optional<EditorRoute> RadialMenuController::liveEditRouteNow() const {
    return std::nullopt;
}

void RadialMenuController::retargetLiveEdit(const EditorRoute& route) {
    arrangeStandInRecord("retargetLiveEdit " + route.id.toString().substr(0, 8));
}

// Edit mode's badges are not built: no badge takes the click.
bool RadialMenuController::handleEditBadgeClick(platform::Point) {
    arrangeStandInRecord("handleEditBadgeClick");
    return false;
}

// Only the open folder's clicks are routed; the root ring's are not built.
void RadialMenuController::handleArrangeClick(platform::Point at) {
    arrangeStandInRecord("handleArrangeClick");
    if (model && model->satelliteParent.peek()) handleSatArrangeClick(at);
}

void RadialMenuController::closeFromArrangeOutside(const std::string& via) {
    arrangeStandInRecord("closeFromArrangeOutside via=" + via);
}

void RadialMenuController::arrangeStepOutOfFolder(const std::string& via, ArrangeHand) {
    arrangeStandInRecord("arrangeStepOutOfFolder via=" + via);
}

}  // namespace kestramond
