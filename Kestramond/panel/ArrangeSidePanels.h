#pragma once

// Stand-in for arrange mode's side columns until they are built: their hides are recorded.

#include "Kestramond/StandInCalls.h"

namespace kestramond {

struct ArrangeSidePanels {
    static void hide() { StandInCalls::record("ArrangeSidePanels.hide"); }
};

}  // namespace kestramond
