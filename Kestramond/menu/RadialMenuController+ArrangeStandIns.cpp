// Least stand-ins until their subsystems are built: the session's seating of the root ring, and
// the pill editor's presentation, recorded in `StandInCalls`.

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

}  // namespace kestramond
