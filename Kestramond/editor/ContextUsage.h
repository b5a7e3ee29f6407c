#pragma once

// How often each app's context ring was opened, kept in the user defaults "contextOpenCounts"
// (bundle identifier → opens). Main thread.

#include <cmath>
#include <string>

#include "Platform/foundation/UserDefaults.h"

namespace kestramond {

struct ContextUsage {
    static constexpr const char* kDefaultsKey = "contextOpenCounts";

    // Counts one open of `bundleId`'s context ring; an empty identifier counts nothing.
    static void bump(const std::string& bundleId) {
        if (bundleId.empty()) return;
        auto& defaults = platform::UserDefaults::standard();
        platform::UserDefaults::Numbers counts =
            defaults.numbers(kDefaultsKey).value_or(platform::UserDefaults::Numbers{});
        // Counts are whole numbers; a dictionary holding anything else starts afresh.
        for (const auto& entry : counts)
            if (entry.second != std::floor(entry.second)) {
                counts.clear();
                break;
            }
        counts[bundleId] += 1;
        defaults.set(kDefaultsKey, counts);
    }
    static int count(const std::string& bundleId) {
        const auto counts = platform::UserDefaults::standard().numbers(kDefaultsKey);
        if (!counts) return 0;
        const auto at = counts->find(bundleId);
        return at == counts->end() ? 0 : static_cast<int>(at->second);
    }
};

}  // namespace kestramond
