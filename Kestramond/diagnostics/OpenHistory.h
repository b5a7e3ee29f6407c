#pragma once

// Stand-in for the history of ring opens until it is built: each open is recorded.

#include "Kestramond/StandInCalls.h"

namespace kestramond {

struct OpenHistory {
    static void note() { StandInCalls::record("OpenHistory.note"); }
};

}  // namespace kestramond
