/*
 * Scores how well a typed query fits a name, and guesses a link, file or label from entered text.
 * Scoring lower-cases both sides and strips white space from the query, then tries ever looser
 * matches, from equality through prefixes, containment and abbreviation to small typos, and the
 * first that fits decides the score. The templates run over bytes for ASCII text and over split
 * characters otherwise. Guessing tries the text as a link, then as a bare domain completed with
 * https, then as a single file; naming by action type builds on the same parsers.
 */
#include "KestramondCore/editor/PillInput.h"

#include <algorithm>

#include "KestramondCore/library/ClipSuggest.h"
#include "Platform/foundation/Text.h"

namespace kestramond {

namespace {

namespace text = platform::text;
using Characters = std::vector<PillInput::Character>;

bool pillInputIsWhitespace(const PillInput::Character& c) {
    auto scalar = text::firstScalar(c);
    return scalar && text::isWhitespaceOrNewline(*scalar);
}

bool pillInputIsLetterOrDigit(const PillInput::Character& c) {
    auto scalar = text::firstScalar(c);
    return scalar && text::isLetterOrDigit(*scalar);
}

// The same for a byte of ASCII text, where each byte is a character and its scalar.
bool pillInputIsWhitespace(char c) {
    return text::isWhitespaceOrNewline(static_cast<char32_t>(static_cast<unsigned char>(c)));
}

bool pillInputIsLetterOrDigit(char c) {
    return text::isLetterOrDigit(static_cast<char32_t>(static_cast<unsigned char>(c)));
}

// `Seq`: the characters of a text, as `Characters` or, for ASCII text without a carriage return
// (each of its bytes is one user-perceived character), as a `std::string` of its bytes.
template <class Seq>
Seq pillInputWithoutWhitespace(const Seq& characters) {
    Seq kept;
    kept.reserve(characters.size());
    for (const auto& c : characters)
        if (!pillInputIsWhitespace(c)) kept.push_back(c);
    return kept;
}

template <class Seq>
bool pillInputStartsWith(const Seq& whole, const Seq& part) {
    // The size test must come first, since this form of `std::equal` reads `whole` for the full
    // length of `part`.
    return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

template <class Seq>
bool pillInputContains(const Seq& whole, const Seq& part) {
    return std::search(whole.begin(), whole.end(), part.begin(), part.end()) != whole.end();
}

// One walk of the abbreviation: the count of good matches over the query's length.
template <class Seq>
std::optional<double> pillInputAbbreviationWalk(const Seq& query, const Seq& name,
                                                bool preferWordStarts) {
    const auto atWordStart = [&](std::size_t k) {
        return k == 0 || !pillInputIsLetterOrDigit(name[k - 1]);
    };
    std::size_t position = 0;
    // Starting at -2 makes `previous + 1` equal -1, so a first match at index 0 is not taken for a
    // continuation.
    long previous = -2;
    int good = 0;
    for (const auto& c : query) {
        std::optional<std::size_t> found;
        if (preferWordStarts)
            for (std::size_t k = position; k < name.size() && !found; ++k)
                if (name[k] == c && atWordStart(k)) found = k;
        if (!found)
            for (std::size_t k = position; k < name.size() && !found; ++k)
                if (name[k] == c) found = k;
        if (!found) return std::nullopt;
        const std::size_t k = *found;
        // A match is good at a word start or right after the previous match. For the query nt in
        // new tab both letters start words, giving 2 / 2 = 1.
        if (atWordStart(k) || static_cast<long>(k) == previous + 1) ++good;
        position = k + 1;
        previous = static_cast<long>(k);
    }
    return static_cast<double>(good) / static_cast<double>(query.size());
}

template <class Seq>
std::optional<double> pillInputAbbreviation(const Seq& query, const Seq& name) {
    if (query.empty()) return std::nullopt;
    // Jumping to a word start can skip letters needed later: for bc in abc b the first walk takes
    // the final b and finds no c, while the second takes the adjacent b and c and gives 1 / 2.
    if (auto preferred = pillInputAbbreviationWalk(query, name, true)) return preferred;
    return pillInputAbbreviationWalk(query, name, false);
}

// Optimal-string-alignment distance between `a` and the first `length` characters of `b`.
template <class Seq>
int pillInputEditDistance(const Seq& a, const Seq& b, std::size_t length) {
    if (a.empty()) return static_cast<int>(length);
    if (length == 0) return static_cast<int>(a.size());
    const std::size_t rows = a.size() + 1, columns = length + 1;
    // Queries and heads are short: the table fits on the stack.
    constexpr std::size_t kOnStack = 512;
    int small[kOnStack] = {};
    std::vector<int> large;
    int* d = small;
    // The table is stored row after row; 20 by 20 characters need 21 × 21 = 441 cells and stay on
    // the stack, while more than 512 cells go to the vector.
    if (rows * columns > kOnStack) {
        large.assign(rows * columns, 0);
        d = large.data();
    }
    const auto at = [&](std::size_t i, std::size_t j) -> int& { return d[i * columns + j]; };
    for (std::size_t i = 0; i < rows; ++i) at(i, 0) = static_cast<int>(i);
    for (std::size_t j = 0; j < columns; ++j) at(0, j) = static_cast<int>(j);
    for (std::size_t i = 1; i < rows; ++i) {
        for (std::size_t j = 1; j < columns; ++j) {
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            int best = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + cost});
            // Two swapped neighbours cost 1 instead of 2: ab against ba reads the cell two rows
            // and two columns back, which is 0, and adds 1.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                best = std::min(best, at(i - 2, j - 2) + 1);
            at(i, j) = best;
        }
    }
    return at(a.size(), length);
}

// The score of a name (its characters lower-cased, `nameCharacters`) for a query (lower-cased,
// without white space, not empty).
template <class Seq>
std::optional<double> pillInputScore(const Seq& q, const Seq& nameCharacters) {
    const Seq nc = pillInputWithoutWhitespace(nameCharacters);
    // A separator opens a new word only when the last one has content, so runs of separators leave
    // no empty words; the empty one after a trailing separator is removed below.
    std::vector<Seq> words(1);
    for (const auto& c : nameCharacters) {
        if (pillInputIsLetterOrDigit(c))
            words.back().push_back(c);
        else if (!words.back().empty())
            words.emplace_back();
    }
    if (words.back().empty()) words.pop_back();

    // The tiers do not overlap, so an earlier one outranks a later one whatever the lengths;
    // abbreviations end at 0.65. For the name new tab, the query new scores 0.9 + 0.09 × 3 / 6 =
    // 0.945, tab scores 0.845 as a word start and wta 0.745 as a contained run.
    if (nc == q) return 1.0;
    const double r =
        static_cast<double>(q.size()) / static_cast<double>(std::max<std::size_t>(nc.size(), 1));
    if (pillInputStartsWith(nc, q)) return 0.9 + 0.09 * r;
    if (std::any_of(words.begin(), words.end(),
                    [&](const Seq& word) { return pillInputStartsWith(word, q); }))
        return 0.8 + 0.09 * r;
    if (pillInputContains(nc, q)) return 0.7 + 0.09 * r;
    if (auto a = pillInputAbbreviation(q, nameCharacters)) return 0.3 + 0.35 * *a;

    // With two characters, one edit would let half the query differ, so typos count from three on;
    // from six on two edits are allowed.
    if (q.size() < 3) return std::nullopt;
    const int allowed = q.size() >= 6 ? 2 : 1;
    std::optional<int> best;
    const auto tryHeads = [&](const Seq& candidate) {
        // Heads one shorter and one longer than the query let an extra or missing letter cost one
        // edit; comparing with the whole candidate would charge for the untyped rest. Candidates
        // too short for a head are skipped, as the distance would read past their end.
        for (std::size_t length : {q.size() - 1, q.size(), q.size() + 1}) {
            if (length == 0 || candidate.size() < length) continue;
            const int d = pillInputEditDistance(q, candidate, length);
            if (d <= allowed && (!best || d < *best)) best = d;
        }
    };
    tryHeads(nc);
    for (const Seq& word : words) tryHeads(word);
    if (!best) return std::nullopt;
    // An exact head was already caught by the prefix tiers, so `best` is 1 or 2 and the score 0.20
    // or 0.15: nwetab for new tab has one swap and scores 0.20.
    return 0.25 - 0.05 * *best;
}

// ASCII without a carriage return (CR LF is one character): each byte is one character.
bool pillInputBytesAreCharacters(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x80 && byte != '\r';
    });
}

// Lower case of ASCII text: only A to Z change (as the Unicode mapping has them).
std::string pillInputAsciiLowercased(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

std::optional<double> PillInput::matchScore(std::string_view name, std::string_view query) {
    // Typed names and queries are mostly ASCII: scored on their bytes, without splitting them
    // into characters (the same answer, with a few allocations instead of one per character).
    if (pillInputBytesAreCharacters(name) && pillInputBytesAreCharacters(query)) {
        const std::string q = pillInputWithoutWhitespace(pillInputAsciiLowercased(query));
        if (q.empty()) return std::nullopt;
        // The name keeps its white space here, because the word split inside the scoring needs it.
        return pillInputScore(q, pillInputAsciiLowercased(name));
    }
    const Characters q = pillInputWithoutWhitespace(text::characters(text::lowercased(query)));
    if (q.empty()) return std::nullopt;
    return pillInputScore(q, text::characters(text::lowercased(name)));
}

std::optional<double> PillInput::abbreviation(const std::vector<Character>& query,
                                              std::string_view name) {
    // Unlike in `matchScore`, the query is taken as it is and must already be in lower case to
    // match.
    return pillInputAbbreviation(query, text::characters(text::lowercased(name)));
}

int PillInput::editDistance(const std::vector<Character>& a, const std::vector<Character>& b) {
    return pillInputEditDistance(a, b, b.size());
}

namespace {

std::optional<PillInput::Guess> pillInputLinkGuess(const std::string& text) {
    const auto found = ClipSuggest::parse(text);
    if (!found) return std::nullopt;
    return PillInput::Guess{found->isNotion ? "notion" : "url", found->url, found->label};
}

bool pillInputIsLineBreak(char32_t c) {
    return c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x85 || c == 0x2028 ||
           c == 0x2029;
}

// A piece of a host: letters, digits and "-" only (`lettersOnly`: letters only), never empty.
bool pillInputHostPiece(std::string_view piece, bool lettersOnly) {
    if (piece.empty()) return false;
    for (const auto& c : text::characters(piece)) {
        const auto scalar = text::firstScalar(c);
        if (!scalar) return false;
        const bool ok = lettersOnly ? text::isLetter(*scalar)
                                    : text::isLetterOrDigit(*scalar) || *scalar == U'-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

// Built on the first call and shared by later ones. Entries must be lower case, since `bareDomain`
// lower-cases an ending before looking it up.
const std::set<std::string, std::less<>>& PillInput::fileExtensions() {
    static const std::set<std::string, std::less<>> set{
        "md",   "txt", "pdf",  "png", "jpg",   "jpeg",    "gif",  "mov",  "mp4", "mp3",
        "wav",  "zip", "dmg",  "app", "swift", "py",      "js",   "json", "csv", "doc",
        "docx", "xls", "xlsx", "key", "pages", "numbers", "html", "sh"};
    return set;
}

std::optional<std::string> PillInput::bareDomain(std::string_view text) {
    if (text.empty() || text.find("://") != std::string_view::npos) return std::nullopt;
    if (text.front() == '/' || text.front() == '~' || text.front() == '.') return std::nullopt;
    for (const auto& c : text::characters(text))
        if (pillInputIsWhitespace(c)) return std::nullopt;
    // The checks below cover the part before the first slash, so a path may hold signs that a host
    // may not. A port, an @ or a question mark in the host part fails the piece test.
    const std::string_view host = text.substr(0, text.find('/'));
    std::vector<std::string_view> pieces;
    for (std::size_t from = 0;;) {
        const std::size_t dot = host.find('.', from);
        // Empty pieces are kept, so that a doubled or trailing dot is refused below.
        pieces.push_back(host.substr(from, dot == std::string_view::npos ? host.npos : dot - from));
        if (dot == std::string_view::npos) break;
        from = dot + 1;
    }
    if (pieces.size() < 2) return std::nullopt;
    const std::string_view tld = pieces.back();
    if (text::characterCount(tld) < 2 || !pillInputHostPiece(tld, true)) return std::nullopt;
    // A text such as notes.md is turned down here and left for the file parser in `guess`.
    if (fileExtensions().contains(text::lowercased(tld))) return std::nullopt;
    for (std::string_view piece : pieces)
        if (!pillInputHostPiece(piece, false)) return std::nullopt;
    return "https://" + std::string(text);
}

std::optional<PillInput::Guess> PillInput::guess(std::string_view raw) {
    const std::string trimmed(text::trimWhitespaceAndNewlines(raw));
    if (trimmed.empty()) return std::nullopt;
    if (auto link = pillInputLinkGuess(trimmed)) return link;
    // The completed address goes through the same parser, so a bare domain gets its kind and label
    // the way a full link does.
    if (auto domain = bareDomain(trimmed))
        if (auto link = pillInputLinkGuess(*domain)) return link;
    const auto files = ClipSuggest::parseFiles(trimmed);
    // Several files give no single value to return, so the guess is none; `autoName` takes the
    // first one instead.
    if (files.size() == 1) return Guess{"file", files.front().path, files.front().label};
    return std::nullopt;
}

std::optional<std::string> PillInput::firstLine(std::string_view whole) {
    std::string line;
    auto finish = [&line]() -> std::optional<std::string> {
        const std::string_view kept = text::trimSpacesAndTabs(line);
        if (kept.empty()) return std::nullopt;
        return ClipSuggest::cutLabel(kept);
    };
    for (const auto& c : text::characters(whole)) {
        const auto scalar = text::firstScalar(c);
        if (scalar && pillInputIsLineBreak(*scalar)) {
            // A line of spaces and tabs yields nothing, and the search goes on with the next one.
            if (auto found = finish()) return found;
            line.clear();
        } else {
            line += c;
        }
    }
    return finish();
}

std::optional<std::string> PillInput::autoName(std::string_view actionType, std::string_view raw) {
    const std::string value(text::trimWhitespaceAndNewlines(raw));
    if (value.empty()) return std::nullopt;
    if (actionType == "url" || actionType == "notion") {
        // `guess` also tries files, so a value that is no link can still be named after a file.
        if (auto found = guess(value)) return found->label;
        return std::nullopt;
    }
    if (actionType == "file") {
        const auto files = ClipSuggest::parseFiles(value);
        if (files.empty()) return std::nullopt;
        return files.front().label;
    }
    if (actionType == "paste") {
        const auto words = text::splitOnWhitespace(value);
        std::string joined;
        int taken = 0;
        // Words are joined by one space whatever separated them, and the fifth is dropped: a b c d
        // e gives a b c d.
        for (const auto& word : words) {
            if (word.empty()) continue;
            if (taken == 4) break;
            joined += (taken++ ? " " : "") + word;
        }
        if (joined.empty()) return std::nullopt;
        return ClipSuggest::cutLabel(joined);
    }
    if (actionType == "shortcut") return ClipSuggest::cutLabel(value);
    if (actionType == "applescript") {
        static constexpr std::string_view kTell = "tell application \"";
        // An empty name or a missing closing quote moves the search on to the next match; if none
        // gives a name, the first non-blank line is used. Letter case must match.
        for (std::size_t at = value.find(kTell); at != std::string::npos;
             at = value.find(kTell, at + 1)) {
            const std::size_t from = at + kTell.size();
            const std::size_t close = value.find('"', from);
            if (close != std::string::npos && close > from)
                return ClipSuggest::cutLabel(std::string_view(value).substr(from, close - from));
        }
        return firstLine(value);
    }
    if (actionType == "shell") return firstLine(value);
    return std::nullopt;
}

}  // namespace kestramond
