/*
 * Turns the last survey's window counts and Dock apps into the dots under a launch pill. One
 * shared object holds both collections; `publish` replaces them, and both questions about a pill
 * go through one private lookup, so the number of dots and their greyness follow the same
 * conditions.
 */
#include "Kestramond/windows/RunningWindows.h"

#include <algorithm>

#include "KestramondCore/model/ActionType.h"
#include "KestramondCore/windows/WindowPick.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

RunningWindows& RunningWindows::shared() {
    static RunningWindows& made = *[] {
        auto* windows = new RunningWindows();  // kept for the life of the process
        platform::ResetHooks::add("RunningWindows", [windows] {
            windows->counts = std::map<std::string, int>{};
            windows->dockApps = std::set<std::string>{};
        });
        return windows;
    }();
    return made;
}

void RunningWindows::publish(const std::map<std::string, int>& newCounts,
                             const std::set<std::string>& newDockApps) {
    if (counts() != newCounts) counts = newCounts;
    if (dockApps() != newDockApps) dockApps = newDockApps;
}

const int* RunningWindows::countOf(const SliceConfig& pill) const {
    // A missing or empty bundle identifier gives null, and so does an app outside the Dock, even
    // when its windows were counted.
    if (ActionType::from(pill.actionType) != ActionType::launch || !pill.bundleId ||
        pill.bundleId->empty() || !dockApps().contains(*pill.bundleId))
        return nullptr;
    auto at = counts().find(*pill.bundleId);
    return at == counts().end() ? nullptr : &at->second;
}

int RunningWindows::dots(const SliceConfig& pill) const {
    const int* count = countOf(pill);
    // With a maximum of 7, a count of 0 gives 1, 3 stays 3 and 12 gives 7; only a null count gives
    // 0.
    return count ? std::clamp(*count, 1, WindowPick::runningDotsMax) : 0;
}

bool RunningWindows::dotsGray(const SliceConfig& pill) const {
    const int* count = countOf(pill);
    return count && *count == 0;
}

}  // namespace kestramond
