#pragma once

// The name the user sees for an app known by its bundle identifier. Names found are kept for the
// life of the process (never refreshed); a name not found is never kept, so an app installed
// later is found on the next question. Any thread.

#include <optional>
#include <set>
#include <string>

#include "Kestramond/log/SharedCache.h"

namespace kestramond {

struct AppName {
    // The cached name; else the running or installed app's name (then cached); else a name made
    // from the identifier itself (not cached). Never empty for a non-empty identifier.
    static std::string display(const std::string& bundleId);
    // The name of a running or installed app with exactly that identifier, or none; uncached.
    static std::optional<std::string> resolve(const std::string& bundleId);
    // Resolves the names in the background and adds those found on the main queue, leaving any
    // entry stored meanwhile; logs how many were found. Returns at once.
    static void prewarm(const std::set<std::string>& bundleIds);

    // While one lives on a thread, the names asked for there read the list of running apps once
    // (when first needed) instead of once each: for callers that name many apps in one go.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    // Bundle identifier to name; emptied between tests.
    static SharedCache<std::string, std::string>& cache();
};

}  // namespace kestramond
