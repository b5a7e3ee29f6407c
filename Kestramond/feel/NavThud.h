#pragma once

// Stand-in for the sound player until sound and haptics are built: records the warm-up
// (called from a background queue; the record is thread-safe).

#include <filesystem>
#include <string>

#include "Kestramond/StandInCalls.h"

namespace kestramond {

struct NavThud {
    static void prewarm() { StandInCalls::record("NavThud.prewarm"); }
};

}  // namespace kestramond
