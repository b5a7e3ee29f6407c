#pragma once

// Stand-in for the system actions until the action executors are built: nothing changes on the
// desktop; each run is recorded in `StandInCalls` ("SystemAction.run mute"). Tests may hang work
// on `onRun` (time spent inside the action, for instance). Main thread.

#include <functional>
#include <string>

#include "Kestramond/StandInCalls.h"

namespace kestramond {

struct SystemAction {
    // Parses the script to a system toggle and performs it.
    static void run(const std::string& script) {
        StandInCalls::record("SystemAction.run " + script);
        if (onRun()) onRun()(script);
    }
    static std::function<void(const std::string&)>& onRun() {
        static auto& hook = *new std::function<void(const std::string&)>;
        return hook;
    }
};

}  // namespace kestramond
