#pragma once

// Usage-based recommendations. So far the chord identity that tells two spellings of one shortcut
// apart from two different shortcuts, the configured pills by scope, and the most-recent-first
// order of ranked shortcuts. The ranking itself is a stand-in until recommendations are built: it
// answers the stats a test puts there (none at first), and the order takes every shortcut's
// awkwardness as 0.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Kestramond/config/SliceConfig.h"
#include "Kestramond/insights/UsageObserver.h"
#include "Platform/foundation/Date.h"

namespace kestramond {

struct RadialConfig;

// One ranked shortcut.
struct ShortcutStat {
    std::string id;        // its key in the usage counters
    std::string bundleId;  // the app it was used in
    std::string chord;
    int count = 0;
    bool operator==(const ShortcutStat&) const = default;
};

struct RecommendationEngine {
    // The configured pills by scope: the universal and window menus' layers count everywhere,
    // an app's context menu's layers for that app.
    struct HotkeyScopes {
        std::vector<std::vector<SliceConfig>> everywhere;
        std::map<std::string, std::vector<std::vector<SliceConfig>>> perApp;
    };

    // "keyCode|flags" when the hotkey string parses, else the string in lower case (untrimmed).
    static std::string normalized(std::string_view hotkey);

    static HotkeyScopes hotkeyScopes(const RadialConfig& config);
    // At most `limit` shortcuts, best first. Any thread.
    static std::vector<ShortcutStat> topShortcuts(
        const UsageSnapshot& snapshot, const std::vector<std::vector<SliceConfig>>& everywhere,
        const std::map<std::string, std::vector<std::vector<SliceConfig>>>& contextual,
        std::size_t limit, bool includeConfigured);
    static void setTopShortcutsForTesting(std::vector<ShortcutStat> stats);
    // The stats reordered, most recent first: a newer last use, then more uses today, then more
    // over the last 7 days, then more weighted uses; complete ties keep their order. Pure.
    static std::vector<ShortcutStat> recentFirst(const std::vector<ShortcutStat>& stats,
                                                 const UsageSnapshot& snap, platform::Date now);
};

}  // namespace kestramond
