#pragma once

// Facts about the system and the user: the operating-system version text, the user's full name,
// the hardware model, the machine's load, and whether this process is trusted for Accessibility
// (asking the user when told to).

#include <optional>
#include <string>

namespace platform {

struct OperatingSystemVersion {
    long majorVersion = 0;
    long minorVersion = 0;
    long patchVersion = 0;
    bool operator==(const OperatingSystemVersion&) const = default;
};

class SystemInfo {
public:
    virtual ~SystemInfo() = default;
    static SystemInfo& shared();
    static void install(SystemInfo* info);
    // The machine's one-minute load average; 0 when it cannot be read.
    static double loadAverage1();

    virtual std::string operatingSystemVersionString() const = 0;
    // The version as three numbers (a missing patch is 0).
    virtual OperatingSystemVersion operatingSystemVersion() const = 0;
    virtual std::string fullUserName() const = 0;
    // The system control value "hw.model"; none when it cannot be read.
    virtual std::optional<std::string> hardwareModel() const = 0;
    // Whether the user granted this program Accessibility (no prompt).
    virtual bool isProcessTrusted() const = 0;
    // The same question; with `prompt`, a process that is not trusted also makes the system ask
    // the user to grant it (the answer does not wait for the user).
    virtual bool isProcessTrustedWithPrompt(bool prompt) = 0;
    // Whether this application's effective appearance is closer to the dark one than to the
    // light one (it follows the system's unless the application chose one).
    virtual bool appearanceIsDark() const { return false; }
    // Whether secure event input is on in the session (a password field has the keyboard): key
    // presses are then hidden from every event tap.
    virtual bool secureEventInputEnabled() const { return false; }
    // Whether the desktop's programs take Control, not Command, for copy, paste, undo and the
    // like.
    virtual bool editsWithControl() const { return false; }
    // Whether the desktop names keys to its user in words joined by "+", its own modifier names
    // first ("Ctrl+Alt+Shift+Super+Tab"), rather than with the system's glyphs.
    virtual bool namesKeysInWords() const { return false; }
    // Whether the program hears, wherever the user is typing, a modifier key tapped on its own,
    // the hyper key and trackpad taps. A Wayland client hears only what reaches its own
    // surfaces: its triggers come from the compositor's bindings instead.
    virtual bool hearsLoneTaps() const { return true; }
};

// What this Linux machine says, for a run without a simulated desktop.
class HostSystemInfo final : public SystemInfo {
public:
    std::string operatingSystemVersionString() const override;
    // The kernel's release numbers.
    OperatingSystemVersion operatingSystemVersion() const override;
    std::string fullUserName() const override;
    std::optional<std::string> hardwareModel() const override;
    bool isProcessTrusted() const override { return false; }
    bool isProcessTrustedWithPrompt(bool) override { return false; }
};

}  // namespace platform
