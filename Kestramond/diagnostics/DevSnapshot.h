#pragma once

// Stand-in for the developer screenshots until the developer probes are built: a shot of a
// screen under a name is recorded ("DevSnapshot.capture <name>"); nothing is written.

#include <string>

#include "Kestramond/StandInCalls.h"
#include "Platform/appkit/Screen.h"

namespace kestramond {

struct DevSnapshot {
    static void capture(const platform::Screen&, const std::string& name) {
        StandInCalls::record("DevSnapshot.capture " + name);
    }
};

}  // namespace kestramond
