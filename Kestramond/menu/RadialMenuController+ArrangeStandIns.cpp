// Least stand-ins of the arrange session until it is built: the sides swap's way back and the
// insert mode; the drag step, the move tick, the layer actions, the export and the key change
// are only recorded in `StandInCalls`.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/ArrangeSurfaceSpec.h"
#include "Kestramond/menu/ArrangeText.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/arrange/DualList.h"
#include "Platform/ui/Animation.h"

namespace kestramond {

namespace {

void arrangeStandInRecord(const std::string& call) {
    StandInCalls::record("RadialMenuController." + call);
}

const char* arrangeStandInSurface(ArrangeSurface surface) {
    return surface == ArrangeSurface::root ? "root" : "satellite";
}

}  // namespace

void RadialMenuController::updateEditDragBody(platform::Point screenPoint) {
    char line[80];
    std::snprintf(line, sizeof line, "updateEditDragBody %.0f,%.0f", screenPoint.x, screenPoint.y);
    arrangeStandInRecord(line);
}

// Recorded when the surface's decision changes, as a tick would play.
void RadialMenuController::arrangeMoveTick(ArrangeSurface surface,
                                           const SatHover::Decision& decision, platform::Point) {
    std::string tick = ArrangeText::op(decision.op);
    std::string& last = arrangeDrag.arrangeTickLast[surface];
    if (last == tick) return;
    arrangeStandInRecord(std::string("arrangeMoveTick ") + arrangeStandInSurface(surface) + " " +
                         tick);
    last = std::move(tick);
}

bool RadialMenuController::undoSidesSwap(ArrangeSurface surface, platform::Point cursor,
                                         const std::string& why) {
    ArrangeDragState& d = arrangeDrag;
    if (d.dragSidesSwaps % 2 == 0 || !d.dragSidesSwapLast) return false;
    const SidesSwapMade last = *d.dragSidesSwapLast;
    DebugLog::write([&] {
        return "[ARRANGE] the sides swap under the hand goes back — " + why + " (seat " +
               std::to_string(last.seat) + ", op " + ArrangeText::op(last.op) + ")";
    });
    arrangeSwapUnderHand(surface, last.seat, last.op, cursor, last.heldID);
    d.swapUnderHandSeat.reset();
    d.swapCommittedUnderHand = d.dragSidesSwaps % 2 == 1;
    return true;
}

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

void RadialMenuController::arrangeModeKeyChanged(bool held) {
    arrangeStandInRecord(std::string("arrangeModeKeyChanged ") + (held ? "true" : "false"));
}

// The insert mode of the arrange bar (the shift key is not read here).
bool RadialMenuController::arrangeInserts() {
    const RadialMenuController* ring = shared();
    return ring && ring->model && ring->model->arrangeInsertMode.peek();
}

}  // namespace kestramond
