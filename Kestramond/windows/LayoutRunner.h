#pragma once

// Stand-in for the window layouts until they are built: recorded in `StandInCalls`
// ("LayoutRunner.run 2", "LayoutRunner.openHidden com.apple.Safari screen=2"). Main thread.

#include <string>
#include <vector>

#include "Kestramond/StandInCalls.h"
#include "Kestramond/config/LayoutPlacement.h"
#include "Platform/appkit/Screen.h"

namespace kestramond {

struct LayoutRunner {
    // Applies the layout on the screen under the pointer; recorded with its number of regions.
    static void run(const std::vector<LayoutPlacement>& placements) {
        StandInCalls::record("LayoutRunner.run " + std::to_string(placements.size()));
    }
    // Launches the app at `url` hidden and shows its window on `screen`.
    static void openHidden(const std::string& bundleId, const std::string& url,
                           const platform::Screen& screen) {
        (void)url;
        StandInCalls::record("LayoutRunner.openHidden " + bundleId +
                             " screen=" + std::to_string(screen.displayID));
    }
};

}  // namespace kestramond
