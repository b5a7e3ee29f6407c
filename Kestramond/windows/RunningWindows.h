#pragma once

// Stand-in for the running-window census until the window picker is built: the shared window
// counts per app and the Dock apps, published together when a new census arrives.

#include <map>
#include <set>
#include <string>

#include "Platform/ui/Observation.h"

namespace kestramond {

class RunningWindows : public platform::ui::ObservableObject {
public:
    // Windows counted per running app (bundle identifier); an app that runs with no counted
    // window is present with 0.
    platform::ui::Published<std::map<std::string, int>> counts{this, {}};
    platform::ui::Published<std::set<std::string>> dockApps{this, {}};

    static RunningWindows& shared() {
        static auto* windows = new RunningWindows();  // kept for the life of the process
        return *windows;
    }

    // Window dots under a launch pill of this app: its window count while it runs.
    int dots(const std::string& bundleId) const {
        auto at = counts().find(bundleId);
        return at == counts().end() ? 0 : at->second;
    }
    // The dots draw grey while the app runs with no counted window.
    bool dotsGray(const std::string& bundleId) const {
        auto at = counts().find(bundleId);
        return at != counts().end() && at->second == 0;
    }
};

}  // namespace kestramond
