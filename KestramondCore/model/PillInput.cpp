/*
 * Scores a typed query against a name by trying tests from strictest to loosest and returning at
 * the first that holds. Each test has its own score band, so a looser kind of match never outranks
 * a stricter one. Both sides are lowercased and split into characters first. Most tests compare
 * the name without white space, while the abbreviation test gets it with separators intact because
 * it needs to see where words start. The edit distance runs last, on beginnings of the name and of
 * its words.
 */
#include "KestramondCore/model/PillInput.h"

#include <algorithm>

#include "Platform/foundation/Text.h"

namespace kestramond {

namespace {

namespace text = platform::text;
using Characters = std::vector<PillInput::Character>;

// Only the first scalar decides, so combining marks after it do not change the class; a character
// without a scalar is not white space.
bool pillInputIsWhitespace(const PillInput::Character& c) {
    auto scalar = text::firstScalar(c);
    return scalar && text::isWhitespaceOrNewline(*scalar);
}

bool pillInputIsLetterOrDigit(const PillInput::Character& c) {
    auto scalar = text::firstScalar(c);
    return scalar && text::isLetterOrDigit(*scalar);
}

Characters pillInputWithoutWhitespace(const Characters& characters) {
    Characters kept;
    for (const auto& c : characters)
        if (!pillInputIsWhitespace(c)) kept.push_back(c);
    return kept;
}

// The size test must come first: this form of std::equal reads as many elements from `whole` as
// `part` has.
bool pillInputStartsWith(const Characters& whole, const Characters& part) {
    return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

bool pillInputContains(const Characters& whole, const Characters& part) {
    return std::search(whole.begin(), whole.end(), part.begin(), part.end()) != whole.end();
}

// One walk of the abbreviation: the count of good matches over the query's length.
std::optional<double> pillInputAbbreviationWalk(const Characters& query, const Characters& name,
                                                bool preferWordStarts) {
    const auto atWordStart = [&](std::size_t k) {
        return k == 0 || !pillInputIsLetterOrDigit(name[k - 1]);
    };
    std::size_t position = 0;
    // Makes previous + 1 equal -1 at the start, which no index matches, so the first match cannot
    // count as adjacent.
    long previous = -2;
    int good = 0;
    for (const auto& c : query) {
        std::optional<std::size_t> found;
        // Taking the next word start can skip letters that are needed later. For "ab" in "cab a"
        // this walk takes the last "a" and finds no "b" after it; the plain walk takes "ab" inside
        // "cab" and gives 1/2, as only the "b" is adjacent.
        if (preferWordStarts)
            for (std::size_t k = position; k < name.size() && !found; ++k)
                if (name[k] == c && atWordStart(k)) found = k;
        if (!found)
            for (std::size_t k = position; k < name.size() && !found; ++k)
                if (name[k] == c) found = k;
        if (!found) return std::nullopt;
        const std::size_t k = *found;
        if (atWordStart(k) || static_cast<long>(k) == previous + 1) ++good;
        position = k + 1;
        previous = static_cast<long>(k);
    }
    return static_cast<double>(good) / static_cast<double>(query.size());
}

}  // namespace

std::optional<double> PillInput::matchScore(std::string_view name, std::string_view query) {
    const Characters q = pillInputWithoutWhitespace(text::characters(text::lowercased(query)));
    if (q.empty()) return std::nullopt;
    const std::string n = text::lowercased(name);
    const Characters nameCharacters = text::characters(n);
    const Characters nc = pillInputWithoutWhitespace(nameCharacters);
    // The last entry is the word being built. A separator opens a new one only if that entry has
    // content, so runs of separators add no empty words, and a trailing empty entry is dropped
    // after the loop.
    std::vector<Characters> words(1);
    for (const auto& c : nameCharacters) {
        if (pillInputIsLetterOrDigit(c))
            words.back().push_back(c);
        else if (!words.back().empty())
            words.emplace_back();
    }
    if (words.back().empty()) words.pop_back();

    if (nc == q) return 1.0;
    // The floor of 1 covers a name of white space only. "saf" for "Safari" gives r = 3/6 and a
    // prefix score of 0.945.
    const double r =
        static_cast<double>(q.size()) / static_cast<double>(std::max<std::size_t>(nc.size(), 1));
    if (pillInputStartsWith(nc, q)) return 0.9 + 0.09 * r;
    if (std::any_of(words.begin(), words.end(),
                    [&](const Characters& word) { return pillInputStartsWith(word, q); }))
        return 0.8 + 0.09 * r;
    if (pillInputContains(nc, q)) return 0.7 + 0.09 * r;
    // "vsc" for "Visual Studio Code" hits three word starts and scores 0.65, the top of this band.
    // A dropped letter also lands here: "chrme" for "Chrome" has 4 good matches of 5, so 0.58.
    if (auto a = abbreviation(q, n)) return 0.3 + 0.35 * *a;

    if (q.size() < 3) return std::nullopt;
    const int allowed = q.size() >= 6 ? 2 : 1;
    std::optional<int> best;
    std::vector<const Characters*> candidates{&nc};
    for (const auto& word : words) candidates.push_back(&word);
    for (const Characters* candidate : candidates) {
        // The query may be only the beginning of a longer name, so it is compared with heads of
        // about its own length; one shorter and one longer leave room for an added or missing
        // character. "sfaari" against the head "safari" is one swap, which scores 0.20.
        for (std::size_t length : {q.size() - 1, q.size(), q.size() + 1}) {
            if (length == 0 || candidate->size() < length) continue;
            const Characters head(candidate->begin(),
                                  candidate->begin() + static_cast<long>(length));
            const int d = editDistance(q, head);
            if (d <= allowed && (!best || d < *best)) best = d;
        }
    }
    if (!best) return std::nullopt;
    return 0.25 - 0.05 * *best;
}

std::optional<double> PillInput::abbreviation(const std::vector<Character>& query,
                                              std::string_view name) {
    if (query.empty()) return std::nullopt;
    const Characters characters = text::characters(text::lowercased(name));
    if (auto preferred = pillInputAbbreviationWalk(query, characters, true)) return preferred;
    return pillInputAbbreviationWalk(query, characters, false);
}

int PillInput::editDistance(const std::vector<Character>& a, const std::vector<Character>& b) {
    if (a.empty()) return static_cast<int>(b.size());
    if (b.empty()) return static_cast<int>(a.size());
    const std::size_t rows = a.size() + 1, columns = b.size() + 1;
    std::vector<int> d(rows * columns, 0);
    // at(i, j) is the distance between the first i characters of `a` and the first j of `b`. The
    // whole table is kept because the swap case reads two rows back: for "ca" and "ac", at(2, 2)
    // becomes at(0, 0) + 1 = 1.
    const auto at = [&](std::size_t i, std::size_t j) -> int& { return d[i * columns + j]; };
    for (std::size_t i = 0; i < rows; ++i) at(i, 0) = static_cast<int>(i);
    for (std::size_t j = 0; j < columns; ++j) at(0, j) = static_cast<int>(j);
    for (std::size_t i = 1; i < rows; ++i) {
        for (std::size_t j = 1; j < columns; ++j) {
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            int best = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                best = std::min(best, at(i - 2, j - 2) + 1);
            at(i, j) = best;
        }
    }
    return at(a.size(), b.size());
}

}  // namespace kestramond
