#pragma once

// Test support for the accessibility bus: a session bus of the caller's own (dbus-daemon,
// starting no services) with at-spi2-core's accessibility bus on it (at-spi-bus-launcher, whose
// bus starts the registry), real apps started in that session, and the bus's own client
// (python3-pyatspi) run as a small script to read what the apps serve. Everything it started
// ends with it.

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::atspi::testing {

// A program of the session; ended (SIGTERM, then SIGKILL) with the value unless it ended.
class SessionProgram {
public:
    ~SessionProgram();
    SessionProgram(const SessionProgram&) = delete;
    SessionProgram& operator=(const SessionProgram&) = delete;

    pid_t pid() const { return pid_; }
    // Whether it ended (reaping it); never blocks.
    bool ended();
    // Its standard output and error so far.
    std::string out() const;
    std::string err() const;
    // Its exit status once it ended normally; -1 before or after a signal.
    int status() const { return status_; }

private:
    friend class AtspiSession;
    SessionProgram() = default;
    pid_t pid_ = 0;
    bool ended_ = false;
    int status_ = -1;
    std::filesystem::path out_, err_;
};

class AtspiSession {
public:
    // Starts the session bus and the accessibility bus in `folder` (which must exist) and waits,
    // at most `seconds`, until the accessibility bus's registry answers. Apps started here use
    // X display `display`. None, with why, when a program is missing or does not answer.
    static std::unique_ptr<AtspiSession> start(const std::filesystem::path& folder,
                                               const std::string& display, std::string& why,
                                               double seconds = 30);
    ~AtspiSession();
    AtspiSession(const AtspiSession&) = delete;
    AtspiSession& operator=(const AtspiSession&) = delete;

    const std::string& sessionAddress() const { return session_; }
    const std::string& busAddress() const { return bus_; }
    // The accessibility bus's registry, which that bus starts outside this process's tree.
    pid_t registryPid() const { return registry_; }
    // What an app of the session has in its environment beside this process's: the session
    // bus, a runtime folder and a home of the session's, the display, settings kept in memory.
    std::vector<std::string> environment() const;

    // Starts `argv` (its first word found along PATH) in the session with `extra` ("NAME=value")
    // added to its environment, its output kept; none, with why, when it cannot start. The
    // session keeps it until it ends.
    SessionProgram* run(const std::vector<std::string>& argv, std::string& why,
                        const std::vector<std::string>& extra = {});
    // The session's accessibility switch (org.a11y.Status "IsEnabled"), as the desktop's
    // toolkit-accessibility setting turns it; whether it was set.
    bool setAccessibilityEnabled(bool on);
    // Whether a connection of process `pid` is listed by the registry (the app serves its tree).
    bool serves(pid_t pid);
    // Runs `script` with the system's python3 (pyatspi imported) on the accessibility bus; its
    // standard output once it ended with status 0 within `seconds`; none otherwise, with its
    // error output in `why`.
    std::optional<std::string> pyatspi(const std::string& script, std::string& why,
                                       double seconds = 60);

private:
    AtspiSession() = default;
    std::unique_ptr<SessionProgram> spawn(const std::vector<std::string>& argv,
                                          const std::vector<std::string>& environment,
                                          const std::string& name, std::string& why);

    std::filesystem::path folder_;
    std::string display_;
    std::string session_;
    std::string bus_;
    std::unique_ptr<SessionProgram> daemon_;
    std::unique_ptr<SessionProgram> launcher_;
    pid_t registry_ = 0;
    std::vector<std::unique_ptr<SessionProgram>> programs_;
    int scripts_ = 0;
};

}  // namespace platform::atspi::testing
