#pragma once

// Installed applications on a freedesktop desktop: the desktop entries ("*.desktop") of the
// `applications` folders of `$XDG_DATA_HOME` (default ~/.local/share) and of each folder of
// `$XDG_DATA_DIRS` (default /usr/local/share:/usr/share), earlier folders first. An entry's id
// is its path below `applications` with "/" turned into "-" and without ".desktop"; the first
// entry of an id wins, even a `Hidden` one, which hides the id. Its command line (`Exec`) turns
// into an argument vector with the desktop-entry rules for quoted arguments, escapes
// and field codes, files and URLs each one whole argument, never re-read as a command. Any
// thread.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::freedesktop {

struct DesktopEntry {
    std::string id;  // "org.example.Editor"
    std::filesystem::path path;
    std::string type;  // "Application"
    std::string name;
    std::string icon;
    std::string exec;  // as written, string escapes undone
    std::string tryExec;
    std::string workingDirectory;  // `Path`
    std::string startupWMClass;
    bool noDisplay = false;
    bool hidden = false;
    // The desktops the entry is shown in alone (`OnlyShowIn`), and those it is not (`NotShowIn`).
    std::vector<std::string> onlyShowIn;
    std::vector<std::string> notShowIn;
    bool terminal = false;  // runs in a terminal
    // Whether the app ends its launch's feedback itself (true), never takes part (false), or
    // does not say.
    std::optional<bool> startupNotify;
};

// The entry in `text` (its "[Desktop Entry]" group); none when the group or a `Name` is missing.
std::optional<DesktopEntry> parseDesktopEntry(const std::string& text, const std::string& id,
                                              const std::filesystem::path& path);

// The desktops `$XDG_CURRENT_DESKTOP` names (a ":"-separated list), first the most specific.
std::vector<std::string> currentDesktops();
// Whether a desktop's menus show the entry on `desktops`: not `NoDisplay` nor `Hidden`, on one
// of the desktops its `OnlyShowIn` names (where it names any) and on none its `NotShowIn` names.
bool shownInMenus(const DesktopEntry& entry, const std::vector<std::string>& desktops);

// The `applications` folders to read, earlier first.
std::vector<std::filesystem::path> desktopApplicationFolders();
// Every application entry, the first of each id; hidden ones (`Hidden`) left out, those with
// `NoDisplay` kept (they can still be launched).
std::vector<DesktopEntry> readDesktopEntries();
// The entry with that id, or the one at that path.
std::optional<DesktopEntry> findDesktopEntry(const std::string& id);
std::optional<DesktopEntry> desktopEntryAt(const std::filesystem::path& path);

// `Exec` as an argument vector for `targets` (files or URLs); none, with why, when the line is
// malformed (an unclosed quote, an unknown field code, nothing to run).
std::optional<std::vector<std::string>> expandExec(const DesktopEntry& entry,
                                                   const std::vector<std::string>& targets,
                                                   std::string& error);

// `argv` run in the user's terminal (`$TERMINAL`, else the system's default terminal, else the
// first of the common ones installed) with the option after which the terminal runs a command
// given as separate arguments; none, with why, when no terminal is installed.
std::optional<std::vector<std::string>> inTerminal(const std::vector<std::string>& argv,
                                                   std::string& error);

// Whether a program of window class or app id `name` (in any case) is a terminal, to which
// Control+V is a control character: it pastes with Control+Shift+V.
bool isTerminalApp(std::string_view name);

// The program an argument names: itself when it holds a "/", else the first executable of that
// name along `PATH`; none when there is none.
std::optional<std::filesystem::path> findExecutable(const std::string& program);

}  // namespace platform::freedesktop
