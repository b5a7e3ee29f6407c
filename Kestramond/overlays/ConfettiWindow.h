#pragma once

// Stand-in for the confetti overlay until the overlay windows are built: a burst is recorded in
// `StandInCalls` ("ConfettiWindow.burst 756,491"). Main thread.

#include <cmath>
#include <string>

#include "Kestramond/StandInCalls.h"
#include "Platform/geometry/Point.h"

namespace kestramond {

struct ConfettiWindow {
    // Plays a burst at a screen point.
    static void burst(platform::Point at) {
        StandInCalls::record("ConfettiWindow.burst " + std::to_string(std::lround(at.x)) + "," +
                             std::to_string(std::lround(at.y)));
    }
};

}  // namespace kestramond
