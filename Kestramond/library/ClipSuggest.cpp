#include "Kestramond/library/ClipSuggest.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "Platform/foundation/Url.h"

namespace kestramond {

namespace {

constexpr std::string_view kClipNotionDomains[] = {"notion.so", "notion.site"};

bool clipIsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view clipTrim(std::string_view s) {
    while (!s.empty() && clipIsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && clipIsSpace(s.back())) s.remove_suffix(1);
    return s;
}

std::string clipLower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool clipStartsWith(std::string_view s, std::string_view prefix) {
    return clipLower(s.substr(0, prefix.size())) == prefix;
}

bool clipIsLink(std::string_view piece) {
    return clipStartsWith(piece, "http://") || clipStartsWith(piece, "https://") ||
           clipStartsWith(piece, "notion://");
}

bool clipIsNotionHost(const std::string& host) {
    const std::string h = clipLower(host);
    for (std::string_view domain : kClipNotionDomains) {
        if (h == domain) return true;
        if (h.size() > domain.size() && h.ends_with(domain) &&
            h[h.size() - domain.size() - 1] == '.')
            return true;
    }
    return false;
}

// The page's words from the last path component, a trailing page id of more than 15
// hexadecimal digits dropped.
std::string clipNotionPage(std::string_view url) {
    std::string_view rest = url.substr(url.find("://") + 3);
    rest = rest.substr(0, rest.find_first_of("?#"));
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return "Notion";
    rest.remove_prefix(slash);
    while (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    const std::string_view last = rest.substr(rest.rfind('/') + 1);
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (start <= last.size()) {
        const std::size_t dash = std::min(last.find('-', start), last.size());
        if (dash > start) words.push_back(last.substr(start, dash - start));
        start = dash + 1;
    }
    if (!words.empty()) {
        const std::string_view tail = words.back();
        std::size_t hex = 0;
        while (hex < tail.size() && std::isxdigit(static_cast<unsigned char>(tail[tail.size() - 1 - hex])))
            ++hex;
        if (hex > 15) {
            if (hex == tail.size())
                words.pop_back();
            else
                words.back() = tail.substr(0, tail.size() - hex);
        }
    }
    std::string page;
    for (std::string_view w : words) {
        if (w.empty()) continue;
        if (!page.empty()) page += ' ';
        page += w;
    }
    return page.empty() ? "Notion" : page;
}

}  // namespace

std::string ClipSuggest::cutLabel(std::string_view label) {
    std::size_t chars = 0;
    std::size_t cut = 0;
    for (std::size_t i = 0; i < label.size(); ++i) {
        if ((static_cast<unsigned char>(label[i]) & 0xC0) == 0x80) continue;
        if (chars == 19) cut = i;
        ++chars;
    }
    if (chars <= 20) return std::string(label);
    return std::string(label.substr(0, cut)) + "…";
}

std::optional<ClipSuggest::Suggestion> ClipSuggest::parse(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const std::string_view trimmed = clipTrim(*text);
    if (trimmed.empty()) return std::nullopt;
    std::string_view chosen = trimmed;
    if (std::any_of(trimmed.begin(), trimmed.end(), clipIsSpace)) {
        std::optional<std::string_view> link;
        std::size_t i = 0;
        while (i < trimmed.size()) {
            while (i < trimmed.size() && clipIsSpace(trimmed[i])) ++i;
            std::size_t j = i;
            while (j < trimmed.size() && !clipIsSpace(trimmed[j])) ++j;
            const std::string_view piece = trimmed.substr(i, j - i);
            if (!piece.empty() && clipIsLink(piece)) {
                if (link) return std::nullopt;
                link = piece;
            }
            i = j;
        }
        if (!link) return std::nullopt;
        chosen = *link;
    }
    std::string url(chosen);
    if (clipStartsWith(url, "notion://")) url = "https://" + url.substr(9);
    if (!clipStartsWith(url, "http://") && !clipStartsWith(url, "https://")) return std::nullopt;
    if (!platform::url::isValid(url)) return std::nullopt;
    const std::optional<std::string> host = platform::url::host(url);
    if (!host || host->empty()) return std::nullopt;
    Suggestion s;
    s.url = url;
    if (clipIsNotionHost(*host)) {
        s.isNotion = true;
        s.label = cutLabel(clipNotionPage(url));
    } else {
        std::string_view h = *host;
        if (clipStartsWith(h, "www.")) h.remove_prefix(4);
        s.label = cutLabel(h);
    }
    return s;
}

std::vector<ClipSuggest::FileSuggestion> ClipSuggest::parseFiles(
    const std::optional<std::string>& text) {
    std::vector<FileSuggestion> out;
    if (!text) return out;
    std::string_view rest = *text;
    while (!rest.empty()) {
        const std::size_t nl = std::min(rest.find('\n'), rest.size());
        std::string_view line = clipTrim(rest.substr(0, nl));
        rest.remove_prefix(std::min(nl + 1, rest.size()));
        if (line.size() >= 2 && (line.front() == '"' || line.front() == '\'') &&
            line.back() == line.front())
            line = line.substr(1, line.size() - 2);
        std::string path(line);
        if (clipStartsWith(path, "file://")) {
            const std::optional<std::filesystem::path> p = platform::url::filePath(path);
            if (!p) continue;
            path = p->string();
        }
        if (!path.starts_with("/") && !path.starts_with("~/")) continue;
        std::string_view name = path;
        while (name.size() > 1 && name.back() == '/') name.remove_suffix(1);
        name = name.substr(name.rfind('/') + 1);
        if (name.empty()) continue;
        std::string label(name);
        if (const std::size_t dot = label.rfind('.'); dot != std::string::npos && dot > 0)
            label.resize(dot);
        out.push_back({path, label});
    }
    return out;
}

}  // namespace kestramond
