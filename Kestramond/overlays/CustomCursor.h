#pragma once

// Stand-in for the custom pointer until the overlays are built: the visibility probe is a
// developer probe that stays off; records the arrow being shown.

#include <filesystem>
#include <string>

#include "Kestramond/StandInCalls.h"

namespace kestramond {

struct CustomCursor {
    static void startVisibilityProbe() { StandInCalls::record("CustomCursor.startVisibilityProbe"); }
    static void show(bool force) { StandInCalls::record(std::string("CustomCursor.show force=") + (force ? "1" : "0")); }
};

}  // namespace kestramond
