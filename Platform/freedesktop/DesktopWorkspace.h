#pragma once

// The part of the workspace every freedesktop desktop shares, whatever shows the windows (X11's
// window manager, a Wayland compositor). The installed applications are the desktop entries
// (`DesktopEntries.h`); an entry's id stands where macOS has a bundle identifier. Launching one
// runs its `Exec` as an argument vector (in the user's terminal when the entry asks for one) in
// a session of its own, the desktop told it starts and when it is over; a launch that cannot
// start, or whose app shows no window within `kLaunchSeconds`, is reported. Links and files open
// with `xdg-open` (run as an argument vector); a file viewer selects files through
// `org.freedesktop.FileManager1` on the session bus, else their folder opens. Icons come from
// the user's icon theme (then those it inherits, then hicolor), else from what the window
// backend knows of the app's windows. The window backend answers the running apps and their
// windows, how the desktop hears of a launch, and calls `settleLaunches` as its windows change.

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/Process.h"
#include "Platform/freedesktop/DesktopEntries.h"

namespace platform::freedesktop {

class DesktopWorkspace : public Workspace {
public:
    // How long a launch waits for the app's first window before it reports failure.
    static constexpr double kLaunchSeconds = 20;

    // `process` runs what is launched or opened (not owned).
    explicit DesktopWorkspace(Process& process);
    ~DesktopWorkspace() override;
    DesktopWorkspace(const DesktopWorkspace&) = delete;
    DesktopWorkspace& operator=(const DesktopWorkspace&) = delete;

    bool launchApplication(const std::string& bundleIdentifier) override;
    bool openURL(const std::string& url) override;
    void activateFileViewerSelecting(const std::vector<std::filesystem::path>& files) override;
    bool openFile(const std::filesystem::path& file) override;
    void open(const std::string& url, bool activates, OpenCompletion completion) override;
    std::optional<std::string> urlForApplication(const std::string& bundleIdentifier) const override;
    bool openApplication(const std::string& url) override;
    void openApplication(const std::string& url, const OpenConfiguration& configuration,
                         OpenApplicationCompletion completion) override;
    // A desktop entry's icon, 256 pixels.
    drawing::Image iconForFile(const std::string& path) const override;
    // The theme's file nearest `pixels` (a PNG of that size before an SVG drawn at it).
    drawing::Image iconForFileAt(const std::string& path, int pixels) const override;
    // Icon `name` (an entry's `Icon`) from the user's icon theme, `pixels` square; none where no
    // theme has it.
    std::optional<drawing::Image> themedIcon(const std::string& name, int pixels) const;
    std::string displayName(const std::string& path) const override;
    std::optional<std::string> bundleIdentifierAt(const std::string& urlOrPath) const override;
    // A desktop entry answers its id and, for both name keys, its name.
    std::optional<std::string> bundleInfoString(const std::string& urlOrPath,
                                                const std::string& key) const override;
    std::optional<std::vector<InstalledApplication>> installedApplications() const override;
    // The user's default applications by role (`DefaultApps.h`).
    bool keepsDefaultApplications() const override { return true; }
    std::optional<std::string> defaultApplication(ApplicationRole role) const override;

    // The last launch's argument vector and startup id (empty for an app that takes no part).
    struct Launch {
        std::vector<std::string> argv;
        std::string startupId;
    };
    std::optional<Launch> lastLaunch() const;

protected:
    // A window of the desktop as a launch looks for its app's first one.
    struct LaunchWindow {
        std::uint64_t id = 0;
        // X11's WM_CLASS instance and class; a Wayland app id in both.
        std::string instance;
        std::string windowClass;
        // The launch id the window names, where it names one.
        std::string startupId;
        RunningApplication app;  // the app it belongs to
    };

    // Every application entry, read again once they are a few seconds old. Any thread.
    std::vector<DesktopEntry> entries() const;
    // The entry a window's class and instance name (or an app id) belongs to: by the entry's
    // `StartupWMClass`, else its id (or the id's last part), else the program it runs.
    std::optional<DesktopEntry> entryFor(const std::string& windowClass,
                                         const std::string& instance) const;
    // Answers the launches whose app showed a window, or whose time is up, and tells the desktop
    // they are over. The window backend calls it as its windows change. Main thread.
    void settleLaunches(const std::vector<LaunchWindow>& windows);
    // Follows the running apps (`now`, by pid) and the front one as the backend read them: posts
    // which launched, ended, left the front and came to it since the last call; with `tell`
    // false it only learns them (the first read finds what ran before). Main thread.
    void followApps(std::map<pid_t, RunningApplication> now, std::optional<pid_t> front,
                    bool tell);

    // The environment a launched program runs in besides this process's: the display the
    // windows are on.
    virtual std::vector<std::string> launchEnvironment() const = 0;
    // Tells the desktop the launch of `entry` (running `argv`) with id `startupId` begins; the
    // environment entries that hand the app its id. The backend may put the desktop's own id in
    // `startupId`. Main thread.
    virtual std::vector<std::string> beginStartup(const DesktopEntry& entry,
                                                  const std::vector<std::string>& argv,
                                                  std::string& startupId) = 0;
    // Tells the desktop the launch of that id is over.
    virtual void endStartup(const std::string& startupId) = 0;
    // The windows that show now.
    virtual std::vector<LaunchWindow> launchWindows() const = 0;
    // The picture of a running app that its windows carry; none by default.
    virtual std::optional<drawing::Image> windowIcon(const std::string& bundleIdentifier) const;
    // The icon theme the user chose; by default the one the settings files name.
    virtual std::string iconTheme() const;

private:
    // A launch waiting for its app's first window.
    struct Pending {
        std::string entryId;
        std::string startupId;  // empty: the app takes no part in launch feedback
        // In a terminal: the terminal's program, and the windows there were before.
        std::string terminalProgram;
        std::set<std::uint64_t> before;
        OpenApplicationCompletion completion;
        double deadline = 0;  // uptime
    };

    // Runs the entry (in a terminal when it asks for one), telling the desktop it starts; why it
    // could not, or nothing. `completion` is answered once its app shows a window or the time is
    // up.
    std::optional<std::string> launch(const DesktopEntry& entry,
                                      const std::vector<std::string>& targets,
                                      OpenApplicationCompletion completion = {});
    // The app a launch started, once one of its windows shows.
    std::optional<RunningApplication> launched(const std::vector<LaunchWindow>& windows,
                                               const Pending& pending) const;
    // `xdg-open target`; why it could not start, or nothing.
    std::optional<std::string> startOpener(const std::string& target);

    Process& process_;
    mutable std::mutex mutex_;
    mutable std::vector<DesktopEntry> entries_;  // guarded by `mutex_`
    mutable double entriesAt_ = -1;              // guarded by `mutex_`
    std::optional<Launch> lastLaunch_;           // guarded by `mutex_`
    std::uint64_t launches_ = 0;                 // guarded by `mutex_`
    // Main thread only: launches waiting for a window.
    std::vector<Pending> pending_;
    // Main thread only: the apps and the front one `followApps` last read.
    std::map<pid_t, RunningApplication> known_;
    std::optional<pid_t> knownFront_;
    // Gone with the workspace: a launch's time-out that comes later finds it so.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform::freedesktop
