#include "Platform/freedesktop/DefaultApps.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <utility>

#include "Platform/foundation/Files.h"
#include "Platform/freedesktop/DesktopEntries.h"

namespace platform::freedesktop {

namespace fs = std::filesystem;

namespace {

std::string defaultAppsEnv(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// A colon-separated list, empty pieces dropped.
std::vector<std::string> defaultAppsSplit(const std::string& text, char separator) {
    std::vector<std::string> out;
    std::string piece;
    std::istringstream in(text);
    while (std::getline(in, piece, separator))
        if (!piece.empty()) out.push_back(piece);
    return out;
}

std::string defaultAppsTrim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The folders whose `mimeapps.list` files count, in the order they are asked.
std::vector<fs::path> defaultAppsListFolders() {
    const fs::path home = defaultAppsEnv("HOME");
    std::vector<fs::path> folders;
    const std::string configHome = defaultAppsEnv("XDG_CONFIG_HOME");
    folders.push_back(configHome.empty() ? home / ".config" : fs::path(configHome));
    std::string configDirs = defaultAppsEnv("XDG_CONFIG_DIRS");
    if (configDirs.empty()) configDirs = "/etc/xdg";
    for (const std::string& dir : defaultAppsSplit(configDirs, ':')) folders.emplace_back(dir);
    for (const fs::path& applications : desktopApplicationFolders()) folders.push_back(applications);
    return folders;
}

// "firefox.desktop" as an entry id ("firefox").
std::string defaultAppsId(std::string name) {
    name = defaultAppsTrim(name);
    constexpr std::string_view kSuffix = ".desktop";
    if (name.size() > kSuffix.size() && name.ends_with(kSuffix))
        name.resize(name.size() - kSuffix.size());
    return name;
}

// A list or an entry is kilobytes; a larger one is not read.
constexpr std::uint64_t kDefaultAppsFileMaxBytes = 1 << 20;

// A regular file's text (a FIFO or a device is refused at once, never waited on); empty when
// it cannot be read.
std::string defaultAppsText(const fs::path& file) {
    FileContents text = Files::read(file, kDefaultAppsFileMaxBytes);
    return text.ok() ? std::move(text.bytes) : std::string();
}

// The value of `key` in the "[Desktop Entry]" group of the entry's file, none without one.
std::optional<std::string> defaultAppsEntryValue(const fs::path& path, const std::string& key) {
    std::istringstream in(defaultAppsText(path));
    std::string line;
    bool inGroup = false;
    while (std::getline(in, line)) {
        const std::string trimmed = defaultAppsTrim(line);
        if (trimmed.starts_with("[")) {
            inGroup = trimmed == "[Desktop Entry]";
            continue;
        }
        if (!inGroup || !trimmed.starts_with(key)) continue;
        const std::string rest = defaultAppsTrim(trimmed.substr(key.size()));
        if (rest.starts_with("=")) return defaultAppsTrim(rest.substr(1));
    }
    return std::nullopt;
}

bool defaultAppsListHas(const std::optional<std::string>& list, const std::string& item) {
    if (!list) return false;
    for (const std::string& piece : defaultAppsSplit(*list, ';'))
        if (defaultAppsTrim(piece) == item) return true;
    return false;
}

// The entry of that id when it is installed: shown to the desktop, and its program found.
std::optional<DesktopEntry> defaultAppsInstalled(const std::string& id) {
    if (id.empty()) return std::nullopt;
    std::optional<DesktopEntry> entry = findDesktopEntry(id);
    if (!entry) return std::nullopt;
    if (!entry->tryExec.empty()) return findExecutable(entry->tryExec) ? entry : std::nullopt;
    std::string error;
    const auto argv = expandExec(*entry, {}, error);
    if (!argv || argv->empty() || !findExecutable(argv->front())) return std::nullopt;
    return entry;
}

// The first installed entry of a ";" list of desktop file names.
std::optional<std::string> defaultAppsFirstInstalled(const std::string& list) {
    for (const std::string& name : defaultAppsSplit(list, ';')) {
        const std::string id = defaultAppsId(name);
        if (defaultAppsInstalled(id)) return id;
    }
    return std::nullopt;
}

// The value of the first line "<type>=" of a file, within `group` when one is given.
std::optional<std::string> defaultAppsLine(const fs::path& file, const std::string& type,
                                           const std::optional<std::string>& group) {
    const FileContents text = Files::read(file, kDefaultAppsFileMaxBytes);
    if (!text.ok()) return std::nullopt;
    std::istringstream in(text.bytes);
    const std::string prefix = type + "=";
    std::string line;
    bool inGroup = !group;
    while (std::getline(in, line)) {
        if (group && line.starts_with("[")) {
            inGroup = line.starts_with(*group);
            continue;
        }
        if (inGroup && line.starts_with(prefix)) return line.substr(prefix.size());
    }
    return std::nullopt;
}

// The program a command names, resolved through links ("x-terminal-emulator" is one).
std::optional<fs::path> defaultAppsProgram(const std::string& name) {
    const auto found = findExecutable(name);
    if (!found) return std::nullopt;
    std::error_code error;
    fs::path real = fs::canonical(*found, error);
    return error ? *found : real;
}

// The shown entry whose program is `program`.
std::optional<std::string> defaultAppsEntryRunning(const fs::path& program) {
    for (const DesktopEntry& entry : readDesktopEntries()) {
        if (entry.noDisplay) continue;
        std::string error;
        const auto argv = expandExec(entry, {}, error);
        if (!argv || argv->empty()) continue;
        if (defaultAppsProgram(argv->front()) == program && defaultAppsInstalled(entry.id))
            return entry.id;
    }
    return std::nullopt;
}

// The first shown, installed entry whose `Categories` hold every one of `categories`.
std::optional<std::string> defaultAppsByCategories(const std::vector<std::string>& categories) {
    for (const DesktopEntry& entry : readDesktopEntries()) {
        if (entry.noDisplay) continue;
        const auto list = defaultAppsEntryValue(entry.path, "Categories");
        bool all = true;
        for (const std::string& category : categories) all = all && defaultAppsListHas(list, category);
        if (all && defaultAppsInstalled(entry.id)) return entry.id;
    }
    return std::nullopt;
}

std::optional<std::string> defaultAppsTerminal() {
    for (const std::string& chosen : {defaultAppsEnv("TERMINAL"), std::string("x-terminal-emulator")}) {
        if (chosen.empty()) continue;
        if (const auto program = defaultAppsProgram(chosen))
            if (auto id = defaultAppsEntryRunning(*program)) return id;
    }
    return defaultAppsByCategories({"TerminalEmulator"});
}

std::optional<std::string> defaultAppsSettings() {
    // The desktops' own settings apps.
    static constexpr const char* kSettingsApps[] = {
        "org.gnome.Settings",     "gnome-control-center",   "systemsettings",
        "org.kde.systemsettings", "xfce-settings-manager",  "xfce4-settings-manager",
        "lxqt-config",            "mate-control-center",    "cinnamon-settings",
        "budgie-control-center",
    };
    for (const char* id : kSettingsApps)
        if (defaultAppsInstalled(id)) return std::string(id);
    return defaultAppsByCategories({"Settings", "DesktopSettings"});
}

}  // namespace

std::optional<std::string> defaultApplicationForType(const std::string& mimeType) {
    if (mimeType.empty()) return std::nullopt;
    // The user's and the system's choices, each desktop's own list before the common one.
    std::vector<std::string> desktops;
    for (std::string desktop : defaultAppsSplit(defaultAppsEnv("XDG_CURRENT_DESKTOP"), ':')) {
        for (char& c : desktop)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        desktops.push_back(desktop + "-");
    }
    desktops.emplace_back();
    for (const fs::path& folder : defaultAppsListFolders())
        for (const std::string& prefix : desktops)
            if (auto line = defaultAppsLine(folder / (prefix + "mimeapps.list"), mimeType,
                                            std::string("[Default Applications]")))
                if (auto id = defaultAppsFirstInstalled(*line)) return id;

    // The older lists and the caches of the installed entries' types.
    std::vector<std::string> menuPrefixes;
    if (std::string menu = defaultAppsEnv("XDG_MENU_PREFIX"); !menu.empty())
        menuPrefixes.push_back(menu);
    menuPrefixes.emplace_back();
    for (const fs::path& folder : desktopApplicationFolders())
        for (const std::string& prefix : menuPrefixes)
            for (const char* name : {"defaults.list", "mimeinfo.cache"})
                if (auto line = defaultAppsLine(folder / (prefix + name), mimeType, std::nullopt))
                    if (auto id = defaultAppsFirstInstalled(*line)) return id;

    // The installed entry that prefers the type most.
    std::optional<std::string> best;
    long preference = -1;
    for (const DesktopEntry& entry : readDesktopEntries()) {
        if (!defaultAppsListHas(defaultAppsEntryValue(entry.path, "MimeType"), mimeType)) continue;
        const long value =
            std::strtol(defaultAppsEntryValue(entry.path, "InitialPreference").value_or("0").c_str(),
                        nullptr, 10);
        if (value > preference && defaultAppsInstalled(entry.id)) {
            preference = value;
            best = entry.id;
        }
    }
    return best;
}

std::vector<std::string> roleMimeTypes(ApplicationRole role) {
    switch (role) {
        case ApplicationRole::webBrowser:
            return {"x-scheme-handler/https", "x-scheme-handler/http", "text/html"};
        case ApplicationRole::mail: return {"x-scheme-handler/mailto"};
        case ApplicationRole::fileManager: return {"inode/directory"};
        case ApplicationRole::textEditor: return {"text/plain"};
        case ApplicationRole::calendar: return {"text/calendar"};
        case ApplicationRole::musicPlayer:
            return {"audio/mpeg", "audio/flac", "audio/x-vorbis+ogg", "audio/ogg", "audio/x-wav"};
        case ApplicationRole::terminal:
        case ApplicationRole::systemSettings: return {};
    }
    return {};
}

std::optional<std::string> defaultApplicationForRole(ApplicationRole role) {
    if (role == ApplicationRole::terminal) return defaultAppsTerminal();
    if (role == ApplicationRole::systemSettings) return defaultAppsSettings();
    for (const std::string& type : roleMimeTypes(role))
        if (auto id = defaultApplicationForType(type)) return id;
    return std::nullopt;
}

}  // namespace platform::freedesktop
