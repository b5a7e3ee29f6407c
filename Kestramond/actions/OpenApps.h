#pragma once

// The program's picture of the running apps, for the app switcher: which regular apps run, the
// order the user last activated them in, and which have a window. From it come the launch pills
// of the switcher's generated layer: one per app with a window, most recent first, on at most
// eight seats, with a "More" folder for the rest. Window counts are read off the main thread by
// the window census, at most once a second. Main thread.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Kestramond/config/SliceConfig.h"

namespace kestramond {

struct OpenApps {
    static constexpr std::size_t kActivatedCap = 64;
    static constexpr int kSeats = 8;
    // A count starts only this long after the previous one started.
    static constexpr double kCountInterval = 1;

    // Observes activations, launches and terminations, and asks for a first count. Once.
    static void start();
    // Asks for a background count; dropped (not queued) while one runs or within a second of the
    // last one's start.
    static void refresh();
    // The switcher's generated pills, from the counts already known.
    static std::vector<SliceConfig> slices();
    // The regular apps that run now, in the workspace's order, without this program.
    static std::vector<std::string> running();
    // The regular apps that run now.
    static std::set<std::string> dockApps();
    // Told when a count changed which apps show a window (the open ring's apps menu composes
    // itself anew); the app shell fills it in at start-up. Main thread.
    static inline void (*onShownChange)() = nullptr;

    // What the tests read.
    static std::vector<std::string> activated();
    static std::map<std::string, std::optional<int>> counts();
    static bool reading();
};

}  // namespace kestramond
