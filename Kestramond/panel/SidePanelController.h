#pragma once

// Stand-in for the side panel until it is built: records its warm-up.

#include <string>

#include "Kestramond/StandInCalls.h"

namespace kestramond {

class SidePanelController {
public:
    static SidePanelController& shared() {
        static SidePanelController& instance = *new SidePanelController;
        return instance;
    }

    void prewarm() { StandInCalls::record("SidePanelController.prewarm"); }
};

}  // namespace kestramond
