/*
 * Works on file paths purely as text: it expands a leading tilde, takes paths apart, words the
 * message for a missing file, finds a folder to start from and keeps a label in step with a
 * changed path. Disk and account knowledge comes in through the callbacks `exists` and `homeOf`.
 * The message and the start folder expand the tilde before they split the path.
 */
#include "KestramondCore/kinds/FilePill.h"

#include <vector>

namespace kestramond {

namespace {

// Empty pieces are dropped, so leading, doubled and trailing slashes leave no trace: "/a//b/"
// gives "a" and "b".
std::vector<std::string> filePillComponents(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::string filePillWithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The length of a space separator or tab that starts `s` at `at`, or 0.
std::size_t filePillBlankAt(std::string_view s, std::size_t at) {
    // Reads past the end yield 0, which matches no blank, so a multi-byte sequence cut short at
    // the end is simply not a blank.
    const auto byte = [&](std::size_t i) {
        return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u;
    };
    const unsigned char c = byte(at);
    if (c == ' ' || c == '\t') return 1;
    if (c == 0xC2 && byte(at + 1) == 0xA0) return 2;                          // U+00A0
    if (c == 0xE1 && byte(at + 1) == 0x9A && byte(at + 2) == 0x80) return 3;  // U+1680
    if (c == 0xE2 && byte(at + 1) == 0x80) {
        const unsigned char d = byte(at + 2);
        if ((d >= 0x80 && d <= 0x8A) || d == 0xAF) return 3;  // U+2000–U+200A, U+202F
    }
    if (c == 0xE2 && byte(at + 1) == 0x81 && byte(at + 2) == 0x9F) return 3;  // U+205F
    if (c == 0xE3 && byte(at + 1) == 0x80 && byte(at + 2) == 0x80) return 3;  // U+3000
    return 0;
}

std::string_view filePillTrim(std::string_view s) {
    std::size_t start = 0;
    while (std::size_t n = filePillBlankAt(s, start)) start += n;
    s.remove_prefix(start);
    // From the back: find the last position after which only blanks follow.
    std::size_t end = 0;
    // Scans forward because blanks differ in byte length. Each other character is stepped over
    // whole, continuation bytes included, so a byte inside it is never taken for the start of a
    // blank. Blanks between words stay, since `end` moves on after each later character.
    for (std::size_t i = 0; i < s.size();) {
        if (std::size_t n = filePillBlankAt(s, i)) {
            i += n;
        } else {
            ++i;
            while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
            end = i;
        }
    }
    return s.substr(0, end);
}

}  // namespace

std::string FilePill::expandTilde(const std::string& path, const HomeOf& homeOf) {
    if (path.empty() || path[0] != '~') return path;
    const std::size_t slash = path.find('/');
    // The name between "~" and the first slash: "~guest/a.txt" asks for "guest", and "~/a.txt"
    // asks for the empty name.
    const std::string user =
        path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
    const std::optional<std::string> home = homeOf ? homeOf(user) : std::nullopt;
    // Without a lookup function or a known home, the path comes back unchanged, tilde included.
    if (!home) return path;
    return *home + (slash == std::string::npos ? std::string() : path.substr(slash));
}

std::string FilePill::lastComponent(const std::string& path) {
    if (path.empty()) return {};
    const auto parts = filePillComponents(path);
    // A path that is not empty but has no components consists of slashes only, so it names the
    // root.
    if (parts.empty()) return "/";
    return parts.back();
}

std::string FilePill::parent(const std::string& path) {
    const std::string at = filePillWithoutTrailingSlashes(path);
    if (at.empty()) return {};
    if (at == "/") return "/";
    const std::size_t slash = at.rfind('/');
    if (slash == std::string::npos) return {};
    if (slash == 0) return "/";
    // Trimming again handles doubled slashes: "/a//b" is cut to "/a/" and becomes "/a".
    return filePillWithoutTrailingSlashes(at.substr(0, slash));
}

std::string FilePill::missingMessage(const std::string& path, const std::string& label,
                                     const HomeOf& homeOf) {
    const std::string expanded = expandTilde(path, homeOf);
    const auto parts = filePillComponents(expanded);
    // Needs a component after "Volumes", which names the drive when there is no label:
    // "/Volumes/Disk/a.txt" gives "Connect Disk". "/Volumes" alone gets the general message.
    if (parts.size() >= 2 && parts[0] == "Volumes")
        return label.empty() ? "Connect " + parts[1] : "Connect the drive for " + label;
    return lastComponent(expanded) + " is not there any more";
}

std::optional<std::string> FilePill::startFolder(
    const std::string& path, const std::function<bool(const std::string&)>& exists,
    const HomeOf& homeOf) {
    const std::string expanded = expandTilde(path, homeOf);
    if (expanded.empty() || expanded == "/") return std::nullopt;
    // Climbs from the parent, so the path itself is not tested, and returns the nearest folder
    // that exists. Each step shortens the text, so the loop ends at "/" or at an empty path; the
    // root is never offered.
    for (std::string at = parent(expanded); !at.empty() && at != "/"; at = parent(at))
        if (exists(at)) return at;
    return std::nullopt;
}

std::string FilePill::label(const std::string& current, const std::string& oldPath,
                            const std::string& newPath) {
    const std::string oldName = lastComponent(oldPath);
    const std::string newName = lastComponent(newPath);
    const std::string_view trimmed = filePillTrim(current);
    // A blank label takes the new name. Otherwise only a label equal to the old file name follows
    // the change: " a.txt " with "/x/a.txt" moved to "/x/b.txt" becomes "b.txt". A label the user
    // worded differently is returned as it was, outer blanks included.
    if (trimmed.empty()) return newName;
    if (oldName.empty()) return current;
    if (trimmed == oldName) return newName;
    return current;
}

}  // namespace kestramond
