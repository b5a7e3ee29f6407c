#pragma once

// Turns the usage counts and the configured pills into advice: the canonical key that tells two
// spellings of one chord from two chords, how awkward a chord is to press, the configured hotkeys
// by scope, the most valuable shortcuts to put on a ring (or the most recent), and ready-made
// ring setups. Pure functions; reentrant.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Kestramond/config/SliceConfig.h"
#include "Kestramond/usage/UsageObserver.h"
#include "Kestramond/usage/UsageTally.h"
#include "Platform/foundation/Date.h"

namespace kestramond {

struct RadialConfig;

// One counted shortcut.
struct ShortcutStat {
    std::string id;        // the usage key: "bundle id|chord"
    std::string bundleId;  // the part before the first "|"
    std::string chord;     // as recorded
    std::int64_t count = 0;
    bool operator==(const ShortcutStat&) const = default;
};

// A ring setup offered to the user.
struct SetupProposal {
    std::string id;  // "app:<bundle id>" or "general"
    std::string title;
    std::optional<std::string> bundleId;
    std::vector<SliceConfig> slices;
    int confidence = 0;  // 50 to 100
    std::string evidence;
    std::string reason;
};

struct RecommendationEngine {
    using PillLists = std::vector<std::vector<SliceConfig>>;
    using PerApp = std::map<std::string, std::vector<SliceConfig>>;

    // The configured pills by scope: the universal and window menus' layers count everywhere,
    // an app's context menu's layers (all in one list) for that app.
    struct HotkeyScopes {
        PillLists everywhere;
        PerApp perApp;
    };

    // "keyCode|flags" when the hotkey text parses, else the whole text in lower case (untrimmed).
    static std::string normalized(std::string_view hotkey);
    // 0 to 1: the cost of the modifiers and the key's reach, over 6.
    static double awkwardness(std::string_view chord);
    // (awkwardness + 0.5) × count.
    static double useWeight(std::string_view chord, std::int64_t count);
    // Chords never recommended, compared as recorded.
    static const std::set<std::string, std::less<>>& blocklist();

    static HotkeyScopes hotkeyScopes(const RadialConfig& config);
    static std::set<std::string> universalHotkeys(const PillLists& everywhere);
    static std::map<std::string, std::set<std::string>> contextualHotkeys(const PerApp& contextual);
    // The canonical keys of the configuration's eight trigger chords (a double tap's " x2"
    // dropped).
    static std::set<std::string> ownTriggerChords(const RadialConfig& config);

    // At most `limit` shortcuts, by use weight: no blocked chord, no "unknown" app, none of the
    // program's own triggers (read from `triggers`, else the live configuration: main thread),
    // and, unless `includeConfigured`, none already on a pill where it counts.
    static std::vector<ShortcutStat> topShortcuts(const UsageSnapshot& snap,
                                                  const PillLists& everywhere,
                                                  const PerApp& contextual, std::size_t limit,
                                                  bool includeConfigured,
                                                  const RadialConfig* triggers = nullptr);
    // The stats reordered, most recent first: a later last use, then more uses today, then more
    // over the last 7 days, then more weight; complete ties keep their order.
    static std::vector<ShortcutStat> recentFirst(const std::vector<ShortcutStat>& stats,
                                                 const UsageSnapshot& snap, platform::Date now);

    // Per-app context rings and a quick-launch ring with a confidence of at least 50, the most
    // confident first (the quick-launch ring after per-app ones of equal confidence).
    static std::vector<SetupProposal> proposals(const UsageSnapshot& snap,
                                                const PillLists& everywhere,
                                                const PerApp& contextual);
    // The same from the snapshot's tally, kept beside it (the usage observer's).
    static std::vector<SetupProposal> proposals(const UsageSnapshot& snap, const UsageTally& tally,
                                                const PillLists& everywhere,
                                                const PerApp& contextual);

private:
    static void collectHotkeys(const std::vector<SliceConfig>& pills, std::set<std::string>& into);
    // How much of the ten most pressed chords of the first half of the app's days are also among
    // those of the second half (shared over either); 0.5 with three days or fewer. `byName`: the
    // app's chords in text order, which is the order of their usage keys.
    static double stability(const UsageTally::App& app, const std::vector<int>& byName);
};

}  // namespace kestramond
