// Least stand-ins until their subsystems are built: the session's seating of the root ring, the
// pill editor's presentation, the spring-loaded carry's end and edit mode's clicks, recorded in
// `StandInCalls`.

#include "Kestramond/StandInCalls.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/folders/RingFolders.h"
#include "Kestramond/menu/RingComposition.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/arrange/DualList.h"

namespace kestramond {

// The session's own seating of the root ring while arranging: parked alternates rehomed, lone
// ones promoted and blank rows seated on the rows on show.
void ArrangeMode::seatRootBlanksForSession() {
    StandInCalls::recordRing("seatRootBlanksForSession");
    if (!model()) return;
    const int seats = ringFolders().submenuPath().empty() ? 8 : 7;
    std::vector<SliceConfig> rows = model()->slices.peek();
    DualList::rehomeParkedAlts(rows, seats);
    promoteLoneAlts(rows, seats);
    seatRootBlanks(rows, seats);
    if (rows != model()->slices.peek()) {
        model()->slices = rows;
        ringComposition().refreshFixedSlots();
    }
}

void ArrangeMode::closeFromArrangeOutside(const std::string& via) {
    StandInCalls::recordRing("closeFromArrangeOutside via=" + via);
}

void ArrangeMode::arrangeStepOutOfFolder(const std::string& via, ArrangeHand) {
    StandInCalls::recordRing("arrangeStepOutOfFolder via=" + via);
}

}  // namespace kestramond
