#pragma once

#include <map>
#include <string>

#include "KestramondCore/guides/Nudge.h"

namespace kestramond {

// Counts menu opens and, when the reminder rules pick one, shows a one-line tip toward a discover
// tour not yet taken. All state is in the standard user defaults; main thread.
struct NudgeCenter {
    static constexpr const char* kEnabledKey = "discover.nudges";
    static constexpr const char* kOpensKey = "discover.opens";
    static constexpr const char* kShownKey = "discover.nudgeShown";
    static constexpr const char* kDayKey = "discover.nudgeDay";
    static constexpr double kToastDelay = 0.8;
    static constexpr double kTipHold = 4.5;
    // How long after an open its counts reach the file: past the ring's emergence, so the open
    // does not wait for the disk (the file's lookups, its read, the old copy's blocks discarded).
    static constexpr double kCountsWriteDelay = 2;

    // One menu open; practice opens are not counted. Opens count while reminders are off.
    static void menuOpened(bool practice);
    // On unless a Bool says otherwise.
    static bool enabled();
    static void setEnabled(bool on);
    static Nudge::State state();
    static std::map<std::string, int> shown();
    // The next tip at once: thresholds and the day do not apply, and no counter changes.
    static void showNextNow();
    // Clears the counters and the day; the switch and the done marks stay.
    static void reset();
    // The current day as the reminders stamp it: "yyyy-MM-dd" in UTC.
    static std::string today();
};

}  // namespace kestramond
