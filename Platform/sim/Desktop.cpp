/*
 * Models a desktop session in memory: apps and other processes, the front app, screens, and queues
 * of prepared user answers. Launching, activating and terminating follow one path: update the
 * tables under appsMutex_, release it, then journal and post to the workspace centre, so observers
 * see the finished state and can query it. The desktop in use is reached through one global atomic
 * pointer, filled on first use when nobody installed one.
 */
#include "Platform/sim/Desktop.h"

#include "Platform/appkit/Screen.h"
#include "Platform/appkit/ViewController.h"
#include "Platform/appkit/Window.h"
#include "Platform/appkit/VisualEffectView.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/drawing/Layer.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/sim/Effects.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>

namespace platform::sim {

namespace {

// Not owned: whoever installs a desktop keeps it alive until another one, or null, replaces it.
std::atomic<Desktop*> installedDesktop{nullptr};

}  // namespace

Desktop& Desktop::current() {
    if (Desktop* desktop = installedDesktop.load()) return *desktop;
    // Nobody installed one: a standard desktop for the rest of the process.
    static Desktop& fallback = *makeStandard().release();
    // Succeeds only while the pointer is still null, so a desktop that another thread installed in
    // the meantime is kept and returned below. The fallback was released from its unique_ptr and
    // is never destroyed.
    Desktop* expected = nullptr;
    installedDesktop.compare_exchange_strong(expected, &fallback);
    return *installedDesktop.load();
}

void Desktop::install(Desktop* desktop) {
    installedDesktop.store(desktop);
}

// The active space is held by Window, so a fresh desktop puts it back to 1 to match spacesMade_.
Desktop::Desktop() : ownPid_(::getpid()), userId_(::getuid()) { Window::setActiveSpace(1); }

SimScreen Desktop::screen(Point origin, Size size, double scale) {
    SimScreen s;
    s.frame = Rect(origin, size);
    // The y axis points up, so shortening the height alone cuts the menu bar off the top: 982
    // leaves 945.
    s.visibleFrame = Rect(origin, Size(size.width, size.height - kMenuBarHeight));
    s.scale = scale;
    return s;
}

std::unique_ptr<Desktop> Desktop::makeStandard() {
    auto desktop = std::make_unique<Desktop>();
    desktop->addScreen(screen({0, 0}, {1512, 982}, 2));
    // Rows go straight into apps_ rather than through launch, so nothing is journaled or posted
    // and their start times stay 0. TextEdit takes pid 1001.
    desktop->apps_.push_back({kFinderPid, "com.apple.finder", "Finder",
                              "/System/Library/CoreServices/Finder.app",
                              "/System/Library/CoreServices/Finder.app/Contents/MacOS/Finder"});
    desktop->apps_.push_back({desktop->nextPid_++, "com.apple.TextEdit", "TextEdit",
                              "/System/Applications/TextEdit.app",
                              "/System/Applications/TextEdit.app/Contents/MacOS/TextEdit"});
    desktop->frontPid_ = desktop->apps_.back().pid;
    return desktop;
}

RunningApp Desktop::launch(RunningApp app) {
    {
        // The scope ends before the post: an observer calling app() would otherwise lock a mutex
        // its own thread holds.
        std::lock_guard lock(appsMutex_);
        if (app.pid == 0) app.pid = nextPid_++;
        // Keeps the counter past a pid the caller chose: 1500 makes the next free one 1501, while
        // 400 leaves it alone.
        nextPid_ = std::max(nextPid_, app.pid + 1);
        if (app.startTime == 0) app.startTime = nextStart_++;
        apps_.push_back(app);
    }
    journal_.record(AppLaunched{app.pid, app.bundleIdentifier});
    UserInfo launched{{kWorkspaceApplicationKey, std::int64_t{app.pid}}};
    if (!app.bundleIdentifier.empty())
        launched.emplace(kWorkspaceApplicationBundleKey, app.bundleIdentifier);
    workspaceNotifications_.post(kWorkspaceDidLaunchApplicationNotification, launched);
    return app;
}

bool Desktop::activate(pid_t pid) {
    auto found = app(pid);
    if (!found) return false;
    bool changed = false;
    pid_t previous = 0;
    {
        std::lock_guard lock(appsMutex_);
        changed = frontPid_ != pid;
        previous = frontPid_;
        frontPid_ = pid;
    }
    // Activating the app already in front is journaled but posts nothing; a previous pid of 0
    // means there is no app to deactivate.
    journal_.record(AppActivated{pid, found->bundleIdentifier});
    if (changed && previous)
        workspaceNotifications_.post(kWorkspaceDidDeactivateApplicationNotification,
                                     {{kWorkspaceApplicationKey, std::int64_t{previous}}});
    if (changed)
        workspaceNotifications_.post(kWorkspaceDidActivateApplicationNotification,
                                     {{kWorkspaceApplicationKey, std::int64_t{pid}}});
    return true;
}

bool Desktop::setHidden(pid_t pid, bool hidden) {
    std::lock_guard lock(appsMutex_);
    for (auto& a : apps_)
        if (a.pid == pid) {
            a.hidden = hidden;
            return true;
        }
    return false;
}

void Desktop::openWindowsLater(pid_t pid, const std::vector<PlannedWindow>& windows) {
    for (const PlannedWindow& window : windows)
        MainQueue::asyncAfter(window.after, [this, pid, window] {
            // Checked when the delay is over, so an app that quit meanwhile opens nothing. The
            // window is a copy because the caller's vector may be gone; the desktop is held by
            // pointer and must still exist.
            if (windowMaker && app(pid)) windowMaker(pid, window);
        });
}

void Desktop::changeSpace() {
    // The first move goes to Space 2. Returning to 1 by number leaves the count alone, so the next
    // new Space is 3.
    changeSpace(++spacesMade_);
}

void Desktop::changeSpace(int space) {
    Window::setActiveSpace(space);
    workspaceNotifications_.post(kWorkspaceActiveSpaceDidChangeNotification);
}

bool Desktop::terminate(pid_t pid) {
    std::string bundleIdentifier;
    {
        std::lock_guard lock(appsMutex_);
        auto it =
            std::find_if(apps_.begin(), apps_.end(), [&](const auto& a) { return a.pid == pid; });
        if (it == apps_.end()) return false;
        bundleIdentifier = it->bundleIdentifier;
        apps_.erase(it);
        // The row is already erased, so when the Finder itself quits in front the search misses it
        // and the front pid becomes 0.
        if (frontPid_ == pid) {
            bool finder = std::any_of(apps_.begin(), apps_.end(),
                                      [](const auto& a) { return a.pid == kFinderPid; });
            frontPid_ = finder ? kFinderPid : 0;
        }
    }
    journal_.record(AppTerminated{pid, bundleIdentifier});
    UserInfo terminated{{kWorkspaceApplicationKey, std::int64_t{pid}}};
    if (!bundleIdentifier.empty())
        terminated.emplace(kWorkspaceApplicationBundleKey, bundleIdentifier);
    workspaceNotifications_.post(kWorkspaceDidTerminateApplicationNotification, terminated);
    return true;
}

std::optional<RunningApp> Desktop::app(pid_t pid) const {
    std::lock_guard lock(appsMutex_);
    for (const auto& a : apps_)
        if (a.pid == pid) return a;
    return std::nullopt;
}

std::optional<RunningApp> Desktop::frontApp() const {
    pid_t front;
    {
        std::lock_guard lock(appsMutex_);
        front = frontPid_;
    }
    // app() locks the mutex itself, so the scope above must have ended. The result is empty when
    // the front pid names no running app.
    return app(front);
}

std::vector<RunningApp> Desktop::runningApps() const {
    std::lock_guard lock(appsMutex_);
    return apps_;
}

void Desktop::addProcess(const ProcessInfo& process) {
    std::lock_guard lock(appsMutex_);
    processes_.push_back(process);
    // Apps draw from the same counter, so the start times it gives order both kinds together; one
    // supplied by the caller is kept.
    if (!processes_.back().startTime) processes_.back().startTime = nextStart_++;
    nextPid_ = std::max(nextPid_, process.pid + 1);
}

bool Desktop::removeProcess(pid_t pid) {
    std::lock_guard lock(appsMutex_);
    return std::erase_if(processes_, [&](const auto& p) { return p.pid == pid; }) > 0;
}

std::vector<ProcessInfo> Desktop::processes() const {
    std::vector<ProcessInfo> all;
    std::lock_guard lock(appsMutex_);
    all.push_back({ownPid_, Bundle::main().executablePath().string(), false, userId_, ownStart_,
                   ownHome_, ownRuntimeDir_});
    for (const auto& a : apps_)
        all.push_back({a.pid, a.executablePath, false, userId_, a.startTime});
    all.insert(all.end(), processes_.begin(), processes_.end());
    return all;
}

void Desktop::reusePid(pid_t pid, const std::string& executablePath) {
    std::lock_guard lock(appsMutex_);
    std::erase_if(apps_, [&](const auto& a) { return a.pid == pid; });
    std::erase_if(processes_, [&](const auto& p) { return p.pid == pid; });
    // The fresh start time tells the new program apart from the old holder of the pid. It is a
    // plain process, so app(pid) finds nothing afterwards.
    processes_.push_back({pid, executablePath, false, userId_, nextStart_++});
}

void Desktop::setParent(pid_t pid, pid_t parent) {
    std::lock_guard lock(appsMutex_);
    parents_[pid] = parent;
}

std::optional<pid_t> Desktop::parentOf(pid_t pid) const {
    std::lock_guard lock(appsMutex_);
    const auto same = [pid](const auto& p) { return p.pid == pid; };
    const bool exists = pid == ownPid_ || std::any_of(apps_.begin(), apps_.end(), same) ||
                        std::any_of(processes_.begin(), processes_.end(), same);
    // Tested first because parents_ keeps its entries when a process ends, and an old one must not
    // answer for a pid that is gone.
    if (!exists) return std::nullopt;
    auto it = parents_.find(pid);
    return it == parents_.end() ? 1 : it->second;
}

void Desktop::setScreens(std::vector<SimScreen> screens) {
    screens_ = std::move(screens);
    NotificationCenter::default_().post(kApplicationDidChangeScreenParametersNotification);
}

void Desktop::wake() {
    workspaceNotifications_.post(kWorkspaceDidWakeNotification);
}
void Desktop::screensWake() {
    workspaceNotifications_.post(kWorkspaceScreensDidWakeNotification);
}
void Desktop::sessionBecomeActive() {
    workspaceNotifications_.post(kWorkspaceSessionDidBecomeActiveNotification);
}

Point Desktop::pointerInDisplaySpace() const {
    // Flips y about the top of the first screen: with a top of 982, a pointer at y 900 gives 82.
    const double top = screens_.empty() ? 0 : screens_.front().frame.maxY();
    return {pointer_.x, top - pointer_.y};
}

void Desktop::setVariableBlurAvailable(bool available) {
    drawing::setFilterTypeAvailable("variableBlur", available);
}

void Desktop::setEffectLayersBuiltLate(bool late) {
    VisualEffectView::setBuildsLate(late);
}

void Desktop::setToolbarBridgedAfter(std::optional<int> turns) {
    SceneBridging::setToolbarTurns(turns);
}

void Desktop::setAccessibilityDisplayOptions(bool motion, bool transparency) {
    reduceMotion = motion;
    reduceTransparency = transparency;
    workspaceNotifications_.post(kWorkspaceAccessibilityDisplayOptionsDidChangeNotification);
}

std::optional<ModalResponse> Desktop::takeAlertAnswer() {
    if (alertAnswers_.empty()) return std::nullopt;
    ModalResponse answer = alertAnswers_.front();
    alertAnswers_.pop_front();
    return answer;
}

std::optional<std::string> Desktop::takeAlertText() {
    if (alertTexts_.empty()) return std::nullopt;
    std::string text = std::move(alertTexts_.front());
    alertTexts_.pop_front();
    return text;
}

std::optional<std::vector<std::filesystem::path>> Desktop::takeFilePanelAnswer() {
    // Callers see two cases alike as an empty result: nothing queued, or a queued cancellation,
    // which is used up here.
    if (filePanelAnswers_.empty()) return std::nullopt;
    auto answer = std::move(filePanelAnswers_.front());
    filePanelAnswers_.pop_front();
    return answer;
}

}  // namespace platform::sim
