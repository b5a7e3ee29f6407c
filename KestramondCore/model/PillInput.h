#pragma once

// How well a name matches what the user typed: equal, then a prefix, a word start, a substring,
// an abbreviation of word starts and, for longer queries, a near miss by a typo or two. Characters
// are user-perceived characters throughout. Pure; any thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestramond {

struct PillInput {
    // One user-perceived character, as UTF-8.
    using Character = std::string;

    // 1.0 for the name itself (case and white space aside), down to 0.15 for a typo match; none
    // when the name does not match or the query is empty once white space is removed.
    static std::optional<double> matchScore(std::string_view name, std::string_view query);
    // The share of the query's characters that fall on word starts of the name (or directly after
    // the previous match), found in order; none when some character is missing.
    static std::optional<double> abbreviation(const std::vector<Character>& query,
                                              std::string_view name);
    // Optimal-string-alignment distance: insertions, deletions, substitutions and the swap of two
    // adjacent characters cost 1 each.
    static int editDistance(const std::vector<Character>& a, const std::vector<Character>& b);
};

}  // namespace kestramond
