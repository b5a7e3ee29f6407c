// Bringing a pill's app forward before its action: launching or focusing it, waiting until it is
// really frontmost before its keys go out (raising the window under the fire's point first), and
// App Exposé through the app's Dock item.

#include <cmath>
#include <cstdio>

#include "Kestramond/actions/KeySender.h"
#include "Kestramond/config/AppName.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/overlays/GrainView.h"
#include "Kestramond/session/FiringHelpers.h"
#include "Kestramond/session/PillDispatch.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/windows/LayoutRunner.h"
#include "Kestramond/windows/WindowManager.h"
#include "KestramondCore/input/KeyCodeMap.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/Screen.h"
#include "Platform/appkit/Window.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/Text.h"
#include "Platform/input/Pointer.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/GlobalQueue.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace {

constexpr double kNotInstalledToastHold = 2.2;
constexpr double kNotFrontToastHold = 2.6;
// This pause comes before the keys whether or not a window was raised, because `raise` schedules
// `send` through it in both cases.
constexpr double kSendAfterRaise = 0.06;
// Counted from the moment the keys are ready to go, not from the fire, so a slow activation
// doesn't use up the time allowed for releasing modifiers.
constexpr double kModifierDeadline = 1.0;
// Limits a single accessibility message, not the whole raise, which sends several. That is why the
// raise is kept off the main thread.
constexpr double kRaiseTimeout = 0.25;
// The probe runs on the main queue just before the keys go out, so an app that doesn't answer
// holds up both for this long per message.
constexpr double kProbeTimeout = 0.2;
constexpr double kDockTimeout = 0.25;
constexpr int kMaxWalk = 25;  // the hit element and up to 24 ancestors
constexpr std::size_t kProbeTitleLength = 40;

// Several processes can share a bundle id; the first one the workspace lists is used. An empty
// result means the app isn't running, which callers use to choose between focusing and launching.
std::optional<platform::RunningApplication> firstRunning(const std::string& bundleId) {
    auto apps = platform::Workspace::shared().runningApplications(bundleId);
    if (apps.empty()) return std::nullopt;
    return apps.front();
}

// The last non-empty piece of a bundle id split at "."; the whole id when it has none.
std::string lastPiece(const std::string& bundleId) {
    // For "com.apple.dock" the pieces are cut at 0-3, 4-9 and 10-14, each overwriting the last,
    // which leaves "dock". An empty piece never overwrites, so "a.b." still gives "b".
    std::string last;
    std::size_t start = 0;
    while (start <= bundleId.size()) {
        std::size_t end = bundleId.find('.', start);
        if (end == std::string::npos) end = bundleId.size();
        if (end > start) last = bundleId.substr(start, end - start);
        start = end + 1;
    }
    return last.empty() ? bundleId : last;
}

// "?" stands for an attribute that couldn't be read or isn't text, so a log line can still be
// built.
std::string axText(const platform::AxElement& element, const char* attribute) {
    return element.copyAttribute(attribute).as<std::string>().value_or("?");
}

// One activation wait of `sendHotkeyAfterActivation`, copied into each timer.
struct HotkeyWait {
    std::string bundleId;
    std::string hotkeyString;
    ParsedHotkey hotkey;
    // Empty when no particular window is meant; `raise` then leaves the app's window order alone.
    std::optional<platform::Point> windowPoint;
    // Uptime when the hotkey was requested, before the first attempt is queued. Every copy carries
    // the same value, so polling again never extends the limit.
    double startedAt = 0;

    // Looks once at the frontmost app and then sends, polls again or gives up. Each timer owns a
    // copy of the wait, so nothing has to stay alive between polls and two waits can overlap
    // without sharing state.
    void attempt() const {
        auto front = fire::frontBundleId();
        double waited = platform::Clock::shared().uptime() - startedAt;
        auto verdict = TargetedKey::verdict(front, bundleId, waited + fire::kTimeSlack);
        if (verdict == TargetedKey::Verdict::send) {
            // Raising a window waits for replies from another process, so it leaves the main
            // thread here. `raise` comes back to the main queue for the keys.
            platform::GlobalQueue::async(platform::QualityOfService::userInteractive,
                                         [wait = *this] { wait.raise(); });
            return;
        }
        if (verdict == TargetedKey::Verdict::wait) {
            platform::MainQueue::asyncAfter(TargetedKey::poll, [wait = *this] { wait.attempt(); });
            return;
        }
        DebugLog::write([&] {
            return "[appHotkey] REFUSED — " + bundleId +
                   " did not come forward in 1.5s (front=" + front.value_or("?") + "); '" +
                   hotkeyString + "' was NOT sent";
        });
        // Reached only when the verdict is neither send nor wait. The keys are dropped, because
        // sending them now would type them into whichever app happens to be in front.
        FiredToast::showInfo(
            AppName::display(bundleId) + " didn't come to the front — nothing was sent",
            kNotFrontToastHold, false);
    }

    // Off the main thread: the window under the point comes up, then the keys go.
    void raise() const {
        // Stays empty when there is no point or when no window could be raised. The keys go out
        // either way, since the app itself has already come forward.
        std::optional<platform::AxElement> raised;
        if (windowPoint) raised = PillDispatch::raiseWindow(*windowPoint, bundleId);
        platform::MainQueue::asyncAfter(kSendAfterRaise,
                                        [wait = *this, raised] { wait.send(raised); });
    }

    // Runs on the main queue. `raised` serves only the log line here, which records where the
    // focus was just before the keys went; it doesn't decide whether they are sent.
    void send(const std::optional<platform::AxElement>& raised) const {
        DebugLog::write(
            [&] { return "[appHotkey] probe " + PillDispatch::keyFocusProbe(bundleId, raised); });
        KeySender::sendWhenModifiersClear(
            hotkey, platform::Clock::shared().uptime() + kModifierDeadline, false);
        DebugLog::write([&] {
            return "[appHotkey] sent after activation settled: bundleId=" + bundleId +
                   ", keyCode=" + std::to_string(hotkey.keyCode);
        });
    }
};

}  // namespace

// Returns before the app is in front, so a caller with keys or text to deliver must wait or delay
// afterwards. A running app is brought forward; a closed one is launched, hidden first when there
// are several displays, so that it can appear on the display under the pointer.
void PillDispatch::launchOrFocus(const std::string& bundleId) {
    auto& workspace = platform::Workspace::shared();
    if (auto running = firstRunning(bundleId)) {
        // The app's URL is preferred even while it runs; plain activation is for a running app
        // that the workspace can't locate on disk.
        if (auto url = workspace.urlForApplication(bundleId))
            workspace.openApplication(*url);
        else
            workspace.activate(*running);
        return;
    }
    auto url = workspace.urlForApplication(bundleId);
    if (!url) {
        FiredToast::showInfo(lastPiece(bundleId) + " isn't installed on this Mac",
                             kNotInstalledToastHold, false);
        DebugLog::write(
            [&] { return "[EXECUTE] launch refused — " + bundleId + " not installed"; });
        return;
    }
    // Without a ring session there is no pointer to ask, and the launch falls through to the plain
    // open at the end.
    if (auto* controller = RingSession::shared()) {
        platform::Point pointer = controller->ringPointer().freshCursorNS();
        auto screens = platform::Screen::screens();
        // With a single display there is nothing to choose, so the hidden launch is skipped.
        if (screens.size() >= 2) {
            for (const auto& screen : screens) {
                // The pointer and the frames must be in the same coordinate space for this test.
                // If no frame contains the pointer, the loop runs out and the app opens normally.
                if (!screen.frame.contains(pointer)) continue;
                DebugLog::write([&] {
                    return "[LAUNCH] " + bundleId +
                           " was closed — launching it hidden, to show it on the pill's display";
                });
                LayoutRunner::openHidden(bundleId, *url, screen);
                return;
            }
        }
    }
    workspace.openApplication(*url);
}

// Doesn't bring the app forward itself: the caller has either called `launchOrFocus` or found the
// app in front. The path from here is `attempt` on the main queue, `raise` off it, then `send` on
// the main queue again.
void PillDispatch::sendHotkeyAfterActivation(const std::string& bundleId,
                                             const std::string& hotkeyString,
                                             std::optional<platform::Point> windowPoint) {
    // Parsed before any waiting, so a hotkey that can't be read ends here with a log line and not
    // after the app has come forward.
    auto hotkey = KeyCodeMap::parse(hotkeyString);
    if (!hotkey) {
        DebugLog::write([&] { return "[appHotkey] cannot parse '" + hotkeyString + "'"; });
        return;
    }
    HotkeyWait wait{bundleId, hotkeyString, *hotkey, windowPoint,
                    platform::Clock::shared().uptime()};
    // Even the first attempt is queued, so no key goes out inside the caller's own call, also when
    // the app is already in front.
    platform::MainQueue::async([wait] { wait.attempt(); });
}

// Blocks on replies from the app, so it belongs off the main thread. The point is in accessibility
// coordinates, with the origin at the top left of the main display. An empty result means that the
// app isn't running, has nothing at that point, or no window was found above the hit.
std::optional<platform::AxElement> PillDispatch::raiseWindow(platform::Point at,
                                                             const std::string& bundleId) {
    auto running = firstRunning(bundleId);
    if (!running) {
        DebugLog::write([&] { return "[appHotkey] raiseWindow: no pid for " + bundleId; });
        return std::nullopt;
    }
    auto app = platform::AxElement::application(running->processIdentifier);
    app.setMessagingTimeout(kRaiseTimeout);
    // The point is asked of this app only, never of the system-wide element.
    auto hit = app.elementAtPosition(static_cast<float>(at.x), static_cast<float>(at.y));
    if (hit.error != platform::AxError::success || !hit.element) {
        DebugLog::write([&] {
            return "[appHotkey] raiseWindow: no AX element of " + bundleId + " at (" +
                   std::to_string(static_cast<long>(at.x)) + "," +
                   std::to_string(static_cast<long>(at.y)) + ")";
        });
        return std::nullopt;
    }
    hit.element->setMessagingTimeout(kRaiseTimeout);
    std::optional<platform::AxElement> window;
    platform::AxElement current = *hit.element;
    // Climbs from the hit element to its window. For a button inside a group inside a window, pass
    // 0 sees the button, pass 1 the group and pass 2 the window. The cap also ends the walk if the
    // parent links ever form a loop.
    for (int examined = 0; examined < kMaxWalk; ++examined) {
        if (current.copyAttribute("AXRole").as<std::string>() == "AXWindow") {
            window = current;
            break;
        }
        auto parent = current.copyAttribute("AXParent").as<platform::AxElement>();
        if (!parent) break;
        current = *parent;
    }
    // Covers both ways the walk can fail: an element without a parent, and the cap being reached.
    if (!window) {
        DebugLog::write("[appHotkey] raiseWindow: no window ancestor found");
        return std::nullopt;
    }
    window->setMessagingTimeout(kRaiseTimeout);
    // The window is made main and focused before it is raised, so the keys that follow go to it
    // and not to another window of the same app. The results aren't read: a returned window means
    // the raise was requested, not that it was confirmed.
    window->setAttribute(platform::kAxMainAttribute, true);
    window->setAttribute("AXFocused", true);
    window->performAction(platform::kAxRaiseAction);
    DebugLog::write("[appHotkey] raised window under captured point");
    return window;
}

// Builds one line of text for the log: our own key window first, then what the target app reports
// as focused. It waits on the target for each attribute, and no decision in this file depends on
// its result.
std::string PillDispatch::keyFocusProbe(const std::string& bundleId,
                                        const std::optional<platform::AxElement>& raised) {
    std::string probe = "ourKey=";
    if (auto* key = platform::Application::shared().keyWindow()) {
        char alpha[16];
        std::snprintf(alpha, sizeof alpha, "%.2f", key->alphaValue());
        auto origin = key->frame().origin;
        probe += key->className() + "@" + std::to_string(static_cast<long>(origin.x)) + "," +
                 std::to_string(static_cast<long>(origin.y)) + " alpha=" + alpha;
    } else {
        probe += "nil";
    }
    probe += std::string(" active=") +
             (fire::isFrontmost(platform::Bundle::main().identifier()) ? "true" : "false");

    auto running = firstRunning(bundleId);
    // With no process to ask, the line ends after the part about our own app.
    if (!running) return probe;
    auto app = platform::AxElement::application(running->processIdentifier);
    app.setMessagingTimeout(kProbeTimeout);

    auto focused = app.copyAttribute("AXFocusedWindow");
    auto window = focused.as<platform::AxElement>();
    // A failed read and a read without a window both count as NONE; the error code is kept in the
    // text so the two can be told apart.
    if (focused.error != platform::AxError::success || !window) {
        probe +=
            " targetFocusedWindow=NONE (ax=" + std::to_string(static_cast<int>(focused.error)) +
            ")";
    } else {
        auto title = window->copyAttribute("AXTitle").as<std::string>().value_or("?");
        // False both when nothing was raised and when the app focused some other window than the
        // raised one.
        bool same = raised && *raised == *window;
        probe += " targetFocusedWindow='" +
                 platform::text::prefixCharacters(title, kProbeTitleLength) +
                 "' sameAsRaised=" + (same ? "true" : "false");
    }
    auto element = app.copyAttribute("AXFocusedUIElement").as<platform::AxElement>();
    probe += " focusedEl=" + (element ? axText(*element, "AXRole") : std::string("NONE"));
    bool frontmost = app.copyAttribute("AXFrontmost").as<bool>().value_or(false);
    probe += std::string(" targetFrontmost=") + (frontmost ? "true" : "false");
    return probe;
}

// Finds the app's Dock item by its title, which must equal the app's localized name exactly, and
// performs the item's own Exposé action. An app without such an item only leaves a log line.
void PillDispatch::triggerAppExpose(const platform::RunningApplication& app) {
    auto dock = firstRunning("com.apple.dock");
    if (!dock) return;
    pid_t dockPid = dock->processIdentifier;
    std::string name = app.localizedName.value_or("");
    // Only the Dock's process id and the name are captured, so the work doesn't rely on `app`
    // still existing when it runs.
    WindowManager::axAsync([dockPid, name] {
        auto dockApp = platform::AxElement::application(dockPid);
        dockApp.setMessagingTimeout(kDockTimeout);
        auto children = dockApp.copyAttribute("AXChildren").as<std::vector<platform::AxElement>>();
        if (!children) return;
        for (const auto& child : *children) {
            child.setMessagingTimeout(kDockTimeout);
            // The items sit one level down, inside the Dock's list elements, so children with
            // another role are passed over.
            if (child.copyAttribute("AXRole").as<std::string>() != "AXList") continue;
            auto items = child.copyAttribute("AXChildren").as<std::vector<platform::AxElement>>();
            if (!items) continue;
            for (const auto& item : *items) {
                item.setMessagingTimeout(kDockTimeout);
                if (item.copyAttribute("AXTitle").as<std::string>() == name) {
                    item.performAction("AXShowExpose");
                    // Leaves the whole search at the first match, so the log line below is reached
                    // only after every list has been tried.
                    return;
                }
            }
        }
        DebugLog::write(
            [&] { return "[WINPICK] App Exposé: no Dock item titled \"" + name + "\""; });
    });
}

}  // namespace kestramond
