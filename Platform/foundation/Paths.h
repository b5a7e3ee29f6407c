#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The user's folders. Each call reads the environment afresh, so a test can move HOME. Only
// `privateTemporary()` creates anything.
struct Paths {
    using Path = std::filesystem::path;

    // $HOME, else the password database's entry of the current user.
    static Path home();
    // The home folder of a user by name, from the password database; the empty name is the
    // current user's (`home()`). None for an unknown user.
    static std::optional<std::string> homeOf(std::string_view user);
    // $XDG_CACHE_HOME (when absolute) or ~/.cache, then "Kestramond".
    static Path caches();
    // $XDG_DATA_HOME (when absolute) or ~/.local/share, then "Kestramond".
    static Path applicationSupport();
    // $XDG_CONFIG_HOME (when absolute) or ~/.config, then "autostart": the desktop entries the
    // session starts at login.
    static Path autostart();
    // A folder only the current user can enter: ${TMPDIR:-/tmp}/kestramond-<uid>, mode 0700.
    // Created when missing; none when it cannot be made safe (it is not a real folder of this
    // user, for instance a symbolic link planted by someone else).
    static std::optional<Path> privateTemporary();

    // A folder of the system's own, named by its absolute path ("/Applications"), under the
    // system's root: "/" for the program, a folder of its own for each test.
    static Path system(const Path& absolute);
    // An empty path puts the root back to "/". Any thread.
    static void setSystemRoot(const Path& root);
};

}  // namespace platform
