#pragma once

// The login manager of the session (logind, `org.freedesktop.login1` on the system bus): locking
// the session, suspending the machine, and setting a backlight or LED device's brightness, which
// logind does for the session's own user without root. Calls return at once; what fails is told
// through the notice (the brightness's own callback instead). Any thread.

#include <cstdint>
#include <functional>
#include <string>

#include "Platform/linux/LinuxBus.h"
#include "Platform/linux/LinuxNotice.h"

namespace platform::linux {

class LinuxLogin {
public:
    static constexpr const char* kLockFailed = "Cannot lock the screen: ";
    static constexpr const char* kSuspendFailed = "Cannot sleep: ";

    explicit LinuxLogin(Notice notice) : notice_(std::move(notice)) {}

    // This session (`XDG_SESSION_ID`, else logind's "auto").
    void lock();
    void suspend();
    // `subsystem` "backlight" or "leds", `name` the device's folder name; `done` hears on the bus
    // thread whether logind took it.
    void setBrightness(const std::string& subsystem, const std::string& name, std::uint32_t value,
                       std::function<void(bool)> done);

private:
    Notice notice_;
    Bus bus_{Bus::Kind::system};
};

}  // namespace platform::linux
