/*
 * Reads a copied text in two independent ways: parse looks for a single link, and parseFiles takes
 * the text line by line as paths. Links are narrowed down step by step, from trimming and picking
 * the piece to checking the URL, scheme and host, and the first failed step gives no suggestion.
 * Many helpers return views into their argument, so the text they were given must outlive the
 * result.
 */
#include "KestramondCore/library/ClipSuggest.h"

#include <algorithm>

#include "Platform/foundation/Text.h"
#include "Platform/foundation/Url.h"

namespace kestramond {

namespace {

namespace text = platform::text;

// The prefix must already be lower case, since only the text is lowered. A text shorter than the
// prefix simply compares unequal.
bool clipBeginsWith(std::string_view s, std::string_view lowerPrefix) {
    return text::lowercased(s.substr(0, lowerPrefix.size())) == lowerPrefix;
}

bool clipIsLink(std::string_view piece) {
    return clipBeginsWith(piece, "http://") || clipBeginsWith(piece, "https://") ||
           clipBeginsWith(piece, "notion://");
}

bool clipIsNotionHost(std::string_view host) {
    for (std::string_view domain : ClipSuggest::kNotionDomains) {
        if (host == domain) return true;
        // The dot before the domain is required, so "team.notion.so" matches and "mynotion.so"
        // does not.
        if (host.size() > domain.size() && host.ends_with(domain) &&
            host[host.size() - domain.size() - 1] == '.')
            return true;
    }
    return false;
}

bool clipIsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Percent escapes decoded, as path components are read; text that would not decode to UTF-8
// stays as written.
std::string clipDecoded(std::string_view piece) {
    std::string out;
    out.reserve(piece.size());
    for (std::size_t i = 0; i < piece.size(); ++i) {
        // Both digits must be present, so a "%2" at the end is copied as it stands. Checking them
        // first also means std::stoi always has digits to read.
        if (piece[i] == '%' && i + 2 < piece.size() && clipIsHex(piece[i + 1]) &&
            clipIsHex(piece[i + 2])) {
            out += static_cast<char>(std::stoi(std::string(piece.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += piece[i];
        }
    }
    // One bad sequence returns the whole piece undecoded, not just the part that failed.
    return text::isValidUtf8(out) ? out : std::string(piece);
}

// The path of a link with an authority: from the first "/" after "scheme://host" to the query
// or fragment.
std::string_view clipPath(std::string_view url) {
    const std::size_t scheme = url.find("://");
    if (scheme == std::string_view::npos) return {};
    std::string_view rest = url.substr(scheme + 3);
    // The query goes before the slash is looked for, so a "/" inside the query of a link without a
    // path is not taken for one.
    rest = rest.substr(0, rest.find_first_of("?#"));
    const std::size_t slash = rest.find('/');
    return slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
}

std::vector<std::string_view> clipSplit(std::string_view s, char at) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= s.size()) {
        const std::size_t end = std::min(s.find(at, start), s.size());
        // Empty pieces are dropped: "/a//b/" gives "a" and "b".
        if (end > start) pieces.push_back(s.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

// Lines at every newline character: LF, VT, FF, CR, NEL, LS and PS; empty lines dropped.
std::vector<std::string_view> clipLines(std::string_view s) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    // Ends the current line at `end` and moves past a terminator of `width` bytes. CR LF cuts
    // twice, and the empty line between them is dropped.
    auto cut = [&](std::size_t end, std::size_t width) {
        if (end > start) lines.push_back(s.substr(start, end - start));
        i = end + width;
        start = i;
    };
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x0A && c <= 0x0D) {
            cut(i, 1);
        } else if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x85) {
            cut(i, 2);
        } else if (c == 0xE2 && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(s[i + 2]) == 0xA8 ||
                    static_cast<unsigned char>(s[i + 2]) == 0xA9)) {
            cut(i, 3);
        } else {
            ++i;
        }
    }
    // The last line may have no terminator.
    cut(s.size(), 0);
    return lines;
}

}  // namespace

std::string ClipSuggest::cutLabel(std::string_view label) {
    if (text::characterCount(label) <= 20) return std::string(label);
    return text::prefixCharacters(label, 19) + "…";
}

std::string ClipSuggest::notionLabel(std::string_view url) {
    const std::vector<std::string_view> components = clipSplit(clipPath(url), '/');
    if (components.empty()) return "Notion";
    std::vector<std::string_view> words;
    // The words are views into this string, so it has to live until the page is joined.
    const std::string last = clipDecoded(components.back());
    words = clipSplit(last, '-');
    if (!words.empty()) {
        const std::string_view id = words.back();
        // A path ending in "Road-Map-0123456789abcdef" loses its 16 hex digits and gives "Road
        // Map", while a short word such as "cafe" stays although it is all hex.
        if (text::characterCount(id) > 15 && std::all_of(id.begin(), id.end(), clipIsHex))
            words.pop_back();
    }
    std::string page;
    for (std::string_view w : words) {
        if (!page.empty()) page += ' ';
        page += w;
    }
    std::replace(page.begin(), page.end(), '_', ' ');
    if (page.empty()) return "Notion";
    return cutLabel(page);
}

std::optional<ClipSuggest::Suggestion> ClipSuggest::parse(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const std::string_view trimmed = text::trimWhitespaceAndNewlines(*text);
    if (trimmed.empty()) return std::nullopt;
    std::string candidate(trimmed);
    // A text without inner whitespace skips this search and is judged by the URL and scheme checks
    // below.
    if (const std::vector<std::string> pieces = text::splitOnWhitespace(trimmed); pieces.size() > 1) {
        std::optional<std::string> link;
        for (const std::string& piece : pieces) {
            if (!clipIsLink(piece)) continue;
            // A second link ends the search even when it repeats the first.
            if (link) return std::nullopt;
            link = piece;
        }
        if (!link) return std::nullopt;
        candidate = *link;
    }
    if (clipBeginsWith(candidate, "notion://")) candidate = "https://" + candidate.substr(9);
    if (!platform::url::isValid(candidate)) return std::nullopt;
    // The scheme is lowered only for the comparison; the suggestion keeps the spelling of the
    // copied link.
    const std::string scheme = text::lowercased(candidate.substr(0, candidate.find(':')));
    if (scheme != "http" && scheme != "https") return std::nullopt;
    const std::optional<std::string> rawHost = platform::url::host(candidate);
    if (!rawHost || rawHost->empty()) return std::nullopt;
    const std::string host = text::lowercased(*rawHost);
    Suggestion s;
    s.url = candidate;
    if (clipIsNotionHost(host)) {
        s.isNotion = true;
        s.label = notionLabel(candidate);
    } else {
        std::string_view name = host;
        if (name.starts_with("www.")) name.remove_prefix(4);
        s.label = cutLabel(name);
    }
    return s;
}

std::vector<ClipSuggest::FileSuggestion> ClipSuggest::parseFiles(
    const std::optional<std::string>& text) {
    std::vector<FileSuggestion> out;
    if (!text) return out;
    for (std::string_view raw : clipLines(*text)) {
        std::string_view line = text::trimSpacesAndTabs(raw);
        // Only a matching pair of quotes is removed, and the size check keeps a lone quote from
        // counting as both ends.
        if (line.size() > 1 && (line.front() == '\'' || line.front() == '"') &&
            line.back() == line.front())
            line = line.substr(1, line.size() - 2);
        std::string path(line);
        if (clipBeginsWith(path, "file://")) {
            // The scheme is read in any case, as a URL's is.
            const std::string url = "file://" + path.substr(7);
            if (platform::url::isValid(url))
                if (std::optional<std::filesystem::path> p = platform::url::filePath(url))
                    path = p->string();
        }
        if (!path.starts_with("/") && !path.starts_with("~/")) continue;
        std::string_view name = path;
        while (name.size() > 1 && name.back() == '/') name.remove_suffix(1);
        // Trailing slashes leave the name but stay in the path. For "~/" no slash remains, and
        // npos + 1 wraps to 0, so the name is "~"; for "/" the name is empty and the line is
        // skipped.
        name = name.substr(name.rfind('/') + 1);
        if (name.empty()) continue;
        std::string label(name);
        // Only the last extension goes, so "notes.tar.gz" becomes "notes.tar", and a leading dot
        // is kept, so ".zshrc" stays whole.
        if (const std::size_t dot = label.rfind('.'); dot != std::string::npos && dot > 0)
            label.resize(dot);
        out.push_back({path, label});
    }
    return out;
}

}  // namespace kestramond
