#pragma once

// What keeps the parked panel warm between sessions: the 1 s watch over its alpha, the 6-minute
// idle rewarm and the 3-minute light one, and whether the wake signals and the idle simulator are
// observed (once per controller). Main thread only.

#include "Platform/runtime/Timer.h"

namespace kestramond {

struct RewarmState {
    platform::Timer ghostWatch;
    platform::Timer idleTimer;
    platform::Timer lightTimer;
    bool wakeSignalsObserved = false;
    bool idleSimulatorObserved = false;
};

}  // namespace kestramond
