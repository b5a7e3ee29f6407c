#pragma once

// Stand-in for the developer strip-zone panels until the strips are built.

#include <string>

#include "Kestramond/StandInCalls.h"

namespace kestramond {

class StripZones {
public:
    static StripZones& shared() {
        static StripZones& instance = *new StripZones;
        return instance;
    }

    void show() { StandInCalls::record("StripZones.show"); }
};

}  // namespace kestramond
