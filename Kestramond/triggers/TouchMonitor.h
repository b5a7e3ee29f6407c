#pragma once

// Stand-in for the trackpad monitor until trackpad input is built: the calibration switch the
// start-up sequence flips, and a record of restarts and stops.

#include <atomic>
#include <functional>
#include <optional>

#include "Kestramond/StandInCalls.h"
#include "Platform/geometry/Point.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

struct TouchMonitor {
    static void restart() { StandInCalls::record("TouchMonitor.restart"); }
    static void stop() { StandInCalls::record("TouchMonitor.stop"); }

    // Called for each recognised four-finger tap with its position on the pad (0 to 1 on each
    // axis, y up), when the engine wants them. Main thread.
    static inline std::function<void(std::optional<platform::Point>)> onFourFingerTap;

    // While on, the monitor logs one-finger contact frames for the calibration session.
    static inline std::atomic<bool> calibrating{false};

    // Restarts every multitouch device and returns how many there were: here, as many as a test
    // set in `repairableDevices()` (none at first).
    static int repairDevices() {
        StandInCalls::record("TouchMonitor.repairDevices");
        return repairableDevices();
    }
    static int& repairableDevices() {
        static int& count = *[] {
            auto* made = new int(0);
            platform::ResetHooks::add("TouchMonitor.repairableDevices", [made] { *made = 0; });
            return made;
        }();
        return count;
    }
};

}  // namespace kestramond
