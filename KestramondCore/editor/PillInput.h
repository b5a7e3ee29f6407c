#pragma once

// What the user types or drops into the pill editor: a guessed action (a link, a Notion page, a
// file), how well a name matches what the user typed (equal, then a prefix, a word start, a
// substring, an abbreviation of word starts and, for longer queries, a near miss by a typo or
// two), and an automatic pill name. Characters are user-perceived characters throughout. Pure;
// any thread.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kestramond {

struct PillInput {
    // One user-perceived character, as UTF-8.
    using Character = std::string;

    struct Guess {
        std::string actionType;  // "url", "notion" or "file"
        std::string value;       // what the pill stores in its script
        std::string label;
        bool operator==(const Guess&) const = default;
    };

    // The lowest match score the editor offers.
    static constexpr double offerScore = 0.3;
    // The 28 lower-case file extensions that keep a file name ("notes.json") from reading as a
    // web domain.
    static const std::set<std::string, std::less<>>& fileExtensions();

    // A web or Notion link (a bare domain counts), or exactly one file path; none otherwise.
    static std::optional<Guess> guess(std::string_view text);
    // A short name for a pill of this kind and value, or none.
    static std::optional<std::string> autoName(std::string_view actionType, std::string_view value);
    // "https://" + the text when it is a bare domain, with or without a path.
    static std::optional<std::string> bareDomain(std::string_view text);
    // The first non-empty line, trimmed of spaces and tabs and cut to 20 characters.
    static std::optional<std::string> firstLine(std::string_view text);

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
