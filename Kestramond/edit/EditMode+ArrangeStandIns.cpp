// Least stand-ins until their subsystems are built: the session's seating of the root ring, the
// pill editor's presentation, the spring-loaded carry's end and edit mode's clicks, recorded in
// `StandInCalls`.

#include "Kestramond/StandInCalls.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/edit/EditMode.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/arrange/DualList.h"

namespace kestramond {

void EditMode::presentPillEditor(const platform::Uuid& id,
                                 const std::optional<EditorRoute>& route) {
    std::string face = "none";
    if (route) face = route->face == EditorRoute::Face::alt ? "alt" : "main";
    StandInCalls::recordRing("presentPillEditor " + id.toString().substr(0, 8) + " " + face);
}

// The live editor is not built: no route is under any point, and none is being edited.
std::optional<EditorRoute> EditMode::liveEditRoute(platform::Point) const {
    return std::nullopt;
}

std::optional<EditorRoute> EditMode::liveEditRouteNow() const {
    return std::nullopt;
}

void EditMode::retargetLiveEdit(const EditorRoute& route) {
    StandInCalls::recordRing("retargetLiveEdit " + route.id.toString().substr(0, 8));
}

// Edit mode's badges are not built: no badge takes the click.
bool EditMode::handleEditBadgeClick(platform::Point) {
    StandInCalls::recordRing("handleEditBadgeClick");
    return false;
}

// Only the open folder's clicks are routed; the root ring's are not built.
void EditMode::handleArrangeClick(platform::Point at) {
    StandInCalls::recordRing("handleArrangeClick");
    if (model() && model()->satelliteParent.peek()) arrangeMode().handleSatArrangeClick(at);
}

}  // namespace kestramond
