#pragma once

// The window counts the ring draws as dots under launch pills: the counts of the apps the last
// survey counted and the running apps that show in the Dock, published together after a ring's
// survey. Each value is stored only when it changed, so observers hear only real changes. Main
// thread.

#include <map>
#include <set>
#include <string>

#include "Kestramond/config/SliceConfig.h"
#include "Platform/ui/Observation.h"

namespace kestramond {

class RunningWindows : public platform::ui::ObservableObject {
public:
    // Windows counted per running app (bundle identifier); 0 when its windows were unreadable.
    platform::ui::Published<std::map<std::string, int>> counts{this, {}};
    platform::ui::Published<std::set<std::string>> dockApps{this, {}};

    static RunningWindows& shared();

    void publish(const std::map<std::string, int>& newCounts,
                 const std::set<std::string>& newDockApps);
    // Window dots under a launch pill, 0 to 7: none unless its app was counted and shows in the
    // Dock; a count of 0 still gives one (grey) dot.
    int dots(const SliceConfig& pill) const;
    bool dotsGray(const SliceConfig& pill) const;

private:
    const int* countOf(const SliceConfig& pill) const;
};

}  // namespace kestramond
