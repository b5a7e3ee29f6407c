#pragma once

// The workspace on X11: the shared freedesktop part (`DesktopWorkspace`: installed apps,
// launching, links, files and icons) over the windows of the X server. The running applications
// are the programs that own client windows: windows go together by their desktop entry (matched
// by `StartupWMClass`, else by the entry's id or program against WM_CLASS), else by their whole
// WM_CLASS, else by their process (`_NET_WM_PID`), so a program of several processes is one app,
// going by its first process; an app is named and identified by its entry or else by WM_CLASS,
// the entry's id standing for the bundle identifier. The frontmost is the owner of the active
// window. Launches, quits, activations and desktop switches are posted when the root's lists
// change (main thread). Activation raises an app's front window, a quit request closes its
// windows (`_NET_CLOSE_WINDOW`), a hide minimises them. A launch is announced with the launch
// feedback messages (`_NET_STARTUP_INFO`) and the app given its id in `DESKTOP_STARTUP_ID`.
// Icons come from the user's icon theme (a running settings manager's, else the settings files'),
// else from the app's window (`_NET_WM_ICON`). It is also the window server's list of the client
// windows.

#include <sys/types.h>
#include <xcb/xcb.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Platform/foundation/Process.h"
#include "Platform/freedesktop/DesktopWorkspace.h"
#include "Platform/windows/WindowList.h"
#include "Platform/x11/X11Clients.h"

namespace platform::x11 {

class SharedState;
class X11Ax;

class X11Workspace final : public freedesktop::DesktopWorkspace, public WindowServer {
public:
    // How long the list read once answers again before it is read anew.
    static constexpr double kFreshSeconds = 0.1;

    // `process` runs what is launched or opened (not owned).
    X11Workspace(std::shared_ptr<SharedState> shared, X11Ax& ax, Process& process);
    ~X11Workspace() override;
    X11Workspace(const X11Workspace&) = delete;
    X11Workspace& operator=(const X11Workspace&) = delete;

    // Whether a change of the root's property `atom` concerns the workspace.
    static bool watches(Connection& connection, xcb_atom_t atom);
    // Reads the windows again and posts what changed since the last read. Main thread. A read
    // the server did not answer in time changes and posts nothing, and is owed.
    void refresh();
    bool owesRefresh() const { return owesRefresh_; }
    // The app one of whose processes is `pid` (an app of several goes by its first).
    std::optional<RunningApplication> applicationOwning(pid_t pid) const;

    // Workspace
    std::vector<RunningApplication> runningApplications() const override;
    std::optional<RunningApplication> frontmostApplication() const override;
    bool terminate(const RunningApplication& app) override;
    bool activate(const RunningApplication& app) override;
    NotificationCenter& notificationCenter() override { return center_; }
    void unhide(const RunningApplication& app) override;
    bool hide(const RunningApplication& app) override;

    // WindowServer: the client windows, front to back, in the server's coordinates.
    std::vector<WindowInfo> foreignWindows() const override;

private:
    struct App {
        RunningApplication app;
        std::vector<xcb_window_t> windows;  // front first
        std::vector<bool> hidden;           // of each window
        std::vector<pid_t> pids;            // the processes whose windows these are
    };
    struct State {
        std::vector<App> apps;
        std::vector<ClientWindow> windows;  // bottom to top
        std::optional<pid_t> front;
        std::uint32_t desktop = 0;
    };
    // A fresh state: the last read when younger than `kFreshSeconds`. Any thread.
    State current() const;
    // None when the server did not answer in time: what was known stands.
    std::optional<State> read() const;
    // The app a window belongs to.
    RunningApplication appOf(const ClientWindow& window) const;
    std::optional<const App*> find(const State& state, pid_t pid) const;

    // DesktopWorkspace
    std::vector<std::string> launchEnvironment() const override;
    std::vector<std::string> beginStartup(const freedesktop::DesktopEntry& entry,
                                          const std::vector<std::string>& argv,
                                          std::string& startupId) override;
    void endStartup(const std::string& startupId) override;
    std::vector<LaunchWindow> launchWindows() const override;
    std::vector<LaunchWindow> launchWindowsOf(const State& state) const;
    std::optional<drawing::Image> windowIcon(const std::string& bundleIdentifier) const override;
    // The settings manager's, else the settings files'.
    std::string iconTheme() const override;

    std::shared_ptr<SharedState> shared_;
    X11Ax& ax_;
    NotificationCenter center_;
    mutable std::mutex mutex_;
    mutable std::optional<State> state_;          // guarded by `mutex_`
    mutable double stateAt_ = 0;                  // guarded by `mutex_` (steady seconds)
    bool owesRefresh_ = false;                    // main thread
    // Main thread only: what the last refresh posted about.
    std::optional<std::uint32_t> knownDesktop_;
};

}  // namespace platform::x11
