// Least stand-ins until retargeting the live editor is built: no live edit route is under any
// point, and a retarget is recorded in `StandInCalls`.

#include "Kestramond/StandInCalls.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/edit/EditMode.h"
#include "Kestramond/view/KestramondModel.h"

namespace kestramond {

// The live editor is not built: no route is under any point.
std::optional<EditorRoute> EditMode::liveEditRoute(platform::Point) const {
    return std::nullopt;
}

void EditMode::retargetLiveEdit(const EditorRoute& route) {
    StandInCalls::recordRing("retargetLiveEdit " + route.id.toString().substr(0, 8));
}

}  // namespace kestramond
