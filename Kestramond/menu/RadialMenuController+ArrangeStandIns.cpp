// Least stand-ins of the arrange session until it is built: the session's seating of the root
// ring, and the layer actions and the export, which are only recorded in `StandInCalls`.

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

void RadialMenuController::arrangeAddLayer() {
    arrangeStandInRecord("arrangeAddLayer");
}

void RadialMenuController::exportMenuToFile() {
    arrangeStandInRecord("exportMenuToFile");
}

}  // namespace kestramond
