#pragma once

// Stand-in for the rounded screen corners until the overlays are built: records each sync.

#include <string>

#include "Kestramond/StandInCalls.h"

namespace kestramond {

class ScreenCornersController {
public:
    static ScreenCornersController& shared() {
        static ScreenCornersController& instance = *new ScreenCornersController;
        return instance;
    }

    void sync() { StandInCalls::record("ScreenCornersController.sync"); }
};

}  // namespace kestramond
