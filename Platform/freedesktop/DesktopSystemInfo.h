#pragma once

// What a real Linux desktop backend (X11, Wayland) answers as the system's facts: trust is
// granted, since such a desktop has no Accessibility grant to ask for; its programs edit with
// Control and name keys in words; the facts the desktop itself does not know (the system's
// version, the user, the machine, the appearance) are those of the `facts` it was given.

#include <optional>
#include <string>

#include "Platform/appkit/SystemInfo.h"

namespace platform::freedesktop {

class DesktopSystemInfo : public SystemInfo {
public:
    std::string operatingSystemVersionString() const override;
    OperatingSystemVersion operatingSystemVersion() const override;
    std::string fullUserName() const override;
    std::optional<std::string> hardwareModel() const override;
    bool isProcessTrusted() const override { return true; }
    bool isProcessTrustedWithPrompt(bool) override { return true; }
    bool appearanceIsDark() const override;
    bool editsWithControl() const override { return true; }
    bool namesKeysInWords() const override { return true; }

protected:
    // Before the desktop stands in as the system's facts; `facts` must outlive it.
    void setFacts(SystemInfo& facts) { facts_ = &facts; }

private:
    SystemInfo* facts_ = nullptr;
};

}  // namespace platform::freedesktop
