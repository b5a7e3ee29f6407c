#pragma once

// The workspace: the running applications and the front one, activation, polite quit requests,
// opening URLs, revealing files, and the workspace's own notifications (launches, terminations,
// wake, session activation). The simulated desktop implements it; other instances of this
// program, found in the process table, are running applications too.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/appkit/AppKitTypes.h"
#include "Platform/drawing/Image.h"
#include "Platform/foundation/NotificationCenter.h"

namespace platform {

// Whether an application shows in the Dock and may come to the front: the system's values.
enum class ActivationPolicy { regular = 0, accessory = 1, prohibited = 2 };

struct RunningApplication {
    pid_t processIdentifier = 0;
    std::optional<std::string> bundleIdentifier;
    std::optional<std::string> localizedName;
    std::optional<std::string> bundlePath;
    std::optional<std::string> executablePath;
    ActivationPolicy activationPolicy = ActivationPolicy::regular;
    bool isHidden = false;
    bool operator==(const RunningApplication&) const = default;
};

// An application installed on the desktop, as the desktop lists it.
struct InstalledApplication {
    std::string bundleIdentifier;
    std::string name;
    bool operator==(const InstalledApplication&) const = default;
};

// The jobs a desktop names one default application for, in the order the App Launcher seats
// them.
enum class ApplicationRole {
    webBrowser,
    mail,
    fileManager,
    terminal,
    textEditor,
    calendar,
    musicPlayer,
    systemSettings,
};
inline constexpr ApplicationRole kApplicationRoles[] = {
    ApplicationRole::webBrowser, ApplicationRole::mail,        ApplicationRole::fileManager,
    ApplicationRole::terminal,   ApplicationRole::textEditor,  ApplicationRole::calendar,
    ApplicationRole::musicPlayer, ApplicationRole::systemSettings,
};

// How an application is opened: brought to the front or not, hidden or not.
struct OpenConfiguration {
    bool activates = true;
    bool hides = false;
};

// Names of the workspace's notifications. Those about one application carry its process
// identifier under `kWorkspaceApplicationKey`.
inline constexpr const char* kWorkspaceDidLaunchApplicationNotification =
    "NSWorkspaceDidLaunchApplicationNotification";
inline constexpr const char* kWorkspaceDidTerminateApplicationNotification =
    "NSWorkspaceDidTerminateApplicationNotification";
inline constexpr const char* kWorkspaceDidWakeNotification = "NSWorkspaceDidWakeNotification";
inline constexpr const char* kWorkspaceScreensDidWakeNotification =
    "NSWorkspaceScreensDidWakeNotification";
inline constexpr const char* kWorkspaceSessionDidBecomeActiveNotification =
    "NSWorkspaceSessionDidBecomeActiveNotification";
inline constexpr const char* kWorkspaceApplicationKey = "NSWorkspaceApplicationKey";
// The launched or terminated application's bundle identifier, when it has one: a terminated
// application can no longer be looked up by its pid.
inline constexpr const char* kWorkspaceApplicationBundleKey =
    "NSWorkspaceApplicationKey.bundleIdentifier";
// An application came to the front (its pid under `kWorkspaceApplicationKey`).
inline constexpr const char* kWorkspaceDidActivateApplicationNotification =
    "NSWorkspaceDidActivateApplicationNotification";
// An application left the front (its pid under `kWorkspaceApplicationKey`); posted before the
// activation of the one that takes its place.
inline constexpr const char* kWorkspaceDidDeactivateApplicationNotification =
    "NSWorkspaceDidDeactivateApplicationNotification";
// The user moved to another Space.
inline constexpr const char* kWorkspaceActiveSpaceDidChangeNotification =
    "NSWorkspaceActiveSpaceDidChangeNotification";
// Posted on the workspace's center when the user changes an accessibility display option
// (reduce motion, reduce transparency, ...).
inline constexpr const char* kWorkspaceAccessibilityDisplayOptionsDidChangeNotification =
    "NSWorkspaceAccessibilityDisplayOptionsDidChangeNotification";

class Workspace {
public:
    virtual ~Workspace() = default;

    static Workspace& shared();
    static void install(Workspace* workspace);

    virtual std::vector<RunningApplication> runningApplications() const = 0;
    virtual std::optional<RunningApplication> frontmostApplication() const = 0;
    // The application with that process identifier, when it runs (by default found in the whole
    // list; a backend that can look one process up does).
    virtual std::optional<RunningApplication> application(pid_t pid) const;
    std::vector<RunningApplication> runningApplications(const std::string& bundleIdentifier) const;

    // The polite quit request; returns whether it was delivered. It does not wait for the end.
    virtual bool terminate(const RunningApplication& app) = 0;
    virtual bool activate(const RunningApplication& app) = 0;
    // This program gives up the front.
    virtual void deactivateOwnApplication() {}
    // The system's alert sound (silent without a desktop).
    virtual void beep() {}
    // Opens the system's character palette (emoji and symbols); nothing without a desktop.
    virtual void orderFrontCharacterPalette() {}
    // Opens the installed application with that bundle identifier (or brings it to the front when
    // it runs); false when none is installed.
    virtual bool launchApplication(const std::string& bundleIdentifier) = 0;
    virtual bool openURL(const std::string& url) = 0;
    // Opens a file browser window with the files selected.
    virtual void activateFileViewerSelecting(const std::vector<std::filesystem::path>& files) = 0;

    // Opens the file with the application the system has for its kind; false when it cannot
    // (without a desktop, never).
    virtual bool openFile(const std::filesystem::path&) { return false; }
    // The user's accessibility display option "Reduce motion" (off without a desktop).
    virtual bool reduceMotion() const { return false; }

    // Delivery is on the posting thread; the backends post on the main thread.
    virtual NotificationCenter& notificationCenter() = 0;

    // The user's accessibility display option "Reduce transparency" (off without a desktop).
    virtual bool reduceTransparency() const { return false; }

    // Called with the failure's description, or nothing when the URL was opened.
    using OpenCompletion = std::function<void(const std::optional<std::string>& error)>;
    // Opens the URL with the application the system has for it, without waiting; `activates`
    // false leaves that application behind the front one. The completion (may be empty) runs
    // later, on any thread.
    virtual void open(const std::string& url, bool activates, OpenCompletion completion) = 0;
    // The file URL of the installed application with that bundle identifier, or none.
    virtual std::optional<std::string> urlForApplication(
        const std::string& bundleIdentifier) const = 0;
    // Opens the application at that URL, or brings it to the front when it runs; false when no
    // application is there.
    virtual bool openApplication(const std::string& url) = 0;
    // The file browser's icon of what is at that path, 32 points on a side; any thread.
    virtual drawing::Image iconForFile(const std::string& path) const;
    // The same icon where it is to be drawn `pixels` device pixels on a side: where the system
    // keeps an icon in several sizes (an icon theme), the one nearest that. By default the above.
    virtual drawing::Image iconForFileAt(const std::string& path, int pixels) const;
    // The name the file browser shows for what is at that path: its last component, with an
    // extension the user sees (an application reads "Notes.app"); any thread.
    virtual std::string displayName(const std::string& path) const;
    // Whether the application with that process identifier has quit (or never ran).
    virtual bool isTerminated(pid_t pid) const { return !application(pid).has_value(); }

    // Called once, later, on any thread: the application launched (or already running), or
    // none with the failure's description (none when the system gave none).
    using OpenApplicationCompletion = std::function<void(
        const std::optional<RunningApplication>& app, const std::optional<std::string>& error)>;
    // Opens the application at that URL with a configuration (or brings a running one forward
    // when it activates), without waiting; the completion may be empty. Without a desktop it
    // fails.
    virtual void openApplication(const std::string& url, const OpenConfiguration& configuration,
                                 OpenApplicationCompletion completion);
    // Shows the application's windows again after a hidden launch or a hide.
    virtual void unhide(const RunningApplication&) {}
    // Hides the application's windows; false when it cannot.
    virtual bool hide(const RunningApplication&) { return false; }
    // The installed applications as the desktop lists them; none where they are found as
    // application bundles in the application folders.
    virtual std::optional<std::vector<InstalledApplication>> installedApplications() const {
        return std::nullopt;
    }
    // The file URL of the application that opens that URL (a web address: the default browser).
    virtual std::optional<std::string> urlForApplicationToOpen(const std::string&) const {
        return std::nullopt;
    }
    // Whether the desktop names default applications by role (false: it has no such defaults,
    // and the program's own stock apps stand for them).
    virtual bool keepsDefaultApplications() const { return false; }
    // The bundle identifier of the installed application the desktop has for that role; none
    // when it has none installed. Any thread.
    virtual std::optional<std::string> defaultApplication(ApplicationRole) const {
        return std::nullopt;
    }
    // The bundle identifier of the application bundle at that file URL or path (by default, as
    // its information list on disk says).
    virtual std::optional<std::string> bundleIdentifierAt(const std::string& urlOrPath) const;
    // A string of the information list of the bundle at that file URL or path
    // ("CFBundleDisplayName", "CFBundleName", ...); none when it has no such string.
    virtual std::optional<std::string> bundleInfoString(const std::string& urlOrPath,
                                                        const std::string& key) const;
};

}  // namespace platform
