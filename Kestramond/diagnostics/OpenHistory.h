#pragma once

// The times of the last five ring opens, for the developer flick scope's list, in memory only.
// Main thread.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/foundation/Date.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

struct OpenHistory {
    static constexpr std::size_t kKept = 5;

    // Oldest first.
    static inline std::vector<platform::Date> stamps;

    // One ring open, now.
    static void note() {
        stamps.push_back(platform::Clock::shared().now());
        if (stamps.size() > kKept)
            stamps.erase(stamps.begin(), stamps.end() - static_cast<std::ptrdiff_t>(kKept));
    }

    // "59s ago", "1m ago", "60m ago", "1h ago": whole seconds up to 59, then minutes, from an
    // hour on hours, each rounded to the nearest.
    static std::string coarseAge(platform::Date date, platform::Date now) {
        const auto s = static_cast<std::int64_t>(now.since(date));
        if (s <= 59) return std::to_string(s) + "s ago";
        if (s >= 3600) return std::to_string(std::llround(static_cast<double>(s) / 3600)) + "h ago";
        return std::to_string(std::llround(static_cast<double>(s) / 60)) + "m ago";
    }

private:
    static inline const bool registered_ = [] {
        platform::ResetHooks::add("OpenHistory", [] { stamps.clear(); });
        return true;
    }();
};

}  // namespace kestramond
