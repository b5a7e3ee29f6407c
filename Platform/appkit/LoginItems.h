#pragma once

// The program as its own login item: the user's session starts it at login. On this system that
// is an XDG autostart desktop entry, `<autostart folder>/<bundle identifier>.desktop`, written
// atomically. The entry is the state; nothing else is kept. Any thread.

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

class LoginItems {
public:
    enum class Status {
        notRegistered,     // no entry
        enabled,           // the entry starts this program
        requiresApproval,  // the entry is there but the user switched it off in the session
        notFound,          // the entry cannot be read, starts another program, or ours is unknown
    };

    // This program: the bundle's identifier and executable.
    static LoginItems mainApp();
    LoginItems(std::string identifier, std::filesystem::path executable);

    std::filesystem::path entryPath() const;
    Status status() const;
    // Writes the entry that starts the executable; the error's description when that fails.
    std::optional<std::string> register_();
    // Removes the entry; the error's description when it is there and cannot be removed.
    std::optional<std::string> unregister();

    // The `Exec=` value that starts `executable` with no arguments: the path as one quoted
    // argument, escaped by the desktop-entry rules (quoting, field codes, then string escapes).
    static std::string execValue(const std::filesystem::path& executable);

private:
    std::string identifier_;
    std::filesystem::path executable_;
};

}  // namespace platform
