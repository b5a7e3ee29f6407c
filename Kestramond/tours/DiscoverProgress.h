#pragma once

// Stand-in for the record of finished discover tours until the tours are built: a mark is the
// real one (stored, logged, announced); resets are recorded.

#include <algorithm>
#include <string>
#include <vector>

#include "Kestramond/StandInCalls.h"
#include "Kestramond/log/DebugLog.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/foundation/UserDefaults.h"

namespace kestramond {

struct DiscoverProgress {
    // The user-defaults key of the finished tours' ids (a string array).
    static constexpr const char* kDoneKey = "discover.done";

    // The tour is done: stored once, logged and announced to whoever shows the marks.
    static void mark(const std::string& id) {
        auto& defaults = platform::UserDefaults::standard();
        std::vector<std::string> done = defaults.stringArray(kDoneKey).value_or(std::vector<std::string>{});
        if (std::find(done.begin(), done.end(), id) != done.end()) return;
        done.push_back(id);
        defaults.set(kDoneKey, done);
        DebugLog::write("[DISCOVER] done: " + id);
        platform::NotificationCenter::default_().post("KestramondDiscoverDidChange");
    }
    static void reset() { StandInCalls::record("DiscoverProgress.reset"); }
};

}  // namespace kestramond
