/*
 * Sends logind its requests as jobs on the bus thread, so callers never wait for an answer. Each
 * public method copies what it needs into a job, and the job makes the blocking call through one
 * shared helper. That helper returns text on failure and nothing on success, so a value always
 * means the request did not go through.
 */
#include "Platform/linux/LinuxLogin.h"

#include <systemd/sd-bus.h>

#include <cstdlib>

namespace platform::linux {

namespace {

constexpr const char* kLoginName = "org.freedesktop.login1";
constexpr const char* kLoginPath = "/org/freedesktop/login1";
constexpr const char* kLoginManager = "org.freedesktop.login1.Manager";
constexpr const char* kLoginSessionPath = "/org/freedesktop/login1/session/auto";
constexpr const char* kLoginSession = "org.freedesktop.login1.Session";

// A call's failure in one line, or none when it went through.
template <class... Args>
std::optional<std::string> loginCall(sd_bus* bus, const char* path, const char* interface,
                                     const char* member, const char* types, Args... args) {
    if (!bus) return std::string("the system bus cannot be reached");
    sd_bus_error error{};
    sd_bus_message* reply = nullptr;
    const int r =
        sd_bus_call_method(bus, kLoginName, path, interface, member, &error, &reply, types, args...);
    std::optional<std::string> failure;
    if (r < 0) {
        // Both errors mean that nobody serves logind's name, which deserves a plainer line than
        // the bus's own text.
        failure = sd_bus_error_has_name(&error, SD_BUS_ERROR_SERVICE_UNKNOWN) ||
                          sd_bus_error_has_name(&error, SD_BUS_ERROR_NAME_HAS_NO_OWNER)
                      ? std::string("logind is not running")
                      : busErrorText(r, &error);
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return failure;
}

}  // namespace

void LinuxLogin::lock() {
    const char* id = std::getenv("XDG_SESSION_ID");
    // A variable that is set but empty counts as unset.
    const std::string session = id && *id ? id : "auto";
    // The job may use `notice_` because `bus_` is declared after it and is destroyed first.
    bus_.post([this, session](sd_bus* bus) {
        if (auto failure = loginCall(bus, kLoginPath, kLoginManager, "LockSession", "s",
                                     session.c_str());
            failure && notice_)
            notice_(kLockFailed + *failure);
    });
}

void LinuxLogin::suspend() {
    bus_.post([this](sd_bus* bus) {
        // The 0 is logind's `interactive` argument: it must not ask the user for authorization.
        if (auto failure = loginCall(bus, kLoginPath, kLoginManager, "Suspend", "b", 0);
            failure && notice_)
            notice_(kSuspendFailed + *failure);
    });
}

void LinuxLogin::setBrightness(const std::string& subsystem, const std::string& name,
                               std::uint32_t value, std::function<void(bool)> done) {
    // The strings are copied because the job can run after the caller's own are gone. `done` also
    // hears false when there is no bus.
    bus_.post([subsystem, name, value, done = std::move(done)](sd_bus* bus) {
        const auto failure = loginCall(bus, kLoginSessionPath, kLoginSession, "SetBrightness",
                                       "ssu", subsystem.c_str(), name.c_str(), value);
        if (done) done(!failure);
    });
}

}  // namespace platform::linux
