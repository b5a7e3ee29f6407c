#pragma once

// Stand-in for the tether overlay until the overlay windows are built: the rope from the hub to
// the pointer for the model's armed pill. Showing it and ordering it out are recorded
// ("TetherWindowController.show", "TetherWindowController.orderOut"); it draws nothing.

#include "Kestramond/StandInCalls.h"

namespace kestramond {

class TetherWindowController {
public:
    bool shown = false;

    // On the screen of the given frame's origin; the overlay follows the model's sticky fields.
    void show() {
        shown = true;
        StandInCalls::record("TetherWindowController.show");
    }
    void orderOut() {
        if (!shown) return;
        shown = false;
        StandInCalls::record("TetherWindowController.orderOut");
    }
};

}  // namespace kestramond
