#pragma once

// Stand-in for the trigger timing guide until the tours are built: the on/off switch is the real
// user-defaults value (on unless a Bool says otherwise); setting it, starting and ending are
// recorded.

#include <string>

#include "Kestramond/StandInCalls.h"
#include "Platform/foundation/UserDefaults.h"

namespace kestramond {

struct TimingGuide {
    static constexpr const char* kEnabledKey = "trigger.timingGuide";

    static bool enabled() {
        return platform::UserDefaults::standard().boolean(kEnabledKey).value_or(true);
    }
    // A bound modifier went down at `pressedAt` (uptime); with `show` false the guide stays hidden.
    static void begin(double pressedAt, bool show) {
        (void)pressedAt;
        StandInCalls::record(std::string("TimingGuide.begin show=") + (show ? "1" : "0"));
    }
    // Ends and hides the guide if it runs.
    static void end() { StandInCalls::record("TimingGuide.end"); }
    static void setEnabled(bool on) {
        platform::UserDefaults::standard().set(kEnabledKey, on);
        StandInCalls::record(std::string("TimingGuide.enabled ") + (on ? "on" : "off"));
    }
};

}  // namespace kestramond
