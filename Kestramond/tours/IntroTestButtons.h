#pragma once

// Stand-in for the developer intro test buttons until onboarding is built: records each switch.

#include <string>

#include "Kestramond/StandInCalls.h"

namespace kestramond {

struct IntroTestButtons {
    static void sync(bool enabled) {
        StandInCalls::record(std::string("IntroTestButtons.sync ") + (enabled ? "true" : "false"));
    }
};

}  // namespace kestramond
