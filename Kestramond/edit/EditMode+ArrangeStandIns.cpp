// Least stand-ins until the live editor is built: the pill editor's presentation, the live edit
// routes and the badges' clicks, recorded in `StandInCalls`.

#include "Kestramond/StandInCalls.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/edit/EditMode.h"
#include "Kestramond/view/KestramondModel.h"

namespace kestramond {

void EditMode::presentPillEditor(const platform::Uuid& id,
                                 const std::optional<EditorRoute>& route) {
    std::string face = "none";
    if (route) face = route->face == EditorRoute::Face::alt ? "alt" : "main";
    StandInCalls::recordRing("presentPillEditor " + id.toString().substr(0, 8) + " " + face);
}

// The live editor is not built: no route is under any point.
std::optional<EditorRoute> EditMode::liveEditRoute(platform::Point) const {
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

}  // namespace kestramond
