#pragma once

// The workspace on X11. The running applications are the programs that own client windows:
// windows go together by their desktop entry (matched by `StartupWMClass`, else by the entry's
// id or program against WM_CLASS), else by their whole WM_CLASS, else by their process
// (`_NET_WM_PID`), so a program of several processes is one app, going by its first process;
// an app is named and identified by its entry or else by WM_CLASS, the entry's id standing for
// the bundle identifier. The frontmost is the owner of the active window.
// Launches, quits, activations and desktop switches are posted when the root's lists change
// (main thread). Activation raises an app's front window, a quit request closes its windows
// (`_NET_CLOSE_WINDOW`), a hide minimises them. Installed applications are the desktop entries;
// launching one runs its `Exec` as an argument vector (in the user's terminal when the entry
// asks for one) in a session of its own, telling the desktop it starts and when it is over;
// links and files open with `xdg-open` (run as an argument vector), a file viewer selecting
// files through `org.freedesktop.FileManager1` on the session bus, else the folder opened.
// Icons come from the user's icon theme (then those it inherits, then hicolor), else from the
// app's window (`_NET_WM_ICON`). It is also the window server's list of the client windows.

#include <sys/types.h>
#include <xcb/xcb.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/Process.h"
#include "Platform/windows/WindowList.h"
#include "Platform/x11/X11Clients.h"
#include "Platform/x11/X11DesktopEntries.h"

namespace platform::x11 {

class SharedState;
class X11Ax;

class X11Workspace final : public Workspace, public WindowServer {
public:
    // How long a launch waits for the app's first window before it reports failure.
    static constexpr double kLaunchSeconds = 20;
    // How long the list read once answers again before it is read anew.
    static constexpr double kFreshSeconds = 0.1;

    // `process` runs what is launched or opened (not owned).
    X11Workspace(std::shared_ptr<SharedState> shared, X11Ax& ax, Process& process);
    ~X11Workspace() override;
    X11Workspace(const X11Workspace&) = delete;
    X11Workspace& operator=(const X11Workspace&) = delete;

    // Whether a change of the root's property `atom` concerns the workspace.
    static bool watches(Connection& connection, xcb_atom_t atom);
    // Reads the windows again and posts what changed since the last read. Main thread.
    void refresh();
    // The app one of whose processes is `pid` (an app of several goes by its first).
    std::optional<RunningApplication> applicationOwning(pid_t pid) const;

    // Workspace
    std::vector<RunningApplication> runningApplications() const override;
    std::optional<RunningApplication> frontmostApplication() const override;
    bool terminate(const RunningApplication& app) override;
    bool activate(const RunningApplication& app) override;
    bool launchApplication(const std::string& bundleIdentifier) override;
    bool openURL(const std::string& url) override;
    void activateFileViewerSelecting(const std::vector<std::filesystem::path>& files) override;
    bool openFile(const std::filesystem::path& file) override;
    NotificationCenter& notificationCenter() override { return center_; }
    void open(const std::string& url, bool activates, OpenCompletion completion) override;
    std::optional<std::string> urlForApplication(const std::string& bundleIdentifier) const override;
    bool openApplication(const std::string& url) override;
    void openApplication(const std::string& url, const OpenConfiguration& configuration,
                         OpenApplicationCompletion completion) override;
    void unhide(const RunningApplication& app) override;
    bool hide(const RunningApplication& app) override;
    drawing::Image iconForFile(const std::string& path) const override;
    std::string displayName(const std::string& path) const override;
    std::optional<std::string> bundleIdentifierAt(const std::string& urlOrPath) const override;
    // A desktop entry answers its id and, for both name keys, its name.
    std::optional<std::string> bundleInfoString(const std::string& urlOrPath,
                                                const std::string& key) const override;
    std::optional<std::vector<InstalledApplication>> installedApplications() const override;
    // The user's default applications (`X11DefaultApps.h`).
    bool keepsDefaultApplications() const override { return true; }
    std::optional<std::string> defaultApplication(ApplicationRole role) const override;

    // WindowServer: the client windows, front to back, in the server's coordinates.
    std::vector<WindowInfo> foreignWindows() const override;

    // The last launch's argument vector and startup id (empty for an app that takes no part).
    struct Launch {
        std::vector<std::string> argv;
        std::string startupId;
    };
    std::optional<Launch> lastLaunch() const;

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
    // A launch waiting for its app's first window.
    struct Pending {
        std::string entryId;
        std::string startupId;  // empty: the app takes no part in launch feedback
        // In a terminal: the terminal's program, and the windows there were before.
        std::string terminalProgram;
        std::set<xcb_window_t> before;
        OpenApplicationCompletion completion;
        double deadline = 0;  // uptime
    };

    // A fresh state: the last read when younger than `kFreshSeconds`. Any thread.
    State current() const;
    State read() const;
    // The app a window belongs to.
    RunningApplication appOf(const ClientWindow& window) const;
    std::optional<DesktopEntry> entryFor(const std::string& windowClass,
                                         const std::string& instance) const;
    std::vector<DesktopEntry> entries() const;
    std::optional<const App*> find(const State& state, pid_t pid) const;
    // Runs the entry (in a terminal when it asks for one), telling the desktop it starts; why
    // it could not, or nothing. `completion` is answered once its app shows a window or the
    // time is up.
    std::optional<std::string> launch(const DesktopEntry& entry,
                                      const std::vector<std::string>& targets,
                                      OpenApplicationCompletion completion = {});
    // Tells the desktop the launch of that id is over (nothing for none).
    void endStartup(const std::string& startupId);
    // The app a launch started, once one of its windows shows.
    std::optional<RunningApplication> launched(const State& state, const Pending& pending) const;
    // `xdg-open target`; why it could not start, or nothing.
    std::optional<std::string> startOpener(const std::string& target);
    void settlePending(const State& state);
    std::optional<drawing::Image> windowIcon(const std::string& bundleIdentifier) const;
    // The icon theme the user chose: the settings manager's, else the settings files'.
    std::string iconTheme() const;

    std::shared_ptr<SharedState> shared_;
    X11Ax& ax_;
    Process& process_;
    NotificationCenter center_;
    mutable std::mutex mutex_;
    mutable std::optional<State> state_;          // guarded by `mutex_`
    mutable double stateAt_ = 0;                  // guarded by `mutex_` (steady seconds)
    mutable std::vector<DesktopEntry> entries_;   // guarded by `mutex_`
    mutable double entriesAt_ = -1;               // guarded by `mutex_`
    std::optional<Launch> lastLaunch_;            // guarded by `mutex_`
    std::uint64_t launches_ = 0;                  // guarded by `mutex_`
    // Main thread only: what the last refresh posted about, and launches waiting for a window.
    std::map<pid_t, RunningApplication> known_;
    std::optional<pid_t> knownFront_;
    std::optional<std::uint32_t> knownDesktop_;
    std::vector<Pending> pending_;
    // Gone with the workspace: a launch's time-out that comes later finds it so.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform::x11
