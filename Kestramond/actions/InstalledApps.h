#pragma once

// The applications installed on this machine, read once per run in the background from the
// system's application folders and the user's own, and the ones whose names best match what the
// user types. "KestramondInstalledAppsReady" is posted on the main queue once the list is there.
// Any thread.

#include <optional>
#include <string>
#include <vector>

namespace kestramond {

struct InstalledApps {
    struct App {
        std::string bundleId;
        std::string name;
        bool operator==(const App&) const = default;
    };

    static constexpr const char* kReady = "KestramondInstalledAppsReady";

    // Starts the one scan unless the list exists or the scan is under way; returns at once.
    static void warm();
    // The best matches first, at most `limit`; empty (and the scan started) while there is no list.
    static std::vector<App> search(const std::string& query, int limit);

private:
    static std::vector<App> scan();
};

}  // namespace kestramond
