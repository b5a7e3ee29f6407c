#pragma once

// Stand-in for the pointer trail probe until the diagnostics are built: each mark is recorded.

#include <string>

#include "Kestramond/StandInCalls.h"
#include "Platform/geometry/Point.h"

namespace kestramond {

struct TrailProbe {
    // Marks the pointer at a screen point (main thread).
    static void mark(platform::Point at) {
        StandInCalls::record("TrailProbe.mark " + std::to_string(int(at.x)) + "," +
                             std::to_string(int(at.y)));
    }
};

}  // namespace kestramond
