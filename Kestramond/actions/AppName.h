#pragma once

// Stand-in for the app-name lookup until the action executors are built: names that tests
// register stand for installed apps, any other identifier gets a name made from itself, and
// every asked identifier is recorded; a warm-up is recorded in `StandInCalls`.

#include <set>
#include <string>
#include <vector>

namespace kestramond {

struct AppName {
    // The display name of the app with this bundle identifier; never empty for a non-empty id.
    static std::string display(const std::string& bundleId);
    // Resolves and caches the names in the background; records the identifiers, sorted.
    static void prewarm(const std::set<std::string>& bundleIds);

    // Test seams of the stand-in.
    static void registerInstalled(const std::string& bundleId, const std::string& name);
    static std::vector<std::string> asked();
    static void reset();
};

}  // namespace kestramond
