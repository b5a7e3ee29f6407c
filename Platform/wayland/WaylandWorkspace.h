#pragma once

// The workspace on a Wayland desktop: the shared freedesktop part (`DesktopWorkspace`: installed
// apps, launching, links, files and icons) over the windows the compositor lists to a taskbar
// (`Toplevels`). The running applications are the programs that show windows there: windows go
// together by their app id's desktop entry (its id, `StartupWMClass` or program), else by the
// app id, and each window's process is guessed (`WindowProcesses`: a real process where one can
// be found, else a synthetic number above any real one). An app goes by its first process. The
// frontmost app owns the activated window; the windows stand front to back in the order they
// were last activated. Launches, quits and activations are posted as the list changes (main
// thread). Activation activates an app's front window, a quit request closes its windows, a
// hide minimises them. A launch asks the compositor for an activation token (`xdg_activation_v1`,
// where offered) and hands it to the app in `XDG_ACTIVATION_TOKEN` and `DESKTOP_STARTUP_ID`; it
// is over once a window of the entry's app id shows.
//
// It is also the window server's list: a window's bounds are its output's frame (the protocol
// tells no place or size), minimised windows are off screen, and the program's own windows (app
// id "kestramond") are left out; and the window pictures' port, which has none here.
//
// Commands go to the compositor on the main thread; from another thread `perform` waits, at most
// the caller's deadline, until the window shows the change. Reads are of a copy taken on the
// main thread after each change: any thread.

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Platform/foundation/Process.h"
#include "Platform/freedesktop/DesktopWorkspace.h"
#include "Platform/geometry/Rect.h"
#include "Platform/wayland/WaylandProcesses.h"
#include "Platform/wayland/WaylandToplevels.h"
#include "Platform/windows/WindowImages.h"
#include "Platform/windows/WindowList.h"

namespace platform::wayland {

class Connection;
class Seat;
class Shared;

class WaylandWorkspace final : public freedesktop::DesktopWorkspace,
                               public WindowServer,
                               public WindowImages {
public:
    // The app id of the program's own windows.
    static constexpr const char* kOwnAppId = "kestramond";

    // One window as the copy holds it.
    struct Window {
        int number = 0;
        pid_t pid = 0;  // the app's
        std::string appId;
        std::string title;
        Rect frame;  // the compositor's layout: its output's
        bool activated = false;
        bool minimized = false;
        bool maximized = false;
        bool fullscreen = false;
        bool own = false;
    };
    struct App {
        RunningApplication app;
        std::vector<int> windows;  // front first
        std::vector<pid_t> pids;   // the processes whose windows these are
    };
    struct State {
        std::vector<Window> windows;  // front first
        std::vector<App> apps;
        std::optional<pid_t> front;
        std::uint64_t generation = 0;
    };

    // `process` runs what is launched or opened (not owned).
    WaylandWorkspace(Connection& connection, Shared& shared, Toplevels& toplevels, Seat& seat,
                     Process& process);
    ~WaylandWorkspace() override;

    // Takes a new copy of the list and posts what changed since the last. Main thread.
    void refresh();
    State state() const;
    // The app one of whose processes is `pid`.
    std::optional<App> appOwning(pid_t pid) const;

    // Sends `command` for window `number` and, off the main thread, waits until the copy
    // satisfies `done` (true: it does), at most until `deadline`. False when the window is gone
    // or unknown, or the change did not come in time; `gone` tells which.
    using SteadyTime = std::chrono::steady_clock::time_point;
    bool perform(int number, Toplevels::Command command, SteadyTime deadline,
                 const std::function<bool(const State&)>& done, bool* gone = nullptr);

    // Workspace
    std::vector<RunningApplication> runningApplications() const override;
    std::optional<RunningApplication> frontmostApplication() const override;
    std::optional<RunningApplication> application(pid_t pid) const override;
    bool terminate(const RunningApplication& app) override;
    bool activate(const RunningApplication& app) override;
    NotificationCenter& notificationCenter() override { return center_; }
    void unhide(const RunningApplication& app) override;
    bool hide(const RunningApplication& app) override;

    // WindowServer: other programs' windows, front to back.
    std::vector<WindowInfo> foreignWindows() const override;

    // WindowImages: the compositor pictures no single window.
    bool hasWindowImage() override { return false; }
    std::optional<drawing::Image> windowImage(std::uint32_t, std::uint32_t, const Rect&) override {
        return std::nullopt;
    }

private:
    // DesktopWorkspace
    std::vector<std::string> launchEnvironment() const override;
    std::vector<std::string> beginStartup(const freedesktop::DesktopEntry& entry,
                                          const std::vector<std::string>& argv,
                                          std::string& startupId) override;
    void endStartup(const std::string&) override {}
    std::vector<LaunchWindow> launchWindows() const override;
    std::vector<LaunchWindow> launchWindowsOf(const State& state) const;

    State read();
    // Sends on the main thread (now when on it).
    void send(int number, Toplevels::Command command);
    std::optional<RunningApplication> appNamed(const std::string& appId, pid_t pid) const;

    Connection& connection_;
    Shared& shared_;
    Toplevels& toplevels_;
    Seat& seat_;
    NotificationCenter center_;
    WindowProcesses processes_;
    // Main thread only.
    std::map<int, std::uint64_t> activatedAt_;  // window number → activation order
    std::set<int> activeBefore_;
    std::uint64_t activations_ = 0;
    bool refreshQueued_ = false;
    bool first_ = true;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    State state_;  // guarded by `mutex_`
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform::wayland
