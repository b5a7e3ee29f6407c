/*
 * Brings an app, or one particular window of it, to the front and reports when that is done.
 * Blocking Accessibility calls run on one serial queue, while activation state, workspace lookups
 * and completions belong to the main thread, so each operation hops between the two. Activation
 * asks through Accessibility first, waits for the workspace's notification and falls back to other
 * routes when refused or late. Focusing wraps activation between two raises and then logs which
 * window really ended up focused. A separate route goes through private window server calls.
 */
#include "Kestramond/windows/WindowManager.h"

#include <memory>

#include "Kestramond/log/DebugLog.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/windows/WindowServerPrivate.h"

namespace kestramond {

namespace {

// One `activate` call: touched on the main thread only.
struct WindowManagerActivation {
    pid_t pid = 0;
    std::string bundleId;
    std::string why;
    // In seconds: the wait before the fallback when Accessibility accepted the request, and the
    // wait after a fallback before giving up.
    double cap = 0;
    std::function<void()> done;
    bool finished = false;
    std::optional<platform::NotificationCenter::Token> observer;

    // The notification and the timers may all arrive here, and the flag lets only the first
    // through, so the completion runs once. The observer's closure holds this object through a
    // shared pointer, so it is removed to let the object go.
    void finish() {
        if (finished) return;
        finished = true;
        if (observer) {
            platform::Workspace::shared().notificationCenter().removeObserver(*observer);
            observer.reset();
        }
        if (done) done();
    }

    // Tries another way to bring the app forward but does not finish the call; the notification or
    // a timer still does that. The bundle's URL cannot say which of several instances is meant, so
    // it is used only with at most one running, and otherwise the process id decides.
    void fallback(const std::string& reason) {
        auto& workspace = platform::Workspace::shared();
        auto instances = workspace.runningApplications(bundleId).size();
        auto url = workspace.urlForApplication(bundleId);
        std::string route;
        if (instances <= 1 && url) {
            workspace.openApplication(*url);
            route = "LaunchServices (one instance)";
        } else {
            if (auto app = workspace.application(pid)) workspace.activate(*app);
            route = instances <= 1 ? "activate() on the pid (no URL for the bundle)"
                                   : "activate() on the pid (" + std::to_string(instances) +
                                         " instances — never the bundle's URL)";
        }
        DebugLog::write([&] {
            return "[WINPICK] activate (" + why + ") pid " + std::to_string(pid) + " — " + reason +
                   " → " + route;
        });
    }
};

bool windowManagerFrontmostIs(pid_t pid) {
    auto front = platform::Workspace::shared().frontmostApplication();
    return front && front->processIdentifier == pid;
}

const char* windowManagerBool(bool value) {
    return value ? "true" : "false";
}

// Main, focused and raised: what makes a window the one in front of its app.
void windowManagerRaise(const platform::AxElement& window) {
    // The three requests are independent and their results are ignored, so an app that refuses one
    // can still honour the others.
    window.setAttribute(platform::kAxMainAttribute, true);
    window.setAttribute("AXFocused", true);
    window.performAction(platform::kAxRaiseAction);
}

}  // namespace

// A single serial queue keeps Accessibility work in the order it was submitted. It is never
// destroyed, so late work at exit still finds it.
platform::SerialQueue& WindowManager::axQueue() {
    static auto& queue = *new platform::SerialQueue(kAxQueueLabel);
    return queue;
}

// Call on the main thread. If the process is gone or already frontmost, the completion runs before
// this returns; otherwise it runs later. It carries no result, so a caller that needs to know must
// check the frontmost app itself.
void WindowManager::activate(pid_t pid, const std::string& bundleId, const std::string& why,
                             double cap, std::function<void()> done) {
    auto& workspace = platform::Workspace::shared();
    if (!workspace.application(pid)) {
        DebugLog::write([&] {
            return "[WINPICK] activate (" + why + ") — pid " + std::to_string(pid) + " is gone";
        });
        if (done) done();
        return;
    }
    if (windowManagerFrontmostIs(pid)) {
        if (done) done();
        return;
    }
    // Shared by the observer, the queued request and the timers, so it lives as long as one of
    // them may still need it.
    auto call = std::make_shared<WindowManagerActivation>();
    *call = {pid, bundleId, why, cap, std::move(done), false, std::nullopt};
    // Registered before the request is sent, so an activation that follows at once is not missed.
    // Notifications about other processes are ignored.
    call->observer = workspace.notificationCenter().addObserver(
        platform::kWorkspaceDidActivateApplicationNotification,
        [call](const platform::Notification& note) {
            auto it = note.userInfo.find(platform::kWorkspaceApplicationKey);
            if (it == note.userInfo.end()) return;
            auto* activated = std::get_if<std::int64_t>(&it->second);
            if (activated && *activated == call->pid) call->finish();
        },
        platform::NotificationCenter::Delivery::mainQueue);
    axAsync([call, pid] {
        auto app = platform::AxElement::application(pid);
        app.setMessagingTimeout(kAxTimeout);
        auto code = static_cast<int>(app.setAttribute("AXFrontmost", true));
        platform::MainQueue::async([call, code] {
            // The notification may have arrived while the queue was working, and then nothing more
            // is needed.
            if (call->finished) return;
            if (code != 0) call->fallback("AX frontmost refused (" + std::to_string(code) + ")");
            // With a cap of 0.5, a refused request falls back at once and finishes after 0.5 s. An
            // accepted one waits 0.5 s for the notification, then falls back and finishes at 1.0
            // s. The notification ends either course early.
            platform::MainQueue::asyncAfter(call->cap, [call, code] {
                if (call->finished) return;
                if (code != 0) {
                    call->finish();
                    return;
                }
                call->fallback("AX frontmost set, pid not active after " +
                               std::to_string(static_cast<int>(call->cap * 1000)) + " ms");
                platform::MainQueue::asyncAfter(call->cap, [call] { call->finish(); });
            });
        });
    });
}

// Raises the window on the queue, activates its app from the main thread, raises it again on the
// queue and reports back on the main thread. Each step starts from the previous one's completion,
// which keeps the order fixed across both threads.
void WindowManager::focus(const platform::AxElement& window, pid_t pid, const std::string& bundleId,
                          const std::string& why, std::function<void()> done) {
    struct Focus {
        double start = 0;
        bool wasFront = false;
        bool spaceChanged = false;
        std::string wantedTitle;
        bool unminimised = false;
        std::optional<platform::NotificationCenter::Token> spaceObserver;
        std::optional<pid_t> frontPid;
        std::optional<std::string> focusedTitle;
    };
    auto state = std::make_shared<Focus>();
    state->start = platform::Clock::shared().uptime();
    state->wasFront = windowManagerFrontmostIs(pid);
    // Observing starts before the first raise, so a Space switch caused by it is recorded too.
    state->spaceObserver = platform::Workspace::shared().notificationCenter().addObserver(
        platform::kWorkspaceActiveSpaceDidChangeNotification,
        [state](const platform::Notification&) { state->spaceChanged = true; },
        platform::NotificationCenter::Delivery::mainQueue);
    // The window's title and minimised flag are read on the queue; the main thread reads them
    // only after the queue hands back.
    axAsync([=, done = std::move(done)]() mutable {
        window.setMessagingTimeout(kAxTimeout);
        std::string wanted = window.copyAttribute("AXTitle").as<std::string>().value_or("");
        bool unminimised = false;
        // The flag is cleared before raising, because a minimised window is not on screen to be
        // brought forward.
        if (window.copyAttribute("AXMinimized").as<bool>().value_or(false)) {
            window.setAttribute("AXMinimized", false);
            unminimised = true;
        }
        windowManagerRaise(window);
        platform::MainQueue::async([=, done = std::move(done)]() mutable {
            state->wantedTitle = wanted;
            state->unminimised = unminimised;
            // Activation completes even when the app never comes forward, so the second raise and
            // the log line follow regardless.
            activate(pid, bundleId, why, kFocusActivateCap, [=, done = std::move(done)]() mutable {
                auto front = platform::Workspace::shared().frontmostApplication();
                if (front) state->frontPid = front->processIdentifier;
                axAsync([=, done = std::move(done)]() mutable {
                    window.setMessagingTimeout(kAxTimeout);
                    // Activating the app can bring a different window of it to the front, so the
                    // wanted one is raised once more before the result is read.
                    windowManagerRaise(window);
                    auto title = focusedWindowTitle(state->frontPid);
                    platform::MainQueue::async([=, done = std::move(done)] {
                        if (state->spaceObserver) {
                            platform::Workspace::shared().notificationCenter().removeObserver(
                                *state->spaceObserver);
                            state->spaceObserver.reset();
                        }
                        auto ms = static_cast<long>(
                            (platform::Clock::shared().uptime() - state->start) * 1000);
                        // Titles are compared, not windows, so two windows with the same title
                        // count as the same. A focused window whose title cannot be read is logged
                        // as none focused.
                        std::string verdict = !title                         ? "none focused"
                                              : *title == state->wantedTitle ? "same"
                                                                             : "OTHER";
                        DebugLog::write([&] {
                            return "[WINPICK] raise (" + why + ") wantTitled=" +
                                   windowManagerBool(!state->wantedTitle.empty()) +
                                   " focused=" + verdict + " after=" + std::to_string(ms) +
                                   "ms unmin=" + windowManagerBool(state->unminimised) +
                                   " space=" + windowManagerBool(state->spaceChanged) +
                                   " front=" + windowManagerBool(state->wasFront) +
                                   " pid=" + std::to_string(pid) + " frontPid=" +
                                   (state->frontPid ? std::to_string(*state->frontPid) : "-");
                        });
                        if (done) done();
                    });
                });
            });
        });
    });
}

// Returns true only if the front request reported status 0. A missing function, an unresolved
// process or a failed lookup gives false, so the caller can choose another way.
bool WindowManager::frontWindow(pid_t pid, std::uint32_t windowID) {
    auto& server = platform::WindowServerPrivate::shared();
    if (!server.hasPostEventRecord()) return false;
    platform::ProcessSerialNumber psn;
    auto status = server.processForPid(pid, psn);
    if (!status || *status != 0) return false;
    auto front =
        server.setFrontProcess(psn, windowID, platform::WindowServerPrivate::kFrontOptions);
    if (!front) return false;
    // Posted even when the request above returned a nonzero status; only a request that could not
    // be made skips it. The outcome of posting does not affect the result.
    server.postEventRecord(psn, platform::WindowServerPrivate::windowActivationRecord(windowID));
    return *front == 0;
}

// Makes blocking Accessibility calls, so it belongs on the queue. No process, no focused window
// and no readable title all give the same empty answer.
std::optional<std::string> WindowManager::focusedWindowTitle(std::optional<pid_t> pid) {
    if (!pid) return std::nullopt;
    auto app = platform::AxElement::application(*pid);
    app.setMessagingTimeout(kAxTimeout);
    auto window = app.copyAttribute("AXFocusedWindow").as<platform::AxElement>();
    if (!window) return std::nullopt;
    return window->copyAttribute("AXTitle").as<std::string>();
}

}  // namespace kestramond
