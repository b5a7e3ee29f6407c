#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kestramond {

// When to remind the user of a discover tour not yet taken, and which one. Pure: the caller keeps
// the counters and shows the text. Rules unlock by menu opens, give up after three showings, and
// `pick` gives at most one a day (the day stamps are only compared).
struct Nudge {
    struct Rule {
        std::string tourID;
        int afterOpens = 0;
        std::string text;
        bool operator==(const Rule&) const = default;
    };

    struct State {
        int opens = 0;
        std::set<std::string> done;
        std::map<std::string, int> shown;  // a missing id counts as 0
        std::optional<std::string> lastShownDay;
        std::string today;
        bool operator==(const State&) const = default;
    };

    static constexpr int giveUpAfter = 3;

    // In table order: the order decides which tip comes first.
    static const std::vector<Rule>& rules();
    // The first rule whose tour is not done, not given up and whose threshold is reached.
    static std::optional<Rule> pick(const State& state);
    // As `pick`, without the one-a-day limit.
    static std::optional<Rule> suggested(const State& state);
    // Whether the tip is not done and not given up, whatever the open count.
    static bool stillWanted(const Rule& rule, const State& state);
};

}  // namespace kestramond
