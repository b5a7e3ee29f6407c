#pragma once

// The goo A/B run, in every build: "com.kestramond.abGoo" sets the goo override to its "passes"
// (3 unless given) and opens and closes the ring "reps" times (8 unless given), each open as if
// after an hour of idle, logging the median, 90th percentile, maximum and late count of the frame
// gaps of each open. A run with passes 0 and one above give the comparison. Main thread.

#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/NotificationCenter.h"

namespace kestramond {

struct GooAB {
    static constexpr const char* kNotification = "com.kestramond.abGoo";
    static constexpr int kDefaultPasses = 3;
    static constexpr int kDefaultReps = 8;
    static constexpr double kOpenFor = 0.55;
    static constexpr double kRestFor = 0.45;
    static constexpr double kIdleBefore = 3600;
    static constexpr double kLateMs = 16;

    // Registers the observer, once per process.
    static void observe();
    // The run a notification asks for.
    static void start(const platform::Notification& notification);
    // Repetition `rep` of `reps`: opens the ring, measures and closes it, then runs the next.
    static void runRep(int rep, int reps, int passes);

    // The value of `key` when it is a text holding a base-10 integer (an optional sign first).
    static std::optional<int> integer(const platform::Notification& notification,
                                      const std::string& key);
    // The gap at fraction `p` of the sorted gaps: the truncated index, kept inside; 0 for none.
    static double pct(const std::vector<double>& sorted, double p);
    // The line of one repetition from its frame stamps.
    static std::string repLine(int passes, int rep, const std::vector<double>& stamps);
};

}  // namespace kestramond
