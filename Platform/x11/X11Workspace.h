#pragma once

// The workspace on X11. The running applications are the processes that own client windows
// (`_NET_WM_PID`), one per process, named and identified by their desktop entry (matched by
// `StartupWMClass`, else by the entry's id or program against WM_CLASS) or else by WM_CLASS; the
// entry's id stands for the bundle identifier. The frontmost is the owner of the active window.
// Launches, quits and activations are posted when the client list or the active window changes
// (main thread). Activation raises an app's front window, a quit request closes its windows
// (`_NET_CLOSE_WINDOW`), a hide minimises them. Installed applications are the desktop entries;
// launching one runs its `Exec` as an argument vector in a session of its own with a startup id;
// links and files open with `xdg-open` (run as an argument vector), a file viewer selecting
// files through `org.freedesktop.FileManager1` on the session bus, else the folder opened.
// Icons come from the icon theme, else from the app's window (`_NET_WM_ICON`).

#include <sys/types.h>
#include <xcb/xcb.h>

#include <chrono>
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
    // `process` runs what is launched or opened (not owned).
    X11Workspace(std::shared_ptr<SharedState> shared, X11Ax& ax, Process& process);
    ~X11Workspace() override;

    // Main thread: the root's property `atom` changed (the client list, the active window).
    void rootPropertyChanged(xcb_atom_t atom, Connection& mainConnection);
    // Reads the windows again and posts what changed since the last read. Main thread.
    void refresh();

    // The application owning a client window, named as the running apps are.
    std::string ownerName(const ClientWindow& window) const;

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
    std::optional<std::vector<InstalledApplication>> installedApplications() const override;

    // WindowServer: the client windows, front to back, in the server's coordinates.
    std::vector<WindowInfo> foreignWindows() const override;

    // The last launch's argument vector and startup id (for tests and the log).
    struct Launch {
        std::vector<std::string> argv;
        std::string startupId;
    };
    std::optional<Launch> lastLaunch() const;

private:
    struct App {
        RunningApplication app;
        std::vector<xcb_window_t> windows;  // front first
        std::string windowClass, instance;
    };
    struct State {
        std::vector<App> apps;
        std::optional<pid_t> front;
        WaitClock::time_point readAt{};
    };
    struct Pending {
        std::string entryId;
        OpenApplicationCompletion completion;
        bool activates = true;
    };

    // The apps of a snapshot, in first-seen order.
    State appsOf(const ClientSnapshot& snapshot) const;
    // A fresh state (within 100 ms it is reused), from any thread.
    State current() const;
    // The entry matching a window's class, from a list read at most every few seconds.
    std::optional<DesktopEntry> entryFor(const std::string& windowClass,
                                         const std::string& instance) const;
    std::vector<DesktopEntry> entries() const;
    // Runs the entry; why it could not, or nothing.
    std::optional<std::string> launch(const DesktopEntry& entry,
                                      const std::vector<std::string>& targets);
    std::optional<std::string> runOpener(const std::string& target);
    void post(const char* name, const RunningApplication& app);
    void settlePending();
    std::optional<drawing::Image> windowIcon(const std::string& bundleIdentifier) const;

    std::shared_ptr<SharedState> shared_;
    X11Ax& ax_;
    Process& process_;
    NotificationCenter center_;
    mutable std::mutex mutex_;
    mutable State state_;                          // guarded by `mutex_`
    mutable std::vector<pid_t> order_;             // guarded by `mutex_`: first-seen pids
    mutable std::vector<DesktopEntry> entries_;    // guarded by `mutex_`
    mutable WaitClock::time_point entriesAt_{};    // guarded by `mutex_`
    mutable bool entriesRead_ = false;             // guarded by `mutex_`
    std::optional<Launch> lastLaunch_;             // guarded by `mutex_`
    std::uint64_t launches_ = 0;                   // guarded by `mutex_`
    // Main thread only: what the last refresh posted about, and launches waiting for a window.
    std::map<pid_t, RunningApplication> known_;
    std::optional<pid_t> knownFront_;
    std::vector<Pending> pending_;
};

}  // namespace platform::x11
