/*
 * Gives the keyboard back to this Mac when the menu opens while the Universal Control agent is the
 * frontmost application. menuOpened notes the agent's process record, picks another app and asks
 * WindowManager to activate it; the completion passed along kills the agent and then calls
 * holdRingFocus. From there an observer makes the ring key again when it loses the key, until a
 * timer removes that observer. The pending callbacks hold the ring weakly, so they do not keep a
 * closed window alive.
 */
#include "Kestramond/triggers/KeyboardHandBack.h"

#include <cerrno>
#include <csignal>
#include <vector>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/windows/WindowManager.h"
#include "KestramondCore/input/ModifierTap.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/Window.h"
#include "Platform/appkit/WindowKeyNotices.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/foundation/ProcessTable.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/windows/WindowList.h"

namespace kestramond {

namespace {

// Ends the agent noted at the open, and only that process: a pid given since to another program
// (another executable, or a later start) gets nothing, and reads as gone.
void handBackForceQuit(const platform::ProcessInfo& agent, const std::string& reason) {
    auto& table = platform::ProcessTable::shared();
    const std::optional<platform::ProcessInfo> now = table.info(agent.pid);
    bool sent = false;
    // Preset to "no such process", so an agent that has exited or whose pid was reused is logged
    // as a failure with that code although no signal was sent.
    int error = ESRCH;
    if (now && now->executablePath == agent.executablePath && now->startTime == agent.startTime) {
        // Cleared first so a failed send does not log a code left by an earlier call, and copied
        // right after it, before the logging can change errno.
        errno = 0;
        sent = table.sendSignal(agent.pid, SIGKILL);
        error = errno;
    }
    DebugLog::write("[HANDBACK] menu opened while Universal Control held the keyboard → " + reason +
                    ", then its agent force-quit: " +
                    (sent ? std::string("ok") : "failed (" + std::to_string(error) + ")"));
}

// Does nothing when the ring is gone, the menu has closed or the ring is already key, so repeated
// calls do no harm and a log line means the focus was really requested again.
void handBackRetake(const std::weak_ptr<platform::Window>& weakRing,
                    const std::function<bool()>& menuIsOpen, const std::string& why) {
    auto ring = weakRing.lock();
    if (!ring || !menuIsOpen()) return;
    if (platform::Application::shared().keyWindow() == ring.get()) return;
    ring->makeKeyWindow();
    DebugLog::write("[HANDBACK] the ring takes the focus back (" + why + ")");
}

// Keeps the order of the on-screen list. A window whose owner the workspace does not know is still
// listed, with its bundle id and regularApp left at their defaults.
std::vector<ModifierTap::ScreenWindow> handBackScreenWindows() {
    auto& workspace = platform::Workspace::shared();
    std::vector<ModifierTap::ScreenWindow> windows;
    for (const auto& info : platform::WindowList::onScreen()) {
        ModifierTap::ScreenWindow window;
        window.pid = info.ownerPid;
        window.layer = info.layer;
        if (auto app = workspace.application(info.ownerPid)) {
            window.bundleId = app->bundleIdentifier;
            window.regularApp = app->activationPolicy == platform::ActivationPolicy::regular;
        }
        windows.push_back(window);
    }
    return windows;
}

}  // namespace

void KeyboardHandBack::menuOpened(std::weak_ptr<platform::Window> ring,
                                  std::function<bool()> menuIsOpen) {
    auto& workspace = platform::Workspace::shared();
    const auto front = workspace.frontmostApplication();
    if (!front || front->bundleIdentifier.value_or("") != ModifierTap::universalControlBundle)
        return;
    // Who the agent is now: its pid alone could name another program by the time it is ended.
    const pid_t agentPid = front->processIdentifier;
    // If the lookup finds nothing, the record keeps just the pid, and handBackForceQuit compares
    // the default path and start time with the live process.
    platform::ProcessInfo agent;
    agent.pid = agentPid;
    if (auto noted = platform::ProcessTable::shared().info(agentPid)) agent = *noted;
    const auto ourPid = platform::ProcessTable::shared().currentProcessId();
    pid_t targetPid = 0;
    std::string targetBundle;
    // The choice falls in order: an heir among the windows on screen, then the first running
    // Finder, and with neither the agent is ended at once, without any activation or focus hold.
    if (auto heir = ModifierTap::focusHeir(handBackScreenWindows(), ourPid)) {
        targetPid = heir->pid;
        targetBundle = heir->bundleId.value_or(kFallbackBundle);
    } else if (auto finders = workspace.runningApplications(kFallbackBundle); !finders.empty()) {
        targetPid = finders.front().processIdentifier;
        targetBundle = kFallbackBundle;
    } else {
        handBackForceQuit(agent, "no app to hand the focus to");
        return;
    }
    std::string name = targetBundle;
    if (auto app = workspace.application(targetPid); app && app->localizedName)
        name = *app->localizedName;
    // The kill sits in the completion, so the other app is asked to the front before the agent is
    // ended. The agent record and the name are captured by value because the callback may outlive
    // this call.
    WindowManager::activate(
        targetPid, targetBundle, "keyboard hand-back", kActivateCap,
        [agent, name, ring = std::move(ring), menuIsOpen = std::move(menuIsOpen)] {
            handBackForceQuit(agent, "the focus went to '" + name + "' on this desktop");
            if (!ring.expired()) holdRingFocus(ring, menuIsOpen);
        });
}

void KeyboardHandBack::holdRingFocus(std::weak_ptr<platform::Window> ring,
                                     std::function<bool()> menuIsOpen) {
    handBackRetake(ring, menuIsOpen, "after the hand-off");
    auto locked = ring.lock();
    if (!locked) return;
    // The observer matches on the window number and so needs no strong reference; a notice without
    // a number reads as 0.
    const std::int64_t number = locked->windowNumber();
    auto& center = platform::NotificationCenter::default_();
    const auto token = center.addObserver(
        platform::kWindowDidResignKeyNotification,
        [ring, menuIsOpen, number](const platform::Notification& note) {
            if (note.value<std::int64_t>("window").value_or(0) != number) return;
            // The retake is queued instead of run inside the resign notice, so its key window
            // check sees the state after the current change has finished.
            platform::MainQueue::async(
                [ring, menuIsOpen] { handBackRetake(ring, menuIsOpen, "the heir took it"); });
        },
        platform::NotificationCenter::Delivery::mainQueue);
    // The observer goes when the time is up, whether or not the ring lost the key. Each call has
    // its own token, so overlapping holds end separately.
    platform::MainQueue::asyncAfter(
        kHoldSeconds, [token] { platform::NotificationCenter::default_().removeObserver(token); });
}

}  // namespace kestramond
