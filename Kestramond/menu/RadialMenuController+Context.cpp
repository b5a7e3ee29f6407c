// A session's context: which app the ring acts on, what lies under the pointer, and which menu
// and layer it opens on; with the pointer probes the lane openers call before `show()`.

#include <algorithm>
#include <cstdio>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/windows/WindowManager.h"
#include "KestramondCore/layout/ScreenPlacement.h"
#include "KestramondCore/model/MenuStoreKey.h"
#include "KestramondCore/model/SessionTarget.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/Console.h"
#include "Platform/foundation/ProcessTable.h"
#include "Platform/windows/WindowList.h"

namespace kestramond {

namespace {

const char* contextKindName(RingKind kind) {
    static constexpr const char* kNames[] = {"universal", "window",  "apps",
                                             "deck",      "context", "compass"};
    return kNames[static_cast<int>(kind)];
}

std::optional<std::string> contextBundleOf(pid_t pid) {
    for (const auto& app : platform::Workspace::shared().runningApplications())
        if (app.processIdentifier == pid) return app.bundleIdentifier;
    return std::nullopt;
}

// The menu a session lane composes (the compass borrows the universal one).
RadialMenuController::RingLane contextRingLane(TriggerStep::Lane lane,
                                               const std::string& frontBid) {
    using RingLane = RadialMenuController::RingLane;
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

bool contextIsOwnApp(const std::optional<std::string>& bundleId) {
    return bundleId.value_or("") == platform::Bundle::main().identifier();
}

}  // namespace

std::optional<std::string> RadialMenuController::bundleId(platform::Point atCG) const {
    const pid_t own = platform::ProcessTable::shared().currentProcessId();
    for (const auto& window : platform::WindowList::onScreen()) {
        if (window.layer != 0 || window.ownerPid == own || window.ownerPid == 0) continue;
        if (!window.bounds.contains(atCG)) continue;
        return contextBundleOf(window.ownerPid);
    }
    return std::nullopt;
}

bool RadialMenuController::captureAppUnderCursor(const std::string& laneTag,
                                                 const std::optional<std::string>& refuseAs) {
    lastCursorProbeCG = ScreenSpace::toQuartz(freshCursorNS());
    if (auto bid = bundleId(*lastCursorProbeCG)) {
        pointerCapture = PointerCapture{*bid, lastCursorProbeCG};
        DebugLog::write("[" + laneTag + "] app under cursor: " + *bid);
        return true;
    }
    pointerCapture.reset();
    if (!refuseAs) return true;
    if (!SessionTarget::hasTarget(explicitTargetBundleId, std::nullopt)) {
        DebugLog::write("[" + laneTag + "] no " + *refuseAs +
                        " under cursor — opening the hub alone");
        pendingHubNote = "No " + *refuseAs + " under the pointer";
    } else {
        DebugLog::write("[" + laneTag + "] nothing under the pointer — the named target stands");
    }
    return true;
}

void RadialMenuController::bailOpen(const std::string& reason) {
    DebugLog::write("[LIFECYCLE] open bailed — " + reason);
    lane = TriggerStep::Lane::main;
    if (!handoverInProgress) controlDeckSession = false;
    resetPickerState();
}

std::optional<RadialMenuController::SessionContext> RadialMenuController::resolveSessionContext(
    const RadialConfig& config) {
    // 1, 2, 3. The pointer capture (kept through a handover).
    if (!handoverInProgress) {
        const platform::Point pointer = freshCursorNS();
        WindowManager::hoverTarget() = WindowManager::windowUnder(pointer);
        if (!WindowManager::hoverTarget())
            WindowManager::desktopTarget() =
                WindowManager::desktopOwner(ScreenSpace::toQuartz(pointer));
        else
            WindowManager::desktopTarget().reset();
        if (auto front = platform::Workspace::shared().frontmostApplication();
            front && !contextIsOwnApp(front->bundleIdentifier))
            WindowManager::fallbackTarget() = front;
    }
    std::optional<pid_t> pid;
    if (const auto& hover = WindowManager::hoverTarget();
        hover && !contextIsOwnApp(contextBundleOf(hover->pid)))
        pid = hover->pid;
    else if (WindowManager::desktopTarget())
        pid = WindowManager::desktopTarget();
    std::optional<std::string> hubApp = pid ? contextBundleOf(*pid) : std::nullopt;
    std::optional<platform::Rect> targetFrame;
    if (const auto& hover = WindowManager::hoverTarget(); hover && pid && hover->pid == *pid)
        targetFrame = hover->frameCG;
    const bool appLane = lane == TriggerStep::Lane::context || lane == TriggerStep::Lane::window;
    if (!appLane) hubApp.reset();
    // 6, 7. The target app.
    std::string frontBid;
    if (auto resolved = SessionTarget::resolve(
            explicitTargetBundleId,
            pointerCapture ? std::optional<std::string>(pointerCapture->bundleId) : std::nullopt)) {
        frontBid = *resolved;
    } else if (handoverInProgress && !contextualBundleId.empty()) {
        frontBid = contextualBundleId;
    } else if (auto front = platform::Workspace::shared().frontmostApplication()) {
        frontBid = front->bundleIdentifier.value_or("");
        if (contextIsOwnApp(front->bundleIdentifier)) frontBid = contextualBundleId;
    }
    explicitTargetBundleId.reset();
    // 9. The blocklist.
    if (!frontBid.empty() && std::find(config.appBlacklist.begin(), config.appBlacklist.end(),
                                       frontBid) != config.appBlacklist.end()) {
        platform::Console::write("Kestramond: trigger suppressed — " + frontBid +
                                 " is blacklisted");
        bailOpen(frontBid + " blacklisted");
        return std::nullopt;
    }
    // 10. The ring.
    ComposedRing ring;
    if (appLane && pendingHubNote) {
        Layer alone;
        alone.name = lane == TriggerStep::Lane::window ? "Window" : "Context";
        ring.layers = {alone};
        ring.menu.kind = lane == TriggerStep::Lane::window ? RingKind::window : RingKind::context;
        ring.menu.startLayerID = alone.id;
    } else {
        ring = composeRing(contextRingLane(lane, frontBid), config, true);
        if (lane == TriggerStep::Lane::compass) {
            // The compass's own seats are not built: it shows the universal ring's layers, as a
            // generated ring with no stored menu.
            const auto start = ring.menu.startLayerID;
            ring.menu = SessionMenu{};
            ring.menu.kind = RingKind::compass;
            ring.menu.startLayerID = start;
        }
    }
    // 11. The start layer.
    const int index = ring.layers.size() >= 2 ? ring.startIndex() : 0;
    // 12.
    if (ring.layers.empty()) {
        bailOpen(std::string("no layers to show (") + contextKindName(ring.menu.kind) + ")");
        return std::nullopt;
    }
    // 13 to 16.
    if (pendingHubNote) hubApp.reset();
    std::optional<std::string> pointerApp;
    if (const auto& hover = WindowManager::hoverTarget()) {
        auto bid = contextBundleOf(hover->pid);
        if (bid && !contextIsOwnApp(bid)) pointerApp = bid;
    }
    SessionContext context;
    context.frontBid = frontBid;
    context.hubAppBundleId = hubApp;
    context.pointerAppBundleId = pointerApp;
    if (appLane && !pendingHubNote && pid) context.targetPID = *pid;
    context.targetFrame = targetFrame;
    context.effectiveLayers = std::move(ring.layers);
    context.layerIndex = index;
    context.menu = ring.menu;
    return context;
}

}  // namespace kestramond
