#pragma once

// The window census: which of a list of apps (by bundle identifier) run, and which user windows
// each has (normal layer, visible, at least 160 × 100 points, on a space), read off the main
// thread on the census queue, one read at a time in call order, and answered on the main queue.
// Every read hands the windows it found to the window handle store.

#include <sys/types.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/windows/CensusWindow.h"

namespace kestramond {

struct WindowCensus {
    static constexpr const char* kQueueLabel = "com.kestramond.windowcensus";

    struct Answer {
        enum class Kind { running, closed };
        Kind kind = Kind::closed;
        // Running: its user windows in the window list's order (none: the list could not be
        // read), its live processes, and the read's duration in whole milliseconds.
        std::optional<std::vector<CensusWindow>> windows;
        std::vector<pid_t> pids;
        int ms = 0;

        static Answer running(std::optional<std::vector<CensusWindow>> windows,
                              std::vector<pid_t> pids, int ms) {
            return {Kind::running, std::move(windows), std::move(pids), ms};
        }
        static Answer closed() { return {}; }
        bool operator==(const Answer&) const = default;
    };

    // `publish` hears each identifier in the given order (twice when it is given twice), then
    // `done`; both on the main queue, later. An empty list reads nothing. Any thread.
    static void take(const std::vector<std::string>& bundleIds,
                     std::function<void(const std::string&, const Answer&)> publish,
                     std::function<void()> done);
    // The window count of every app that runs and whose windows were read, and the read's
    // duration in milliseconds; on the main queue, later. An empty list is still read. Any
    // thread.
    static void countsLater(const std::vector<std::string>& bundleIds,
                            std::function<void(const std::map<std::string, std::optional<int>>&,
                                               double ms)>
                                then);
};

}  // namespace kestramond
