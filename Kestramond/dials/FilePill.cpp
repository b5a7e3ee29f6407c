/*
 * Works out, from path text alone, the message for a missing target, the label that follows a
 * changed path and the folder a chooser opens in. Whether a folder is there is asked through the
 * caller's `exists`.
 */
#include "Kestramond/dials/FilePill.h"

#include <vector>

#include "Platform/foundation/Paths.h"
#include "Platform/foundation/Text.h"

namespace kestramond {

namespace {

std::string expandTilde(const std::string& path) {
    if (path.empty() || path[0] != '~') return path;
    return platform::Paths::home().string() + path.substr(1);
}

// The components after the root "/", empty pieces dropped.
std::vector<std::string> components(const std::string& path) {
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

}  // namespace

std::string FilePill::missingMessage(const std::string& path, const std::string& label) {
    std::string expanded = expandTilde(path);
    auto parts = components(expanded);
    // "/Volumes/Disk/a.txt" asks for Disk; "/Volumes" alone names no drive and gets the general
    // message.
    if (parts.size() > 1 && parts[0] == "Volumes")
        return label.empty() ? "Connect " + parts[1] : "Connect the drive for " + label;
    // "" and "/" have no components, so the text itself is used.
    std::string last = parts.empty() ? expanded : parts.back();
    return last + " is not there any more";
}

std::string FilePill::label(const std::string& current, const std::string& oldPath,
                            const std::string& newPath) {
    const auto lastOf = [](const std::string& path) {
        const auto parts = components(path);
        return parts.empty() ? std::string() : parts.back();
    };
    const std::string_view trimmed = platform::text::trimWhitespace(current);
    // Trimming serves the comparison only; a label that is kept goes back with its spaces.
    if (trimmed.empty() || trimmed == lastOf(oldPath)) return lastOf(newPath);
    return current;
}

std::optional<std::string> FilePill::startFolder(
    const std::string& path, const std::function<bool(const std::string&)>& exists) {
    std::string at = expandTilde(path);
    if (at.empty() || at == "/") return std::nullopt;
    for (;;) {
        while (at.size() > 1 && at.back() == '/') at.pop_back();
        const std::size_t slash = at.rfind('/');
        // A slash at 0 leaves only "/" as parent: "/a/b/c" tries "/a/b", then "/a", then gives
        // none.
        if (slash == std::string::npos || slash == 0) return std::nullopt;
        at.resize(slash);
        if (exists(at)) return at;
    }
}

}  // namespace kestramond
