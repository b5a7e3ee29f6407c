#pragma once

// Stand-in for the corner dials until they are built: records each refresh.

#include <string>

#include "Kestramond/StandInCalls.h"

namespace kestramond {

class CornerDialController {
public:
    static CornerDialController& shared() {
        static CornerDialController& instance = *new CornerDialController;
        return instance;
    }

    void refresh() { StandInCalls::record("CornerDialController.refresh"); }
};

}  // namespace kestramond
