/*
 * Keeps the finished tours as one string array in the user defaults, with no copy in memory: each
 * change writes there first, then logs and notifies.
 */
#include "Kestramond/tours/DiscoverProgress.h"

#include <vector>

#include "Kestramond/log/DebugLog.h"
#include "KestramondCore/guides/Discover.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/foundation/UserDefaults.h"

namespace kestramond {

std::set<std::string> DiscoverProgress::done() {
    const auto stored = platform::UserDefaults::standard().stringArray(kDoneKey);
    if (!stored) return {};
    return {stored->begin(), stored->end()};
}

void DiscoverProgress::mark(const std::string& id) {
    if (!Discover::tour(id)) return;
    std::set<std::string> finished = done();
    // The set refuses an id it already holds, which ends the call before anything is written.
    if (!finished.insert(id).second) return;
    auto& defaults = platform::UserDefaults::standard();
    defaults.set(kDoneKey, std::vector<std::string>(finished.begin(), finished.end()));
    DebugLog::write([&] {
        // Reads the set back after the write, so the count includes this tour.
        const auto [count, total] = Discover::progress(done());
        return "[DISCOVER] done: " + id + " — " + std::to_string(count) + " of " +
               std::to_string(total);
    });
    // Posted last, so an observer that calls done() finds the new set.
    platform::NotificationCenter::default_().post(kestramondDiscoverDidChange);
}

void DiscoverProgress::reset() {
    platform::UserDefaults::standard().remove(kDoneKey);
    DebugLog::write("[DISCOVER] tours reset");
    platform::NotificationCenter::default_().post(kestramondDiscoverDidChange);
}

}  // namespace kestramond
