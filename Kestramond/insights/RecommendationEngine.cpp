#include "Kestramond/insights/RecommendationEngine.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <optional>

#include "Kestramond/config/RadialConfig.h"
#include "KestramondCore/input/KeyCodeMap.h"
#include "KestramondCore/model/MenuStoreKey.h"
#include "Platform/foundation/Text.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

struct RankedForTesting {
    std::mutex mutex;
    std::vector<ShortcutStat> stats;
};

RankedForTesting& rankedForTesting() {
    static RankedForTesting& made = *[] {
        auto* r = new RankedForTesting;
        platform::ResetHooks::add("RecommendationEngine.topShortcuts", [r] {
            std::lock_guard lock(r->mutex);
            r->stats.clear();
        });
        return r;
    }();
    return made;
}

std::string recommendationDay(platform::Date date) {
    const platform::DateParts p = platform::dateParts(date, platform::TimeZone::current());
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", p.year, p.month, p.day);
    return text;
}

}  // namespace

std::string RecommendationEngine::normalized(std::string_view hotkey) {
    if (auto parsed = KeyCodeMap::parse(hotkey))
        return std::to_string(parsed->keyCode) + "|" + std::to_string(parsed->modifiers);
    return platform::text::lowercased(hotkey);
}

RecommendationEngine::HotkeyScopes RecommendationEngine::hotkeyScopes(const RadialConfig& config) {
    HotkeyScopes scopes;
    for (const auto& [key, menu] : config.menus) {
        const std::optional<std::string> app = MenuStoreKey::bundleId(key);
        if (key != MenuStoreKey::universal && key != MenuStoreKey::window && !app) continue;
        for (const auto& layer : menu.layers) {
            if (app)
                scopes.perApp[*app].push_back(layer.slices);
            else
                scopes.everywhere.push_back(layer.slices);
        }
    }
    return scopes;
}

std::vector<ShortcutStat> RecommendationEngine::topShortcuts(
    const UsageSnapshot&, const std::vector<std::vector<SliceConfig>>&,
    const std::map<std::string, std::vector<std::vector<SliceConfig>>>&, std::size_t limit, bool) {
    RankedForTesting& ranked = rankedForTesting();
    std::lock_guard lock(ranked.mutex);
    std::vector<ShortcutStat> out = ranked.stats;
    if (out.size() > limit) out.resize(limit);
    return out;
}

void RecommendationEngine::setTopShortcutsForTesting(std::vector<ShortcutStat> stats) {
    RankedForTesting& ranked = rankedForTesting();
    std::lock_guard lock(ranked.mutex);
    ranked.stats = std::move(stats);
}

std::vector<ShortcutStat> RecommendationEngine::recentFirst(const std::vector<ShortcutStat>& stats,
                                                            const UsageSnapshot& snap,
                                                            platform::Date now) {
    struct Keyed {
        const ShortcutStat* stat;
        std::optional<double> last;
        int today = 0;
        int week = 0;
    };
    std::vector<std::string> days;
    for (int back = 0; back < 7; ++back) days.push_back(recommendationDay(now.adding(-86400.0 * back)));
    std::vector<Keyed> keyed;
    for (const ShortcutStat& stat : stats) {
        Keyed k{&stat, std::nullopt, 0, 0};
        if (const auto found = snap.lastUsed.find(stat.id); found != snap.lastUsed.end())
            k.last = found->second;
        for (std::size_t d = 0; d < days.size(); ++d) {
            const auto day = snap.chordsByDay.find(days[d]);
            if (day == snap.chordsByDay.end()) continue;
            const auto count = day->second.find(stat.id);
            if (count == day->second.end()) continue;
            if (d == 0) k.today = count->second;
            k.week += count->second;
        }
        keyed.push_back(k);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.last != b.last) {
            if (!a.last || !b.last) return a.last.has_value();
            return *a.last > *b.last;
        }
        if (a.today != b.today) return a.today > b.today;
        if (a.week != b.week) return a.week > b.week;
        // Awkwardness taken as 0 until the engine weighs shortcuts.
        return 0.5 * a.stat->count > 0.5 * b.stat->count;
    });
    std::vector<ShortcutStat> out;
    out.reserve(keyed.size());
    for (const Keyed& k : keyed) out.push_back(*k.stat);
    return out;
}

}  // namespace kestramond
