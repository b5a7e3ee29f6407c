#pragma once

// Stand-in for the tour reminders until the tours are built: the on/off switch is the real
// user-defaults value; setting it, showing a reminder and the reset are recorded.

#include <cstdint>
#include <optional>
#include <string>

#include "Kestramond/StandInCalls.h"
#include "Platform/foundation/UserDefaults.h"

namespace kestramond {

struct NudgeCenter {
    static constexpr const char* kEnabledKey = "discover.nudges";

    // The reminders' stored state, as the rules read it.
    struct State {
        std::optional<std::string> shown;
        std::optional<std::string> day;
        std::int64_t opens = 0;
        bool operator==(const State&) const = default;
    };
    static State state() {
        const auto& d = platform::UserDefaults::standard();
        return {d.string("discover.nudgeShown"), d.string("discover.nudgeDay"),
                d.integer("discover.opens").value_or(0)};
    }

    // On unless switched off.
    static bool enabled() {
        return platform::UserDefaults::standard().boolean(kEnabledKey).value_or(true);
    }
    static void setEnabled(bool on) {
        platform::UserDefaults::standard().set(kEnabledKey, on);
        StandInCalls::record(std::string("NudgeCenter.enabled ") + (on ? "on" : "off"));
    }
    static void showNextNow() { StandInCalls::record("NudgeCenter.showNextNow"); }
    static void reset() { StandInCalls::record("NudgeCenter.reset"); }
    // A ring opened (during a practice lesson or not).
    static void menuOpened(bool practice) {
        StandInCalls::record(std::string("NudgeCenter.menuOpened practice=") +
                             (practice ? "1" : "0"));
    }
};

}  // namespace kestramond
