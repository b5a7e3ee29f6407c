#pragma once

// Stand-in for the roaming pointer dot until the overlays are built: never wanted (the
// pointer style is the system's); records starts, stops and the shutdown.

#include <string>

#include "Kestramond/StandInCalls.h"

namespace kestramond {

class GlobalCursorOverlay {
public:
    static GlobalCursorOverlay& shared() {
        static GlobalCursorOverlay& instance = *new GlobalCursorOverlay;
        return instance;
    }

    bool wanted() const { return false; }
    void start() { StandInCalls::record("GlobalCursorOverlay.start"); }
    void stop() { StandInCalls::record("GlobalCursorOverlay.stop"); }
    void shutdown() { StandInCalls::record("GlobalCursorOverlay.shutdown"); }
};

}  // namespace kestramond
