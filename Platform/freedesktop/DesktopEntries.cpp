#include "Platform/freedesktop/DesktopEntries.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <set>
#include <sstream>
#include <system_error>
#include <utility>

#include "Platform/foundation/Files.h"

namespace platform::freedesktop {

namespace fs = std::filesystem;

namespace {

// Window classes and app ids of terminals.
constexpr std::array<std::string_view, 24> kDesktopEntriesTerminals = {
    "xterm",       "uxterm",      "gnome-terminal", "gnome-terminal-server",
    "kgx",         "konsole",     "xfce4-terminal", "mate-terminal",
    "lxterminal",  "qterminal",   "terminator",     "tilix",
    "alacritty",   "kitty",       "urxvt",          "rxvt",
    "st",          "st-256color", "foot",           "wezterm",
    "terminology", "sakura",      "guake",          "tilda",
};

// A key's value with the string escapes undone: \s \n \t \r \\ (and \; kept for lists).
std::string entriesUnescape(const std::string& raw) {
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\' || i + 1 == raw.size()) {
            out += raw[i];
            continue;
        }
        const char next = raw[++i];
        switch (next) {
            case 's': out += ' '; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case '\\': out += '\\'; break;
            default:
                out += '\\';
                out += next;
        }
    }
    return out;
}

std::string entriesTrim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool entriesTrue(const std::string& value) { return value == "true"; }

std::string entriesEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string entriesHome() { return entriesEnvironment("HOME"); }

// A list value: items ended by ";" (the last may go without), "\;" a ";" inside an item.
std::vector<std::string> entriesList(const std::string& value) {
    std::vector<std::string> items;
    std::string item;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == ';') {
            item += ';';
            ++i;
        } else if (value[i] == ';') {
            if (!item.empty()) items.push_back(std::exchange(item, std::string()));
        } else {
            item += value[i];
        }
    }
    if (!item.empty()) items.push_back(std::move(item));
    return items;
}

// Each file of an `applications` folder, with its id, deepest levels included.
template <class Visit>
void entriesWalk(const fs::path& folder, Visit&& visit) {
    std::error_code error;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied,
                                        error);
    if (error) return;
    for (auto end = fs::recursive_directory_iterator(); it != end; it.increment(error)) {
        if (error) return;
        if (it.depth() > 4) {
            it.disable_recursion_pending();
            continue;
        }
        const fs::path& path = it->path();
        if (path.extension() != ".desktop" || !it->is_regular_file(error)) continue;
        std::string id = fs::relative(path, folder, error).string();
        if (error) continue;
        id.resize(id.size() - std::string(".desktop").size());
        for (char& c : id)
            if (c == '/') c = '-';
        visit(id, path);
    }
}

std::optional<DesktopEntry> entriesRead(const fs::path& path, const std::string& id) {
    // A desktop entry is a few kilobytes; a huge file is not one, nor is anything but a regular
    // file (a FIFO among the entries is refused at once, never waited on).
    const FileContents text = Files::read(path, 1 << 20);
    if (!text.ok()) return std::nullopt;
    return parseDesktopEntry(text.bytes, id, path);
}

}  // namespace

std::optional<DesktopEntry> parseDesktopEntry(const std::string& text, const std::string& id,
                                              const fs::path& path) {
    DesktopEntry entry;
    entry.id = id;
    entry.path = path;
    bool inGroup = false, sawGroup = false, named = false;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string trimmed = entriesTrim(line);
        if (trimmed.empty() || trimmed[0] == '#') continue;
        if (trimmed[0] == '[') {
            inGroup = trimmed == "[Desktop Entry]";
            sawGroup = sawGroup || inGroup;
            continue;
        }
        if (!inGroup) continue;
        const auto equals = trimmed.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = entriesTrim(trimmed.substr(0, equals));
        const std::string value = entriesUnescape(entriesTrim(trimmed.substr(equals + 1)));
        if (key == "Type") entry.type = value;
        else if (key == "Name") { entry.name = value; named = true; }
        else if (key == "Icon") entry.icon = value;
        else if (key == "Exec") entry.exec = value;
        else if (key == "TryExec") entry.tryExec = value;
        else if (key == "Path") entry.workingDirectory = value;
        else if (key == "StartupWMClass") entry.startupWMClass = value;
        else if (key == "NoDisplay") entry.noDisplay = entriesTrue(value);
        else if (key == "Hidden") entry.hidden = entriesTrue(value);
        else if (key == "OnlyShowIn") entry.onlyShowIn = entriesList(value);
        else if (key == "NotShowIn") entry.notShowIn = entriesList(value);
        else if (key == "Terminal") entry.terminal = entriesTrue(value);
        else if (key == "StartupNotify") entry.startupNotify = entriesTrue(value);
    }
    if (!sawGroup || !named) return std::nullopt;
    return entry;
}

std::vector<std::string> currentDesktops() {
    std::vector<std::string> desktops;
    std::stringstream list(entriesEnvironment("XDG_CURRENT_DESKTOP"));
    std::string desktop;
    while (std::getline(list, desktop, ':'))
        if (!desktop.empty()) desktops.push_back(desktop);
    return desktops;
}

bool shownInMenus(const DesktopEntry& entry, const std::vector<std::string>& desktops) {
    if (entry.noDisplay || entry.hidden) return false;
    const auto names = [&](const std::vector<std::string>& list) {
        return std::any_of(desktops.begin(), desktops.end(), [&](const std::string& d) {
            return std::find(list.begin(), list.end(), d) != list.end();
        });
    };
    if (!entry.onlyShowIn.empty() && !names(entry.onlyShowIn)) return false;
    return !names(entry.notShowIn);
}

std::vector<fs::path> desktopApplicationFolders() {
    std::vector<fs::path> folders;
    std::string dataHome = entriesEnvironment("XDG_DATA_HOME");
    if (dataHome.empty() || dataHome[0] != '/') dataHome = entriesHome() + "/.local/share";
    folders.push_back(fs::path(dataHome) / "applications");
    std::string dirs = entriesEnvironment("XDG_DATA_DIRS");
    if (dirs.empty()) dirs = "/usr/local/share:/usr/share";
    std::stringstream list(dirs);
    std::string dir;
    while (std::getline(list, dir, ':'))
        if (!dir.empty() && dir[0] == '/') folders.push_back(fs::path(dir) / "applications");
    return folders;
}

std::vector<DesktopEntry> readDesktopEntries() {
    std::vector<DesktopEntry> entries;
    std::set<std::string> seen;
    for (const auto& folder : desktopApplicationFolders())
        entriesWalk(folder, [&](const std::string& id, const fs::path& path) {
            if (seen.count(id)) return;
            auto entry = entriesRead(path, id);
            if (!entry) return;
            seen.insert(id);
            if (entry->hidden || entry->type != "Application") return;
            if (!entry->tryExec.empty() && !findExecutable(entry->tryExec)) return;
            entries.push_back(std::move(*entry));
        });
    return entries;
}

std::optional<DesktopEntry> findDesktopEntry(const std::string& id) {
    if (id.empty() || id.find("..") != std::string::npos) return std::nullopt;
    for (const auto& folder : desktopApplicationFolders()) {
        std::optional<DesktopEntry> found;
        entriesWalk(folder, [&](const std::string& candidate, const fs::path& path) {
            if (found || candidate != id) return;
            found = entriesRead(path, id);
        });
        if (found) {
            if (found->hidden || found->type != "Application") return std::nullopt;
            return found;
        }
    }
    return std::nullopt;
}

std::optional<DesktopEntry> desktopEntryAt(const fs::path& path) {
    if (path.extension() != ".desktop") return std::nullopt;
    for (const auto& folder : desktopApplicationFolders()) {
        std::error_code error;
        const fs::path relative = fs::relative(path, folder, error);
        if (error || relative.empty() || *relative.begin() == "..") continue;
        std::string id = relative.string();
        id.resize(id.size() - std::string(".desktop").size());
        for (char& c : id)
            if (c == '/') c = '-';
        return entriesRead(path, id);
    }
    return entriesRead(path, path.stem().string());
}

std::optional<std::vector<std::string>> expandExec(const DesktopEntry& entry,
                                                   const std::vector<std::string>& targets,
                                                   std::string& error) {
    std::vector<std::string> argv;
    const std::string& line = entry.exec;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i == line.size()) break;
        std::string word;
        bool quotedPart = false;
        // Each code found unquoted in this word; a word that is just %F or %U becomes the list.
        std::vector<std::string> expanded;
        bool listWord = false, iconWord = false, removed = false;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
            const char c = line[i];
            if (c == '"') {
                quotedPart = true;
                ++i;
                bool closed = false;
                while (i < line.size()) {
                    if (line[i] == '"') {
                        closed = true;
                        ++i;
                        break;
                    }
                    if (line[i] == '\\' && i + 1 < line.size() &&
                        std::string("\"`$\\").find(line[i + 1]) != std::string::npos) {
                        word += line[i + 1];
                        i += 2;
                        continue;
                    }
                    word += line[i++];
                }
                if (!closed) {
                    error = "the command line of " + entry.id + " has an unclosed quote";
                    return std::nullopt;
                }
                continue;
            }
            if (c != '%') {
                word += c;
                ++i;
                continue;
            }
            if (i + 1 == line.size()) {
                error = "the command line of " + entry.id + " ends in a lone %";
                return std::nullopt;
            }
            const char code = line[i + 1];
            i += 2;
            const bool wholeWord =
                word.empty() && !quotedPart && (i == line.size() || line[i] == ' ' || line[i] == '\t');
            switch (code) {
                case '%': word += '%'; break;
                case 'f':
                case 'u':
                    if (!targets.empty()) word += targets.front();
                    else removed = true;
                    break;
                case 'F':
                case 'U':
                    if (!wholeWord) {
                        error = "the command line of " + entry.id + " uses %" +
                                std::string(1, code) + " inside an argument";
                        return std::nullopt;
                    }
                    listWord = true;
                    expanded = targets;
                    break;
                case 'i':
                    if (wholeWord) iconWord = true;
                    else word += entry.icon;
                    break;
                case 'c': word += entry.name; break;
                case 'k': word += entry.path.string(); break;
                case 'd': case 'D': case 'n': case 'N': case 'v': case 'm':
                    removed = true;  // deprecated: dropped
                    break;
                default:
                    error = "the command line of " + entry.id + " has an unknown field code %" +
                            std::string(1, code);
                    return std::nullopt;
            }
        }
        if (listWord) {
            argv.insert(argv.end(), expanded.begin(), expanded.end());
        } else if (iconWord) {
            if (!entry.icon.empty()) {
                argv.emplace_back("--icon");
                argv.push_back(entry.icon);
            }
        } else if (!word.empty() || quotedPart || !removed) {
            argv.push_back(std::move(word));
        }
    }
    if (argv.empty() || argv.front().empty()) {
        error = "the command line of " + entry.id + " names no program";
        return std::nullopt;
    }
    return argv;
}

std::optional<fs::path> findExecutable(const std::string& program) {
    if (program.empty()) return std::nullopt;
    if (program.find('/') != std::string::npos) {
        if (::access(program.c_str(), X_OK) == 0) return fs::path(program);
        return std::nullopt;
    }
    std::string path = entriesEnvironment("PATH");
    if (path.empty()) path = "/usr/local/bin:/usr/bin:/bin";
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (dir.empty()) continue;
        const fs::path candidate = fs::path(dir) / program;
        std::error_code error;
        if (fs::is_regular_file(candidate, error) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> inTerminal(const std::vector<std::string>& argv,
                                                   std::string& error) {
    // Each terminal with the option after which the rest of its arguments are the command to
    // run (none: the command follows at once).
    struct Terminal {
        const char* program;
        const char* option;
    };
    static constexpr Terminal kTerminals[] = {
        {"x-terminal-emulator", "-e"}, {"xdg-terminal-exec", nullptr}, {"gnome-terminal", "--"},
        {"konsole", "-e"},             {"xfce4-terminal", "-x"},       {"alacritty", "-e"},
        {"kitty", nullptr},            {"foot", nullptr},              {"urxvt", "-e"},
        {"xterm", "-e"},
    };
    auto run = [&](const fs::path& terminal, const char* option) {
        std::vector<std::string> command{terminal.string()};
        if (option) command.push_back(option);
        command.insert(command.end(), argv.begin(), argv.end());
        return command;
    };
    // The user's choice names a program, never a command line.
    if (const char* chosen = std::getenv("TERMINAL"); chosen && *chosen)
        if (auto terminal = findExecutable(chosen)) return run(*terminal, "-e");
    for (const auto& terminal : kTerminals)
        if (auto found = findExecutable(terminal.program)) return run(*found, terminal.option);
    error = "no terminal is installed to run " + (argv.empty() ? std::string() : argv.front());
    return std::nullopt;
}

bool isTerminalApp(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return std::find(kDesktopEntriesTerminals.begin(), kDesktopEntriesTerminals.end(), lower) !=
           kDesktopEntriesTerminals.end();
}

}  // namespace platform::freedesktop
