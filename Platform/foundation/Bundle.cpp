/*
 * Answers questions about the program's own bundle and reads strings from the Info.plist of
 * others. Overrides kept under one mutex win over the built-in values until reset() drops them.
 * resource() builds on resourceDirectory(), which falls back on the executable's folder and then
 * the source tree. Strings of another bundle pass through a size check and a small text scan.
 */
#include "Platform/foundation/Bundle.h"

#include <system_error>
#include <utility>

#include "Platform/foundation/Files.h"

#ifndef KESTRAMOND_VERSION
#define KESTRAMOND_VERSION "0.0.0"
#endif
#ifndef KESTRAMOND_DEVELOPER_BUILD
#define KESTRAMOND_DEVELOPER_BUILD 0
#endif
#ifndef KESTRAMOND_SOURCE_DIR
#define KESTRAMOND_SOURCE_DIR "."
#endif

namespace platform {

namespace fs = std::filesystem;

Bundle::Bundle() : developerBuild_(builtAsDeveloperBuild()) {}

Bundle& Bundle::main() {
    // Never destroyed, so it can still be used while other statics are torn down at exit.
    static Bundle& bundle = *new Bundle;
    return bundle;
}

bool Bundle::builtAsDeveloperBuild() { return KESTRAMOND_DEVELOPER_BUILD != 0; }

std::string Bundle::shortVersion() const { return KESTRAMOND_VERSION; }

std::optional<Json> Bundle::infoValue(const std::string& key) const {
    {
        std::lock_guard lock(mutex_);
        // An override stored as none is found and returned too, so it hides the built-in value
        // instead of falling back to it.
        if (auto it = infoOverrides_.find(key); it != infoOverrides_.end()) return it->second;
    }
    if (key == "CFBundleIdentifier") return Json(identifier());
    if (key == "CFBundleShortVersionString") return Json(shortVersion());
    return std::nullopt;
}

void Bundle::setInfoValue(const std::string& key, std::optional<Json> value) {
    std::lock_guard lock(mutex_);
    infoOverrides_[key] = std::move(value);
}

void Bundle::reset() {
    developerBuild_.store(builtAsDeveloperBuild());
    // setResourceDirectory() takes mutex_ itself, so it must run before the lock below; locking
    // twice on one thread could deadlock.
    setResourceDirectory({});
    std::lock_guard lock(mutex_);
    infoOverrides_.clear();
}

fs::path Bundle::executablePath() const {
    std::error_code ec;
    // On Linux this link points to the running executable. The error code form gives an empty path
    // on failure instead of throwing.
    fs::path path = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : path;
}

fs::path Bundle::bundlePath() const { return executablePath().parent_path(); }

fs::path Bundle::resourceDirectory() const {
    {
        std::lock_guard lock(mutex_);
        // The order is the override, then a Resources folder beside the executable, then the one
        // in the source tree, which is returned without checking that it exists.
        if (!resourceOverride_.empty()) return resourceOverride_;
    }
    std::error_code ec;
    fs::path beside = bundlePath() / "Resources";
    if (fs::is_directory(beside, ec)) return beside;
    return fs::path(KESTRAMOND_SOURCE_DIR) / "Kestramond" / "Resources";
}

void Bundle::setResourceDirectory(const fs::path& folder) {
    std::lock_guard lock(mutex_);
    resourceOverride_ = folder;
}

std::optional<std::string> Bundle::identifierOfBundle(const fs::path& bundle) {
    return infoStringOfBundle(bundle, "CFBundleIdentifier");
}

std::optional<std::string> Bundle::infoStringOfBundle(const fs::path& bundle, std::string_view key) {
    const fs::path list = bundle / "Contents" / "Info.plist";
    auto size = Files::size(list);
    // Checked before reading, so a list over the limit is not loaded into memory.
    if (!size || *size > kMaxInfoListBytes) return std::nullopt;
    FileContents contents = Files::read(list);
    if (!contents) return std::nullopt;
    return stringInInfoList(contents.bytes, key);
}

std::optional<std::string> Bundle::identifierInInfoList(std::string_view xml) {
    return stringInInfoList(xml, "CFBundleIdentifier");
}

// A text search and not an XML parser: it takes the first matching key and needs a string element
// right after it, with only whitespace between. A key followed by another kind of value, such as
// true, gives none.
std::optional<std::string> Bundle::stringInInfoList(std::string_view xml, std::string_view name) {
    const std::string key = "<key>" + std::string(name) + "</key>";
    constexpr std::string_view open = "<string>", close = "</string>";
    auto at = xml.find(key);
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view rest = xml.substr(at + key.size());
    while (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t' || rest[0] == '\n' ||
                             rest[0] == '\r'))
        rest.remove_prefix(1);
    if (!rest.starts_with(open)) return std::nullopt;
    rest.remove_prefix(open.size());
    auto end = rest.find(close);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view raw = rest.substr(0, end);
    // A tag or comment inside the string gives none, as only plain text is understood.
    if (raw.find('<') != std::string_view::npos) return std::nullopt;
    constexpr std::pair<std::string_view, char> entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string identifier;
    // Each entity is replaced once and the scan moves past it, so "A&amp;B" becomes "A&B" and
    // "&amp;lt;" becomes "&lt;", not "<".
    for (std::size_t i = 0; i < raw.size();) {
        if (raw[i] != '&') {
            identifier += raw[i++];
            continue;
        }
        bool known = false;
        for (const auto& [name, character] : entities) {
            if (raw.substr(i).starts_with(name)) {
                identifier += character;
                i += name.size();
                known = true;
                break;
            }
        }
        // Any other entity, numeric ones included, rejects the whole value instead of passing it
        // on half decoded.
        if (!known) return std::nullopt;
    }
    if (identifier.empty()) return std::nullopt;
    return identifier;
}

std::optional<fs::path> Bundle::resource(std::string_view name, std::string_view extension,
                                         std::string_view subdirectory) const {
    std::string file(name);
    // The extension is joined before the check below, so a slash in it is refused as well.
    if (!extension.empty()) file += "." + std::string(extension);
    // A resource name (and its folder) is a plain file name; anything that could climb out of the
    // folder is none.
    auto plain = [](std::string_view part) {
        return !part.empty() && part.find('/') == std::string_view::npos && part != "." &&
               part != "..";
    };
    if (!plain(file) || (!subdirectory.empty() && !plain(subdirectory))) return std::nullopt;
    fs::path path = resourceDirectory();
    if (!subdirectory.empty()) path /= std::string(subdirectory);
    path /= file;
    std::error_code ec;
    // A missing file, a folder or a failed lookup gives none; a returned path was a regular file
    // at this moment.
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    return path;
}

}  // namespace platform
