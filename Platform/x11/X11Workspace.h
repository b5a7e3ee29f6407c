#pragma once

// The workspace on X11. The running applications are the processes that own client windows
// (`_NET_WM_PID`), one per process, named and identified by their desktop entry (matched by
// `StartupWMClass`, else by the entry's id or program against WM_CLASS) or else by WM_CLASS; the
// entry's id stands for the bundle identifier. The frontmost is the owner of the active window.
// Launches, quits, activations and desktop switches are posted when the root's lists change
// (main thread). Activation raises an app's front window, a quit request closes its windows
// (`_NET_CLOSE_WINDOW`), a hide minimises them. Installed applications are the desktop entries;
// launching one runs its `Exec` as an argument vector in a session of its own with a startup id;
// links and files open with `xdg-open` (run as an argument vector), a file viewer selecting
// files through `org.freedesktop.FileManager1` on the session bus, else the folder opened.
// Icons come from the icon theme, else from the app's window (`_NET_WM_ICON`). It is also the
// window server's list of the client windows.

#include <sys/types.h>
#include <xcb/xcb.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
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

    // WindowServer: the client windows, front to back, in the server's coordinates.
    std::vector<WindowInfo> foreignWindows() const override;

    // The last launch's argument vector and startup id.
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
    };
    struct State {
        std::vector<App> apps;
        std::vector<ClientWindow> windows;  // bottom to top
        std::optional<pid_t> front;
        std::uint32_t desktop = 0;
    };
    struct Pending {
        std::string entryId;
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
    // Runs the entry; why it could not, or nothing.
    std::optional<std::string> launch(const DesktopEntry& entry,
                                      const std::vector<std::string>& targets);
    // `xdg-open target`; why it could not start, or nothing.
    std::optional<std::string> startOpener(const std::string& target);
    void settlePending(const State& state);
    std::optional<drawing::Image> windowIcon(const std::string& bundleIdentifier) const;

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
