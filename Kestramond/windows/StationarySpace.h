#pragma once

// Stand-in for the private window-server spaces until window management is built.

#include <filesystem>
#include <string>

#include "Kestramond/StandInCalls.h"

namespace kestramond {

struct StationarySpace {
    static void destroyAll() { StandInCalls::record("StationarySpace.destroyAll"); }
};

}  // namespace kestramond
