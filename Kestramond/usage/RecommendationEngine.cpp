#include "Kestramond/usage/RecommendationEngine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "Kestramond/config/AppName.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/HotkeyDisplay.h"
#include "Kestramond/config/HotkeyKey.h"
#include "Kestramond/config/RadialConfig.h"
#include "KestramondCore/input/KeyCodeMap.h"
#include "KestramondCore/input/ModifierFlags.h"
#include "KestramondCore/model/MenuStoreKey.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/Text.h"

namespace kestramond {

namespace {

// Swift's `Int(text)`: an optional sign, then decimal digits only, within 64 bits.
std::optional<std::int64_t> recommendationInteger(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

double recommendationKeyCost(const std::string& key) {
    static constexpr std::string_view home[] = {"a", "s", "d", "f", "g", "h", "j", "k", "l", ";"};
    static constexpr std::string_view top[] = {"q", "w", "e", "r", "t", "y", "u", "i", "o", "p"};
    static constexpr std::string_view bottom[] = {"z", "x", "c", "v", "b", "n", "m", ",", "."};
    static constexpr std::string_view digits[] = {"1", "2", "3", "4", "5", "6",
                                                  "7", "8", "9", "0", "-", "="};
    auto in = [&](const auto& row) { return std::find(std::begin(row), std::end(row), key) != std::end(row); };
    if (in(home)) return 0;
    if (in(top)) return 0.5;
    if (in(bottom)) return 1;
    if (in(digits)) return 1.5;
    if (key.size() > 1 && key.front() == 'f')
        if (const auto n = recommendationInteger(std::string_view(key).substr(1)))
            return *n < 7 ? 2 : 2.5;
    return 1.5;
}

// Splits a usage key at its first "|".
bool recommendationSplit(const std::string& usageKey, std::string& app, std::string& chord) {
    const std::size_t bar = usageKey.find('|');
    if (bar == std::string::npos) return false;
    app = usageKey.substr(0, bar);
    chord = usageKey.substr(bar + 1);
    return true;
}

std::int64_t recommendationRound(double value) {
    return static_cast<std::int64_t>(std::round(value));  // halves away from zero
}

void recommendationLaunchable(const std::vector<SliceConfig>& pills, std::set<std::string>& into) {
    for (const SliceConfig& pill : pills) {
        if (pill.actionType == std::optional<std::string>("launch") && pill.bundleId)
            into.insert(*pill.bundleId);
        if (pill.children) recommendationLaunchable(*pill.children, into);
    }
}

}  // namespace

std::string RecommendationEngine::normalized(std::string_view hotkey) {
    return HotkeyKey::of(hotkey);
}

double RecommendationEngine::awkwardness(std::string_view chord) {
    const std::optional<KeyCodeMap::Tokens> tokens = KeyCodeMap::tokenize(chord);
    if (!tokens) return 0;
    const bool command = tokens->flags & ModifierFlags::command;
    const bool shift = tokens->flags & ModifierFlags::shift;
    double cost = command && shift ? 1 : command ? 0.25 : shift ? 0.75 : 0;
    if (tokens->flags & ModifierFlags::option) cost += 1.25;
    if (tokens->flags & ModifierFlags::control) cost += 1.75;
    cost += recommendationKeyCost(tokens->key);
    return std::min(cost / 6, 1.0);
}

double RecommendationEngine::useWeight(std::string_view chord, std::int64_t count) {
    return (awkwardness(chord) + 0.5) * static_cast<double>(count);
}

const std::set<std::string, std::less<>>& RecommendationEngine::blocklist() {
    static const std::set<std::string, std::less<>> chords{
        "cmd+c", "cmd+v", "cmd+x", "cmd+z", "cmd+a",  "cmd+s",
        "cmd+f", "cmd+q", "cmd+w", "cmd+tab", "cmd+space"};
    return chords;
}

RecommendationEngine::HotkeyScopes RecommendationEngine::hotkeyScopes(const RadialConfig& config) {
    HotkeyScopes scopes;
    config.forEachLayer([&](const LayerRef& ref, const std::vector<SliceConfig>& pills) {
        if (ref.menu == MenuStoreKey::universal || ref.menu == MenuStoreKey::window) {
            scopes.everywhere.push_back(pills);
        } else if (const std::optional<std::string> app = MenuStoreKey::bundleId(ref.menu)) {
            std::vector<SliceConfig>& list = scopes.perApp[*app];
            list.insert(list.end(), pills.begin(), pills.end());
        }
        return false;
    });
    return scopes;
}

void RecommendationEngine::collectHotkeys(const std::vector<SliceConfig>& pills,
                                          std::set<std::string>& into) {
    for (const SliceConfig& pill : pills) {
        if (!pill.hotkey.empty()) into.insert(normalized(pill.hotkey));
        if (pill.children) collectHotkeys(*pill.children, into);
    }
}

std::set<std::string> RecommendationEngine::universalHotkeys(const PillLists& everywhere) {
    std::set<std::string> keys;
    for (const auto& pills : everywhere) collectHotkeys(pills, keys);
    return keys;
}

std::map<std::string, std::set<std::string>> RecommendationEngine::contextualHotkeys(
    const PerApp& contextual) {
    std::map<std::string, std::set<std::string>> keys;
    for (const auto& [app, pills] : contextual) collectHotkeys(pills, keys[app]);
    return keys;
}

std::set<std::string> RecommendationEngine::ownTriggerChords(const RadialConfig& config) {
    std::set<std::string> keys;
    for (const std::string* trigger :
         {&config.trigger, &config.contextTrigger, &config.windowTrigger, &config.switcherTrigger,
          &config.triggerAlt, &config.contextTriggerAlt, &config.windowTriggerAlt,
          &config.switcherTriggerAlt}) {
        std::string text(platform::text::trimWhitespace(*trigger));
        if (platform::text::lowercased(text).ends_with(" x2"))
            text = std::string(platform::text::trimWhitespace(std::string_view(text).substr(0, text.size() - 3)));
        if (!text.empty()) keys.insert(normalized(text));
    }
    return keys;
}

std::vector<ShortcutStat> RecommendationEngine::topShortcuts(const UsageSnapshot& snap,
                                                             const PillLists& everywhere,
                                                             const PerApp& contextual,
                                                             std::size_t limit,
                                                             bool includeConfigured,
                                                             const RadialConfig* triggers) {
    const std::set<std::string> universal = universalHotkeys(everywhere);
    const std::map<std::string, std::set<std::string>> perApp = contextualHotkeys(contextual);
    const std::set<std::string> own =
        ownTriggerChords(triggers ? *triggers : ConfigManager::shared().config());
    struct Weighed {
        ShortcutStat stat;
        double weight;
    };
    std::vector<Weighed> stats;
    std::string app, chord;
    for (const auto& [key, count] : snap.chords) {
        if (!recommendationSplit(key, app, chord)) continue;
        if (blocklist().contains(chord) || app == "unknown") continue;
        const std::string canonical = normalized(chord);
        if (own.contains(canonical)) continue;
        if (!includeConfigured) {
            if (universal.contains(canonical)) continue;
            if (const auto mine = perApp.find(app); mine != perApp.end() && mine->second.contains(canonical))
                continue;
        }
        stats.push_back({ShortcutStat{key, app, chord, count}, useWeight(chord, count)});
    }
    std::stable_sort(stats.begin(), stats.end(),
                     [](const Weighed& a, const Weighed& b) { return a.weight > b.weight; });
    std::vector<ShortcutStat> out;
    for (std::size_t i = 0; i < stats.size() && i < limit; ++i) out.push_back(std::move(stats[i].stat));
    return out;
}

std::vector<ShortcutStat> RecommendationEngine::recentFirst(const std::vector<ShortcutStat>& stats,
                                                            const UsageSnapshot& snap,
                                                            platform::Date now) {
    struct Keyed {
        const ShortcutStat* stat;
        std::optional<double> last;
        std::int64_t today = 0;
        std::int64_t week = 0;
        double weight = 0;
    };
    std::vector<std::string> days;
    for (int back = 0; back < 7; ++back)
        days.push_back(UsageObserver::dayKey(now.adding(-86400.0 * back)));
    std::vector<Keyed> keyed;
    for (const ShortcutStat& stat : stats) {
        Keyed k{&stat, std::nullopt, 0, 0, useWeight(stat.chord, stat.count)};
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
        return a.weight > b.weight;
    });
    std::vector<ShortcutStat> out;
    out.reserve(keyed.size());
    for (const Keyed& k : keyed) out.push_back(*k.stat);
    return out;
}

double RecommendationEngine::stability(const UsageTally::App& app, const std::vector<int>& byName) {
    const std::size_t n = app.days.size();
    if (n <= 3) return 0.5;
    const std::size_t h = n / 2;
    // The ten most pressed over the days [from, to); equal counts in key order.
    auto topTen = [&](std::size_t from, std::size_t to) {
        std::vector<std::int64_t> sums(app.chords.size(), 0);
        std::vector<char> seen(app.chords.size(), 0);
        for (std::size_t d = from; d < to; ++d)
            for (const UsageTally::Use& use : app.days[d].uses) {
                sums[use.chord] += use.count;
                seen[use.chord] = 1;
            }
        std::vector<int> ordered;
        for (int chord : byName)
            if (seen[chord]) ordered.push_back(chord);
        std::stable_sort(ordered.begin(), ordered.end(),
                         [&](int a, int b) { return sums[a] > sums[b]; });
        std::vector<char> top(app.chords.size(), 0);
        for (std::size_t i = 0; i < ordered.size() && i < 10; ++i) top[ordered[i]] = 1;
        return top;
    };
    const std::vector<char> earlier = topTen(0, h);
    const std::vector<char> later = topTen(h, n);
    std::size_t both = 0, either = 0;
    for (std::size_t i = 0; i < earlier.size(); ++i) {
        both += earlier[i] && later[i];
        either += earlier[i] || later[i];
    }
    if (either == 0) return 0.5;
    return static_cast<double>(both) / static_cast<double>(either);
}

std::vector<SetupProposal> RecommendationEngine::proposals(const UsageSnapshot& snap,
                                                           const PillLists& everywhere,
                                                           const PerApp& contextual) {
    return proposals(snap, UsageTally(snap), everywhere, contextual);
}

std::vector<SetupProposal> RecommendationEngine::proposals(const UsageSnapshot& snap,
                                                           const UsageTally& tally,
                                                           const PillLists& everywhere,
                                                           const PerApp& contextual) {
    // A hundred apps named: the running ones listed once for all of them.
    const AppName::Batch naming;
    const std::set<std::string> universal = universalHotkeys(everywhere);
    const std::map<std::string, std::set<std::string>> perApp = contextualHotkeys(contextual);
    // The same chord texts recur from app to app: each is parsed once.
    std::unordered_map<std::string, std::pair<std::string, double>> parsed;
    const auto parse = [&parsed](const std::string& text) -> const std::pair<std::string, double>& {
        auto [slot, fresh] = parsed.try_emplace(text);
        if (fresh) slot->second = {normalized(text), awkwardness(text)};
        return slot->second;
    };
    std::vector<int> byName;
    std::vector<SetupProposal> out;
    for (const auto& [bundleId, app] : tally.apps()) {
        if (!app.counted) continue;
        const int days = static_cast<int>(app.days.size());
        byName.resize(app.chords.size());
        for (std::size_t i = 0; i < byName.size(); ++i) byName[i] = static_cast<int>(i);
        std::sort(byName.begin(), byName.end(),
                  [&chords = app.chords](int a, int b) { return chords[a] < chords[b]; });
        // The chords with a total, most pressed first; equal counts in key order.
        std::vector<std::pair<const std::string*, std::int64_t>> byCount;
        for (int chord : byName)
            if (app.totals[chord]) byCount.emplace_back(&app.chords[chord], *app.totals[chord]);
        std::stable_sort(byCount.begin(), byCount.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        const std::int64_t total = app.total;
        const auto strong = std::count_if(byCount.begin(), byCount.end(),
                                          [](const auto& entry) { return entry.second >= 5; });
        std::int64_t topThree = 0;
        for (std::size_t i = 0; i < byCount.size() && i < 3; ++i) topThree += byCount[i].second;
        const bool concentrated = byCount.size() >= 3 && total >= 1 &&
                                  static_cast<double>(topThree) / static_cast<double>(total) >= 0.6;
        if (days < 3 || !(strong >= 5 || concentrated)) continue;

        std::set<std::string> configured = universal;
        if (const auto mine = perApp.find(bundleId); mine != perApp.end())
            configured.insert(mine->second.begin(), mine->second.end());
        struct Pick {
            const std::string* chord;
            std::int64_t count;
            double weight;
        };
        std::vector<Pick> picks;
        for (const auto& [pickChord, count] : byCount) {
            const auto& [canonical, awkward] = parse(*pickChord);
            if (!configured.contains(canonical))
                picks.push_back({pickChord, count, (awkward + 0.5) * static_cast<double>(count)});
        }
        std::stable_sort(picks.begin(), picks.end(),
                         [](const Pick& a, const Pick& b) { return a.weight > b.weight; });
        if (picks.size() < 3) continue;
        if (picks.size() > 8) picks.resize(8);

        SetupProposal proposal;
        std::int64_t picked = 0;
        for (const Pick& pick : picks) {
            SliceConfig pill = SliceConfig::blank(platform::Uuid::random());
            pill.label = HotkeyDisplay::format(*pick.chord);
            pill.icon = "";
            pill.hotkey = *pick.chord;
            proposal.slices.push_back(std::move(pill));
            picked += pick.count;
        }
        const double totalPresses = static_cast<double>(total);
        const std::int64_t confidence = recommendationRound(
            100 * (0.25 * static_cast<double>(picked) / std::max(totalPresses, 1.0) +
                   0.3 * totalPresses / (totalPresses + 50) + 0.2 * std::min(days / 14.0, 1.0) +
                   0.25 * stability(app, byName)));
        if (confidence < 50) continue;
        const std::string name = AppName::display(bundleId);
        proposal.id = "app:" + bundleId;
        proposal.title = name + " ring";
        proposal.bundleId = bundleId;
        proposal.confidence = static_cast<int>(confidence);
        proposal.evidence = std::to_string(days) + " days of data · " + std::to_string(total) +
                            " shortcut presses";
        proposal.reason = "You press these " + std::to_string(proposal.slices.size()) +
                          " shortcuts constantly in " + name +
                          " — a context ring puts them one flick away.";
        out.push_back(std::move(proposal));
    }
    // The quick-launch ring.
    const std::string own = platform::Bundle::main().identifier();
    std::vector<std::pair<std::string, std::int64_t>> candidates;
    for (const auto& [bundleId, count] : snap.appActivations)
        if (bundleId != own) candidates.emplace_back(bundleId, count);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::int64_t g = 0;
    for (const auto& entry : candidates) g += entry.second;
    std::set<std::string> launchable;
    for (const auto& pills : everywhere) recommendationLaunchable(pills, launchable);
    std::erase_if(candidates, [&](const auto& entry) { return launchable.contains(entry.first); });
    if (candidates.size() >= 4 && g >= 60) {
        if (candidates.size() > 6) candidates.resize(6);
        SetupProposal proposal;
        std::int64_t m = 0;
        for (const auto& [bundleId, count] : candidates) {
            proposal.slices.push_back(SliceConfig::launch(bundleId, false));
            m += count;
        }
        const std::int64_t d = std::max<std::int64_t>(1, static_cast<std::int64_t>(snap.chordsByDay.size()));
        const double gd = static_cast<double>(g);
        const std::int64_t confidence = recommendationRound(
            100 * (0.3 * gd / (gd + 50) + 0.2 * std::min(static_cast<double>(d) / 14.0, 1.0) + 0.125 +
                   0.25 * static_cast<double>(m) / gd));
        if (confidence >= 50) {
            proposal.id = "general";
            proposal.title = "Quick-launch ring";
            proposal.confidence = static_cast<int>(confidence);
            proposal.evidence =
                std::to_string(d) + " days of data · " + std::to_string(g) + " app switches";
            proposal.reason = "These are the " + std::to_string(proposal.slices.size()) +
                              " apps you switch to most — launch or focus any of them with one flick.";
            out.push_back(std::move(proposal));
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const SetupProposal& a, const SetupProposal& b) {
        return a.confidence > b.confidence;
    });
    return out;
}

}  // namespace kestramond
