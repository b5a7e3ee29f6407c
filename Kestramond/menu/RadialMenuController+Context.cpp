// A session's context: which app the ring acts on, what lies under the pointer, and which menu
// and layer it opens on; with the pointer probes the lane openers call before `show()`.

#include <algorithm>
#include <cstdio>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/ConfigRingKeys.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/menu/MenuHooks.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/session/OnboardingPractice.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/triggers/TouchMonitor.h"
#include "Kestramond/windows/WindowManager.h"
#include "KestramondCore/layout/ScreenPlacement.h"
#include "KestramondCore/model/MenuStoreKey.h"
#include "KestramondCore/model/SessionTarget.h"
#include "Platform/appkit/Screen.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/Console.h"
#include "Platform/foundation/ProcessTable.h"
#include "Platform/input/Pointer.h"
#include "Platform/runtime/Clock.h"
#include "Platform/windows/WindowList.h"

namespace kestramond {

namespace {

// The enum value is used directly as the index, so the names must stand in the order of RingKind's
// values. A new kind needs its name at the matching place.
const char* contextKindName(RingKind kind) {
    static constexpr const char* kNames[] = {"universal", "window",  "apps",
                                             "deck",      "context", "compass"};
    return kNames[static_cast<int>(kind)];
}

// The result is empty in two cases: no application is found for the process, or the application
// has no bundle identifier.
std::optional<std::string> contextBundleOf(pid_t pid) {
    if (auto app = platform::Workspace::shared().application(pid)) return app->bundleIdentifier;
    return std::nullopt;
}

// The menu a session lane composes (the compass borrows the universal one).
RingSession::RingLane contextRingLane(TriggerStep::Lane lane, const std::string& frontBid) {
    using RingLane = RingSession::RingLane;
    // Only the context and window lanes pass the app on. The other lanes get the same menu
    // whichever app is in front.
    switch (lane) {
        case TriggerStep::Lane::context:
            return RingLane::context(frontBid);
        case TriggerStep::Lane::window:
            return RingLane::window(frontBid);
        case TriggerStep::Lane::switcher:
            return RingLane::apps();
        case TriggerStep::Lane::main:
        case TriggerStep::Lane::compass:
            break;
    }
    return RingLane::universal();
}

// A missing identifier is compared as an empty string, so it normally counts as another app.
// Callers that need a real identifier must test for one themselves.
bool contextIsOwnApp(const std::optional<std::string>& bundleId) {
    return bundleId.value_or("") == platform::Bundle::main().identifier();
}

}  // namespace

// The fallback is replaced only when another app is in front, so an earlier one survives while
// this program is frontmost. The hover and desktop targets exclude each other: the desktop owner
// is looked up only when no window lies under the point, and is cleared otherwise.
void RadialMenuController::capturePointerTarget(platform::Point at) {
    if (auto front = platform::Workspace::shared().frontmostApplication();
        front && !contextIsOwnApp(front->bundleIdentifier))
        WindowManager::fallbackTarget() = front;
    WindowManager::hoverTarget() = WindowManager::windowUnder(at);
    if (!WindowManager::hoverTarget())
        WindowManager::desktopTarget() = WindowManager::desktopOwner(ScreenSpace::toQuartz(at));
    else
        WindowManager::desktopTarget().reset();
}

// A hovered window of another app comes first, then the desktop's owner, then the frontmost app.
// Over one of this program's own windows the first test fails and capturePointerTarget has left no
// desktop target, so the frontmost app is used, unless that is this program too.
std::optional<std::int32_t> RadialMenuController::pointerTargetPID() const {
    if (const auto& hover = WindowManager::hoverTarget();
        hover && !contextIsOwnApp(contextBundleOf(hover->pid)))
        return hover->pid;
    if (WindowManager::desktopTarget()) return *WindowManager::desktopTarget();
    if (auto front = platform::Workspace::shared().frontmostApplication();
        front && !contextIsOwnApp(front->bundleIdentifier))
        return front->processIdentifier;
    return std::nullopt;
}

// The frontmost app is accepted only if it has an ordinary window on the screen under the pointer.
// Being frontmost is not enough, since its windows may all be on another display.
std::optional<std::string> RadialMenuController::frontAppOnPointerScreen() {
    const auto front = platform::Workspace::shared().frontmostApplication();
    if (!front || !front->bundleIdentifier || contextIsOwnApp(front->bundleIdentifier))
        return std::nullopt;
    const std::vector<platform::Screen> screens = platform::Screen::screens();
    std::optional<platform::Screen> primary;
    // The screen with its origin at (0, 0) supplies the top edge used below to turn y around,
    // because window bounds are measured downwards from there.
    for (const platform::Screen& screen : screens)
        if (screen.frame.minX() == 0 && screen.frame.minY() == 0) primary = screen;
    for (const platform::Screen& screen : screens) {
        const platform::Point pointer = ringPointer().freshCursorNS();
        if (!screen.frame.contains(pointer)) continue;
        // With a primary screen 1080 high and a screen of height 900 directly above it, maxY is
        // 1980 and the flipped y is 1080 - 1980 = -900. If no screen sits at the origin, the
        // screen's own top edge is used.
        const double top = (primary ? *primary : screen).frame.maxY();
        const platform::Rect screenCG{screen.frame.minX(), top - screen.frame.maxY(),
                                      screen.frame.width(), screen.frame.height()};
        // One window at layer 0 that belongs to the front process and touches this screen is
        // enough; it need not lie under the pointer.
        bool found = false;
        for (const auto& window : WindowManager::onScreenWindows())
            found = found || (window.layer == 0 && window.ownerPid == front->processIdentifier &&
                              window.bounds.intersects(screenCG));
        DebugLog::write("[CTX] pointer app over bare desktop: front=" + *front->bundleIdentifier +
                        " window on the pointer's screen=" + (found ? "yes" : "NO → nil"));
        // The first screen that contains the pointer decides. If the app has no window there the
        // answer is empty, and no other screen is tried.
        return found ? front->bundleIdentifier : std::nullopt;
    }
    return std::nullopt;
}

// The point must already be in the window list's coordinates, which is why captureAppUnderCursor
// converts it first. The first window that passes the filters and contains the point settles the
// answer, even when its process has no bundle identifier; windows later in the list are not tried.
std::optional<std::string> RadialMenuController::bundleId(platform::Point atCG) const {
    const pid_t own = platform::ProcessTable::shared().currentProcessId();
    for (const auto& window : WindowManager::onScreenWindows()) {
        // Windows above or below the normal layer, this program's own and those without an owner
        // are skipped, so an overlay does not hide the app beneath it.
        if (window.layer != 0 || window.ownerPid == own || window.ownerPid == 0) continue;
        if (!window.bounds.contains(atCG)) continue;
        return contextBundleOf(window.ownerPid);
    }
    return std::nullopt;
}

// Every path returns true, so the result does not tell whether an app was found. A miss shows in
// the emptied pointerCapture and, when refuseAs is given and no target was named, in
// pendingHubNote.
bool RadialMenuController::captureAppUnderCursor(const std::string& laneTag,
                                                 const std::optional<std::string>& refuseAs) {
    // The probed point is stored before the lookup, so it is there after a miss as well.
    state_.lastCursorProbeCG = ScreenSpace::toQuartz(ringPointer().freshCursorNS());
    if (auto bid = bundleId(*state_.lastCursorProbeCG)) {
        state_.pointerCapture = PointerCapture{*bid, state_.lastCursorProbeCG};
        DebugLog::write("[" + laneTag + "] app under cursor: " + *bid);
        return true;
    }
    // An old capture has to go on a miss, or resolveSessionContext would take the app from an
    // earlier probe as this session's target.
    state_.pointerCapture.reset();
    if (!refuseAs) return true;
    // The second argument is empty because the capture has just been cleared, so only an
    // explicitly named target can keep the open from falling back to the hub.
    if (!SessionTarget::hasTarget(state_.explicitTargetBundleId, std::nullopt)) {
        DebugLog::write("[" + laneTag + "] no " + *refuseAs +
                        " under cursor — opening the hub alone");
        // With refuseAs "app" the note reads "No app under the pointer". In the context and window
        // lanes the note also makes resolveSessionContext build a ring with a single bare layer.
        state_.pendingHubNote = "No " + *refuseAs + " under the pointer";
    } else {
        DebugLog::write("[" + laneTag + "] nothing under the pointer — the named target stands");
    }
    return true;
}

// An open that stops halfway must not leave its lane behind for the next one, so the lane returns
// to main and the picker is reset. During a handover the control deck flag is kept.
void RadialMenuController::bailOpen(const std::string& reason) {
    DebugLog::write("[LIFECYCLE] open bailed — " + reason);
    state_.lane = TriggerStep::Lane::main;
    if (!state_.handoverInProgress) state_.controlDeckSession = false;
    ringHand().resetPickerState();
}

// An empty result means the open was given up, and bailOpen has run by then. The order matters:
// the pointer is captured before the target process is chosen, the target app is known before the
// ring is composed, and the ring must exist before a layer can be picked.
std::optional<RingSession::SessionContext> RadialMenuController::resolveSessionContext(
    const RadialConfig& config) {
    // 1. The pointer capture (kept through a handover), timed.
    double probeMs = 0;
    if (!state_.handoverInProgress) {
        auto& clock = platform::Clock::shared();
        const double before = clock.now().secondsSince1970;
        const platform::Point pointer = ringPointer().freshCursorNS();
        capturePointerTarget(pointer);
        // Times the cursor read and the capture in milliseconds: 0.012 s becomes 12, which is over
        // the limit of 5 for the AXPROBE line below. In a handover the value stays 0 and that line
        // is not written.
        probeMs = (clock.now().secondsSince1970 - before) * 1000;
        const platform::Point cg = ScreenSpace::toQuartz(pointer);
        const std::uint32_t display = ScreenSpace::displayID(
            cg, [](platform::Point p) { return platform::Screen::displayContaining(p); });
        // Without a hotkey manager or a recorded move, the log shows -1 for the position and 0 for
        // the display. The closing mark needs a recorded move whose display differs from the
        // pointer's present one.
        std::optional<HotkeyManager::LastDisplay> lastMove;
        if (state_.hotkeyManager) lastMove = state_.hotkeyManager->ptrLastDisplay;
        int fingers = 0;
        {
            // The lock covers just this read and is released before the log line is built.
            std::lock_guard guard(TouchMonitor::lock);
            fingers = TouchMonitor::fingersDown.load();
        }
        const platform::Point appkit = platform::Pointer::shared().location();
        DebugLog::write(logText(
            "[PTROPEN] cg=(%.0f,%.0f) disp=%u | appkit=(%.0f,%.0f) | tapLastMove=(%.0f,%.0f) "
            "disp=%u | fingers=%d%s",
            cg.x, cg.y, display, appkit.x, appkit.y, lastMove ? lastMove->at.x : -1.0,
            lastMove ? lastMove->at.y : -1.0, lastMove ? lastMove->id : 0u, fingers,
            lastMove && lastMove->id != display ? " ← MOVED WITHOUT A MOUSE EVENT" : ""));
        const auto& hover = WindowManager::hoverTarget();
        const std::string hoverBid =
            hover ? contextBundleOf(hover->pid).value_or("NONE") : std::string("NONE");
        const std::string frame =
            hover ? std::to_string(static_cast<long>(hover->frameCG.minX())) + "," +
                        std::to_string(static_cast<long>(hover->frameCG.minY())) + " " +
                        std::to_string(static_cast<long>(hover->frameCG.width())) + "x" +
                        std::to_string(static_cast<long>(hover->frameCG.height()))
                  : std::string("-");
        const auto& fallback = WindowManager::fallbackTarget();
        DebugLog::write(logText(
            "[TARGET] cursor=(%.0f,%.0f) hover=%s frame=%s front=%s desktop=%s", pointer.x,
            pointer.y, hoverBid.c_str(), frame.c_str(),
            fallback && fallback->bundleIdentifier ? fallback->bundleIdentifier->c_str() : "-",
            WindowManager::desktopTarget() ? "Finder" : "-"));
    }
    // 2 to 4.
    const std::optional<pid_t> pid = pointerTargetPID();
    std::optional<std::string> hubApp = pid ? contextBundleOf(*pid) : std::nullopt;
    std::optional<platform::Rect> targetFrame;
    // The hovered window's frame is used only if that window belongs to the chosen process. When
    // the target came from the desktop or the frontmost app, the frame stays empty instead of
    // describing some other app's window.
    if (const auto& hover = WindowManager::hoverTarget(); hover && pid && hover->pid == *pid)
        targetFrame = hover->frameCG;
    const bool appLane =
        state_.lane == TriggerStep::Lane::context || state_.lane == TriggerStep::Lane::window;
    // Outside the context and window lanes the hub carries no app, even though a target process
    // was found.
    if (!appLane) hubApp.reset();
    // 5.
    if (probeMs > 5 && DebugLog::probeChannels().contains("AXPROBE"))
        DebugLog::write(logText("[AXPROBE] windowUnder=%.0fms pid=%d", probeMs,
                                static_cast<int>(pid.value_or(0))));
    // 6, 7. The target app.
    std::string frontBid;
    // A named target or the pointer capture comes first, then the app of the session being handed
    // over, then the frontmost app. If this program itself is in front, the app remembered from
    // before takes its place, and frontBid may stay empty.
    if (auto resolved = SessionTarget::resolve(
            state_.explicitTargetBundleId,
            state_.pointerCapture ? std::optional<std::string>(state_.pointerCapture->bundleId)
                                  : std::nullopt)) {
        frontBid = *resolved;
    } else if (state_.handoverInProgress && !state_.contextualBundleId.empty()) {
        frontBid = state_.contextualBundleId;
    } else if (auto front = platform::Workspace::shared().frontmostApplication()) {
        frontBid = front->bundleIdentifier.value_or("");
        if (contextIsOwnApp(front->bundleIdentifier)) frontBid = state_.contextualBundleId;
    }
    // The named target is good for one open. It is cleared before either early return below, so an
    // open that is given up does not pass its target on to the next.
    state_.explicitTargetBundleId.reset();
    // 8.
    if (state_.lane == TriggerStep::Lane::context) MenuHooks::contextUsed(frontBid);
    // 9. The blocklist.
    if (!frontBid.empty() && std::find(config.appBlacklist.begin(), config.appBlacklist.end(),
                                       frontBid) != config.appBlacklist.end()) {
        platform::Console::write("Kestramond: trigger suppressed — " + frontBid +
                                 " is blacklisted");
        // bailOpen must come before the empty return, or the lane of the refused open would remain
        // set.
        bailOpen(frontBid + " blacklisted");
        return std::nullopt;
    }
    // 10. The ring.
    ComposedRing ring;
    if (OnboardingPractice::isLive()) {
        // Whatever lane fired, a lesson on screen gets the ring that runs nothing.
        ring = OnboardingPractice::ring();
        DebugLog::write("[PRACTICE] a lesson page is showing → this menu is the practice ring");
    } else if (appLane && state_.pendingHubNote) {
        // This ring has a single layer with just an id and a name, and its kind follows the lane.
        // Its start layer is set to that same id, so the index below comes out as 0.
        Layer alone;
        alone.id = RingHand::hubAloneLayerID();
        alone.name = state_.lane == TriggerStep::Lane::window ? "Window" : "Context";
        ring.layers = {alone};
        ring.menu.kind =
            state_.lane == TriggerStep::Lane::window ? RingKind::window : RingKind::context;
        ring.menu.startLayerID = alone.id;
    } else if (state_.lane == TriggerStep::Lane::compass) {
        // The compass gets one picker layer made for the current app, in place of a menu from
        // composeRing.
        ring.layers = {ringHand().makePickerLayer(config, frontBid)};
        ring.menu.kind = RingKind::compass;
        ring.menu.startLayerID = RingHand::compassLayerID();
    } else {
        ring = RingComposition::composeRing(contextRingLane(state_.lane, frontBid), config, true);
    }
    // 11. The start layer: a layer key pressed while the ring was opening, else the ring's own.
    std::optional<int> keyed;
    // An early key counts only if it was pressed for the lane now opening. Its code is looked up
    // among the keys of this ring's layers, so the ring has to be composed first.
    if (state_.hotkeyManager)
        if (auto early = state_.hotkeyManager->earlyLayerKey();
            early && early->first == state_.lane)
            keyed = RingKeys::layerIndex(early->second,
                                         ConfigRingKeys::layerKeyCodes(ring.layers, config));
    const int count = static_cast<int>(ring.layers.size());
    int index = 0;
    // With three layers, a keyed index of 2 is taken as it is, while 5 is out of range and gives
    // way to the ring's start index. With no layer or one layer the index stays 0, which also
    // keeps clamp from getting an upper bound of -1.
    if (count >= 2)
        index = keyed && *keyed >= 0 && *keyed < count
                    ? *keyed
                    : std::clamp(ring.startIndex(), 0, count - 1);
    if (keyed && *keyed >= 0 && *keyed < count)
        DebugLog::write("[LAYER] the open lands on layer " + std::to_string(*keyed + 1) + " '" +
                        ring.layers[static_cast<std::size_t>(*keyed)].name +
                        "' — a key pressed on the way");
    // 12.
    if (ring.layers.empty()) {
        bailOpen(std::string("no layers to show (") + contextKindName(ring.menu.kind) + ")");
        return std::nullopt;
    }
    // 13 to 16.
    if (state_.pendingHubNote) hubApp.reset();
    std::optional<std::string> pointerApp;
    // This is filled in for every lane, unlike the hub's app. The hovered window's app is
    // preferred; over bare desktop, or over one of this program's own windows, the frontmost app
    // on the pointer's screen is tried.
    if (const auto& hover = WindowManager::hoverTarget()) {
        auto bid = contextBundleOf(hover->pid);
        // The explicit test for a value is needed because contextIsOwnApp treats a missing
        // identifier as another app.
        if (bid && !contextIsOwnApp(bid)) pointerApp = bid;
    }
    if (!pointerApp) pointerApp = frontAppOnPointerScreen();
    SessionContext context;
    context.frontBid = frontBid;
    context.hubAppBundleId = hubApp;
    context.pointerAppBundleId = pointerApp;
    // The process is handed over only when the lane acts on an app and no note is pending;
    // otherwise targetPID keeps its default.
    if (appLane && !state_.pendingHubNote && pid) context.targetPID = *pid;
    context.targetFrame = targetFrame;
    // The layers are moved out of the ring here, so the count, the start index and the layer name
    // in the log all had to be read before this point.
    context.effectiveLayers = std::move(ring.layers);
    context.layerIndex = index;
    context.menu = ring.menu;
    return context;
}

}  // namespace kestramond
