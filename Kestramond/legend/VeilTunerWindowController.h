#pragma once

// Stand-in for the developer veil tuner until it is built: its hides are recorded.

#include "Kestramond/StandInCalls.h"

namespace kestramond {

class VeilTunerWindowController {
public:
    static VeilTunerWindowController& shared() {
        static VeilTunerWindowController& instance = *new VeilTunerWindowController;
        return instance;
    }
    void hide() { StandInCalls::record("VeilTunerWindowController.hide"); }
};

}  // namespace kestramond
