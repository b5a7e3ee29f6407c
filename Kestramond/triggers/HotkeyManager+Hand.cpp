// The hand: where the user's own pointer last was (apart from our glides and warps and from
// foreign streams until one proves to be an input driver), the hand's motion during a glide, and
// the click guard that stops the tap from eating clicks for ever.
#include <cmath>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/triggers/EngineClock.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/triggers/TriggerHooks.h"
#include "KestramondCore/input/PointerContinuity.h"
#include "KestramondCore/layout/GlideClock.h"
#include "KestramondCore/layout/ScreenPlacement.h"

namespace kestramond {

void HotkeyManager::notePointerEvent(const platform::Event& event) {
    const std::int64_t pid = event.sourcePid;
    if (pid == 0 || pid == ownPid || pid == driverPid) {
        trustedPointerCG = event.location;
        return;
    }
    const double now = engine::uptime();
    if (pid != foreignStream.pid || now - foreignStream.firstAt > PointerContinuity::driverSpan) {
        foreignStream = ForeignStream{pid, 1, now};
    } else {
        ++foreignStream.count;
        if (now - foreignStream.firstAt <= PointerContinuity::driverSpan &&
            foreignStream.count >= PointerContinuity::driverStreamCount) {
            driverPid = pid;
            trustedPointerCG = event.location;
            DebugLog::write([&] {
                return "[JUMP] pid " + std::to_string(pid) +
                       " streams pointer moves — accepted as an input driver";
            });
            return;
        }
    }
    if (now - foreignNotedAt > 1) {
        foreignNotedAt = now;
        DebugLog::write([&] {
            return text("[JUMP] foreign pointer event from pid %lld at (%.0f,%.0f) — not the hand",
                        static_cast<long long>(pid), event.location.x, event.location.y);
        });
    }
}

void HotkeyManager::noteGlideHandDelta(const platform::Event& event) {
    const double dx = static_cast<double>(event.deltaX), dy = static_cast<double>(event.deltaY);
    if (dx == 0 && dy == 0) return;
    if (FolderOpenGlide::isWarpEcho(dx, dy)) {
        if (DebugLog::probeChannels().contains("GLIDETAKE"))
            DebugLog::write(
                [&] { return text("[GLIDETAKE] warp echo left out (%.0f,%.0f)", dx, dy); });
        return;
    }
    std::lock_guard guard(glideHandLock);
    glideHandSum.x += dx;
    glideHandSum.y += dy;
}

void HotkeyManager::resetGlideHand() {
    std::lock_guard guard(glideHandLock);
    glideHandSum = {};
}

platform::Point HotkeyManager::takeGlideHand() {
    std::lock_guard guard(glideHandLock);
    return std::exchange(glideHandSum, platform::Point{});
}

void HotkeyManager::forgetHand(const std::string& reason) {
    if (trustedPointerCG.take()) DebugLog::write("[JUMP] hand memory cleared — " + reason);
}

bool HotkeyManager::releasesEatenClick(const platform::Event& event, bool eaten) {
    const platform::Point point{event.location.x, ScreenSpace::primaryHeight() - event.location.y};
    bool onOurSurface = TriggerHooks::cornerDialHotFrame().contains(point);
    if (!onOurSurface && dialOpenForTap.load()) {
        const platform::Rect face = TriggerHooks::dialFaceFrame();
        if (face.width() > 0) {
            const platform::Point c = face.center();
            onOurSurface = std::hypot(point.x - c.x, point.y - c.y) <= face.width() / 2;
        }
    }
    if (!clickGuard.note(eaten, menuIsOpen(), onOurSurface)) return false;
    DebugLog::write([&] {
        std::string side = "nil";
        if (auto frame = sidePanelFrameForTap())
            side = text("(%.0f,%.0f,%.0f,%.0f)", frame->origin.x, frame->origin.y,
                        frame->size.width, frame->size.height);
        return text(
            "[CLICKGUARD] %d clicks eaten with no ring open — releasing (%.0f,%.0f) "
            "sidePanel=%s dial=%d consumedDown=%d",
            ClickGuard::releaseAfter, point.x, point.y, side.c_str(), dialOpenForTap.load() ? 1 : 0,
            consumedLastMouseDown ? 1 : 0);
    });
    setSidePanelFrameForTap(std::nullopt);
    dialOpenForTap.store(false);
    consumedLastMouseDown = false;
    return true;
}

bool HotkeyManager::inEditorZone(platform::Point point) const {
    std::lock_guard guard(const_cast<std::mutex&>(ringKeyLock));
    for (const auto& frame : editorFrames_)
        if (frame.contains(point)) return true;
    return false;
}

void HotkeyManager::setMenuPanelFrame(platform::Rect frame, double inset) {
    std::lock_guard guard(ringKeyLock);
    menuPanelFrame_ = frame;
    menuPanelInset_ = inset;
}

platform::Rect HotkeyManager::menuHitFrame() const {
    std::lock_guard guard(const_cast<std::mutex&>(ringKeyLock));
    return menuPanelFrame_.insetBy(menuPanelInset_, menuPanelInset_);
}

}  // namespace kestramond
