#pragma once

#include <sys/types.h>

#include <atomic>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Platform/appkit/AppKitTypes.h"
#include "Platform/appkit/SystemInfo.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/foundation/ProcessTable.h"
#include "Platform/geometry/Rect.h"
#include "Platform/sim/Journal.h"
#include "Platform/windows/WindowList.h"

namespace platform::sim {

// A display, in global coordinates with the origin at the bottom-left of the primary screen.
struct SimScreen {
    Rect frame;
    Rect visibleFrame;  // the frame less the menu bar
    double scale = 1;
    // The display's number; 0: its place in the list, counted from 1.
    std::uint32_t displayID = 0;
    // The highest refresh rate the display runs at.
    int maximumFramesPerSecond = 120;
    // The height of a camera housing in the top edge; 0 without one.
    double safeAreaTop = 0;
    // The name the system shows for it.
    std::string localizedName{};
    bool operator==(const SimScreen&) const = default;
};

struct RunningApp {
    pid_t pid = 0;
    std::string bundleIdentifier;
    std::string localizedName;
    std::string bundlePath;
    std::string executablePath;
    ActivationPolicy activationPolicy = ActivationPolicy::regular;
    bool hidden = false;
    // Given at launch when 0: later launches start later.
    std::uint64_t startTime = 0;
    bool operator==(const RunningApp&) const = default;
};

// A window an app opens by itself, `after` seconds after it launched or was asked to open
// something; its frame in the window server's coordinates.
struct PlannedWindow {
    double after = 0;
    std::string title;
    Rect frame{200, 150, 900, 600};
};

// How an app answers being opened through the workspace (by bundle identifier).
struct AppPlan {
    // The open's completion comes this long after the request (the launch happens then).
    double answerAfter = 0;
    // The open fails, with this error text (none: without an error).
    bool refuses = false;
    std::optional<std::string> refusal;
    // Windows it opens after launching, and after being asked to open a page or a folder.
    std::vector<PlannedWindow> windowsOnLaunch;
    std::vector<PlannedWindow> windowsOnOpen;
};

// The simulated desktop: screens, running apps and the front app, the machine's other processes,
// and the journal of everything the program did to it. The executable runs on one; each test gets
// a fresh one from the fixture. Main thread only, but for the journal and the running apps (which
// other threads may read, as they may the system's).
class Desktop {
public:
    static constexpr double kMenuBarHeight = 37;
    static constexpr pid_t kFinderPid = 400;

    // The installed desktop. One is installed for the whole run, by the executable or the fixture.
    static Desktop& current();
    static void install(Desktop* desktop);

    // One 1512x982 screen at scale 2, the Finder and one front app (TextEdit).
    static std::unique_ptr<Desktop> makeStandard();

    Desktop();

    const std::vector<SimScreen>& screens() const { return screens_; }
    // The first screen holds the menu bar.
    void addScreen(const SimScreen& screen) { screens_.push_back(screen); }
    // A screen of `size` points at `origin`, its visible frame below the menu bar.
    static SimScreen screen(Point origin, Size size, double scale);

    // Adds a running app; a pid of 0 gets the next free one. Journals the launch.
    RunningApp launch(RunningApp app);
    // Makes the app the front app; false when no such app runs. Journals the activation.
    bool activate(pid_t pid);
    // Removes the app; the Finder comes to the front when the front app quits. Journals it.
    bool terminate(pid_t pid);
    std::vector<RunningApp> runningApps() const;
    // Hides or shows the app's windows; false when no such app runs.
    bool setHidden(pid_t pid, bool hidden);
    std::optional<RunningApp> app(pid_t pid) const;
    std::optional<RunningApp> frontApp() const;

    // Processes that are not apps (daemons, other users' programs), for the process table.
    void addProcess(const ProcessInfo& process);
    bool removeProcess(pid_t pid);
    // Every process: this program's own, the apps (owned by the current user) and the added ones.
    std::vector<ProcessInfo> processes() const;
    // The app or process with `pid` ends and another program takes the same pid, started later.
    void reusePid(pid_t pid, const std::string& executablePath);
    // Signals to `pid` are refused (not permitted), as for a process the user may not signal.
    void refuseSignals(pid_t pid) {
        std::lock_guard lock(appsMutex_);
        signalRefused_.insert(pid);
    }
    bool refusesSignals(pid_t pid) const {
        std::lock_guard lock(appsMutex_);
        return signalRefused_.contains(pid);
    }
    // The process tree: a process of the desktop (an app or an added one) started by `parent`.
    // Every other running process is launchd's child (1); a process that is not there has none.
    // Any thread.
    void setParent(pid_t pid, pid_t parent);
    std::optional<pid_t> parentOf(pid_t pid) const;
    // This program's own process as the process table reports it.
    pid_t ownPid() const { return ownPid_; }
    uid_t userId() const { return userId_; }
    void setOwnProcess(pid_t pid, uid_t user) {
        ownPid_ = pid;
        userId_ = user;
    }
    // This process's start, HOME and XDG_RUNTIME_DIR as the process table reports them (none of
    // them by default).
    void setOwnSession(std::optional<std::uint64_t> start, std::optional<std::string> home,
                       std::optional<std::string> runtimeDir) {
        std::lock_guard lock(appsMutex_);
        ownStart_ = start;
        ownHome_ = std::move(home);
        ownRuntimeDir_ = std::move(runtimeDir);
    }

    // Replaces the screens and posts the screen-parameters change.
    void setScreens(std::vector<SimScreen> screens);
    Point pointer() const { return pointer_; }
    void setPointer(Point location) { pointer_ = location; }

    // The workspace's notifications (launches and terminations are posted by `launch` and
    // `terminate`), delivered on the main thread.
    NotificationCenter& workspaceNotifications() { return workspaceNotifications_; }
    void wake();
    void screensWake();
    void sessionBecomeActive();
    // The user moves to another Space (a new one), or back to a Space by its number (the first
    // is 1).
    void changeSpace();
    void changeSpace(int space);

    // The user's answers to the next alerts and file panels, in order. An alert without a queued
    // answer ends as its last button; a file panel without one is cancelled.
    void queueAlertAnswer(ModalResponse response) { alertAnswers_.push_back(response); }
    void queueFilePanelAnswer(std::optional<std::vector<std::filesystem::path>> files) {
        filePanelAnswers_.push_back(std::move(files));
    }
    std::optional<ModalResponse> takeAlertAnswer();
    // What the user types into the next alerts' accessory text fields, in order.
    void queueAlertText(std::string text) { alertTexts_.push_back(std::move(text)); }
    std::optional<std::string> takeAlertText();
    std::optional<std::vector<std::filesystem::path>> takeFilePanelAnswer();

    // Apps that can be launched, by bundle identifier (their pid is given at launch).
    std::map<std::string, RunningApp> installedApps;
    // How apps answer an open through the workspace, by bundle identifier.
    std::map<std::string, AppPlan> appPlans;
    // The application web addresses open in.
    std::string defaultBrowser = "com.apple.Safari";
    // The default application of each role the desktop names, by role; none (the default): the
    // desktop names none, as the system this desktop stands for.
    std::optional<std::map<ApplicationRole, std::string>> defaultApplications;
    // Makes a window of an app now (the Accessibility backend installs it, as it keeps the
    // window's element); unset, planned windows never appear.
    std::function<void(pid_t, const PlannedWindow&)> windowMaker;
    // The app's planned windows, each after its delay (main queue).
    void openWindowsLater(pid_t pid, const std::vector<PlannedWindow>& windows);
    // A fresh window-server number for a window of another app.
    int takeWindowNumber() { return nextWindowNumber_++; }

    // Other programs' windows, front to back, in the window server's coordinates.
    std::vector<WindowInfo> foreignWindows;
    // A copy of the window list fails.
    std::atomic<bool> windowListUnreadable{false};
    // Changes the entry of a window (by number) in every copy of the list: keys taken out or
    // given odd values, or (reset) an entry that is no dictionary.
    std::map<int, std::function<void(std::optional<WindowListEntry>&)>> windowListEdits;
    // The window-image call is missing, or fails; the pictures taken so far.
    std::atomic<bool> windowImagesMissing{false};
    std::atomic<bool> windowImageFails{false};
    std::atomic<int> windowImagesTaken{0};
    // The pictures of every window within a rectangle taken so far.
    std::atomic<int> windowListImagesTaken{0};
    // How another program's window paints in its pictures, by number; a window without an entry
    // paints its fill alone (a flat picture).
    struct WindowPaint {
        // `document`: a light title bar over the fill, crossed by darker lines of text;
        // `black`: nothing but black.
        enum class Kind { document, black };
        Kind kind = Kind::document;
        // Uptime before which the window has drawn nothing yet (black).
        double drawsFrom = 0;
    };
    std::map<int, WindowPaint> windowPaints;
    // The display-picture call is missing; what every display shows in it.
    std::atomic<bool> displayImagesMissing{false};
    drawing::Color displayFill = drawing::Color::rgb(0.2, 0.4, 0.6);
    // The workspace's icons as an icon theme keeps them, by the path and the pixels asked; unset,
    // every path shows one 64-pixel picture whatever the size. Set before any thread asks.
    std::function<drawing::Image(const std::string& path, int pixels)> iconsAtSize;

    std::optional<std::string> pasteboardText;
    std::optional<std::string> pasteboardURL;
    std::vector<std::string> pasteboardFiles;
    int pasteboardChangeCount = 0;
    // Another app copies: the pasteboard holds only what is given, and its count moves on.
    void copyToPasteboard(std::optional<std::string> text, std::optional<std::string> url = {},
                          std::vector<std::string> files = {}) {
        pasteboardText = std::move(text);
        pasteboardURL = std::move(url);
        pasteboardFiles = std::move(files);
        ++pasteboardChangeCount;
    }

    // The compose-email service exists, and a mail account is set up for it.
    bool mailServiceAvailable = true;
    bool mailAccountConfigured = true;

    // Facts about the system and the user.
    std::string operatingSystemVersion = "Version 26.1 (Build 25B78)";
    OperatingSystemVersion operatingSystemVersionNumbers{26, 1, 0};
    std::string userFullName = "Robin Example";
    std::optional<std::string> hardwareModel = std::string("Mac16,12");
    bool accessibilityTrusted = true;
    // Whether the mouse moves the pointer.
    bool pointerAssociated = true;
    // Whether the arrow cursor shows (false while the pointer is on another device).
    std::atomic<bool> cursorVisible{true};
    // The call that sets the local event-suppression interval after a warp is missing; else the
    // interval it last set.
    bool localSuppressionMissing = false;
    double localSuppressionInterval = 0.25;
    // The accessibility display option "Reduce motion".
    bool reduceMotion = false;
    // A password prompt holds secure event input: key presses are hidden from event taps.
    bool secureInputEnabled = false;
    // Off: a desktop (Wayland's) that lets no program hear a lone modifier's tap, the hyper key
    // or trackpad taps outside its own windows.
    bool loneTapsHeard = true;

    // ---- The pointer as events carry it, and the accessibility display options ----
    // The pointer in global display coordinates (origin at the top left of the first screen).
    Point pointerInDisplaySpace() const;
    // The system cannot create an event, so reading the pointer through a fresh event fails.
    bool eventCreationFails = false;
    // The accessibility display option "Reduce transparency".
    bool reduceTransparency = false;
    // Changes both settings and posts the workspace's display-options notice.
    void setAccessibilityDisplayOptions(bool motion, bool transparency);

    // ---- Opening URLs and apps ----
    // Opening a URL fails with this error (reported to the completion; nothing is opened).
    std::optional<std::string> openURLError;
    // Apps (by bundle identifier) that stay behind when asked to come to the front; a test
    // brings them forward itself with `activate`.
    std::set<std::string> ignoresActivation;

    // ---- Wi-Fi and the appearance, as the system tools report them ----
    // The hardware ports networksetup lists, (port, device) in order.
    std::vector<std::pair<std::string, std::string>> hardwarePorts = {{"Ethernet", "en1"},
                                                                      {"Wi-Fi", "en0"}};
    std::atomic<bool> wifiPower{true};
    // networksetup's power query answers this instead; its power set fails with an error.
    std::optional<std::string> wifiPowerAnswer;
    bool wifiSetFails = false;
    // The system's dark appearance (the window server's theme and System Events agree on it).
    std::atomic<bool> darkMode{false};

    // ---- The system glyph bundle ----
    // Its property lists by file name ("symbol_order.plist"...), each as the JSON text of its
    // value; a file not here is missing, one that does not parse is no property list. Empty by
    // default: no bundle, as on another system.
    std::map<std::string, std::string> glyphBundleFiles;

    // ---- Screen pictures and the backdrop blur ----
    // The user has let this program capture the screen.
    bool screenCaptureAllowed = false;
    // How often the program asked, without a prompt, whether it may capture the screen.
    std::atomic<int> screenCapturePreflights{0};
    // Whether the system's variable blur filter exists (an older system lacks it).
    void setVariableBlurAvailable(bool available);
    // Whether the system builds a visual-effect view's layers a turn after it enters a window.
    void setEffectLayersBuiltLate(bool late);
    // How many main-queue turns after a hosted tree names its toolbar the window gets it (0: at
    // once); none: never.
    void setToolbarBridgedAfter(std::optional<int> turns);

    Journal& journal() { return journal_; }
    const Journal& journal() const { return journal_; }

private:
    std::vector<SimScreen> screens_;
    mutable std::mutex
        appsMutex_;  // guards the apps, the other processes, the front one, the next pid
    std::vector<RunningApp> apps_;
    std::vector<ProcessInfo> processes_;
    std::map<pid_t, pid_t> parents_;  // guarded by appsMutex_
    pid_t frontPid_ = 0;
    pid_t nextPid_ = 1001;
    std::uint64_t nextStart_ = 1;    // guarded by appsMutex_
    std::set<pid_t> signalRefused_;  // guarded by appsMutex_
    std::atomic<int> nextWindowNumber_{9001};
    pid_t ownPid_;
    int spacesMade_ = 1;
    uid_t userId_;
    std::optional<std::uint64_t> ownStart_;     // guarded by appsMutex_
    std::optional<std::string> ownHome_;        // guarded by appsMutex_
    std::optional<std::string> ownRuntimeDir_;  // guarded by appsMutex_
    Point pointer_{756, 491};
    NotificationCenter workspaceNotifications_;
    std::deque<ModalResponse> alertAnswers_;
    std::deque<std::string> alertTexts_;
    std::deque<std::optional<std::vector<std::filesystem::path>>> filePanelAnswers_;
    Journal journal_;
};

}  // namespace platform::sim
