#pragma once

// Stand-in for the trackpad monitor until trackpad input is built: the calibration switch the
// start-up sequence flips, and a record of restarts and stops.

#include <atomic>

#include "Kestramond/StandInCalls.h"

namespace kestramond {

struct TouchMonitor {
    static void restart() { StandInCalls::record("TouchMonitor.restart"); }
    static void stop() { StandInCalls::record("TouchMonitor.stop"); }

    // While on, the monitor logs one-finger contact frames for the calibration session.
    static inline std::atomic<bool> calibrating{false};
};

}  // namespace kestramond
