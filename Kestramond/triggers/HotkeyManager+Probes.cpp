// Pointer probes: the recent path and display crossings, the two-second pointer trace, the
// developer mark and the cover probe. They only write to the diagnostic log (and the mark's
// toast).
#include <cmath>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/UserNotice.h"
#include "Kestramond/triggers/EngineClock.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/triggers/TouchMonitor.h"
#include "KestramondCore/layout/ScreenPlacement.h"
#include "Platform/appkit/Screen.h"
#include "Platform/appkit/SystemInfo.h"

namespace kestramond {

using engine::uptime;

// Copies the samples out oldest first while holding ringKeyLock, so a caller can format them after
// the lock is released. With a full buffer of, say, 4 slots and pathStart_ at 3, the slots are
// read in the order 3, 0, 1, 2.
std::vector<HotkeyManager::PathEntry> HotkeyManager::pointerPath() {
    std::lock_guard guard(ringKeyLock);
    std::vector<PathEntry> out;
    out.reserve(pathCount_);
    for (std::size_t i = 0; i < pathCount_; ++i)
        out.push_back(path_[(pathStart_ + i) % kPathLength]);
    return out;
}

// Each sample becomes its age in milliseconds, its position and its delta, with the pid added only
// when nonzero. A sample 12 ms old at (100,200) with delta 3,-1 from pid 42 reads
// "-12(100,200)Δ3,-1p42".
std::string HotkeyManager::pointerPathDescription() {
    const double now = uptime();
    std::string out;
    for (const auto& e : pointerPath()) {
        if (!out.empty()) out += ' ';
        out += text("-%.0f(%.0f,%.0f)Δ%.0f,%.0f", (now - e.t) * 1000, e.p.x, e.p.y, e.dx, e.dy);
        if (e.pid != 0) out += "p" + std::to_string(e.pid);
    }
    return out.empty() ? "(no samples)" : out;
}

// The event is stored before the display check, so a path logged for a crossing already includes
// the crossing event itself.
void HotkeyManager::probeDisplayCrossing(const platform::Event& event) {
    const PathEntry entry{uptime(), event.location, static_cast<double>(event.deltaX),
                          static_cast<double>(event.deltaY), event.sourcePid};
    {
        // The guard lives in its own block because pointerPathDescription, used further down,
        // takes the same lock through pointerPath.
        std::lock_guard guard(ringKeyLock);
        if (pathCount_ < kPathLength) {
            path_[(pathStart_ + pathCount_++) % kPathLength] = entry;
        } else {
            // When full, pathStart_ marks the oldest sample: it is overwritten first, and then the
            // start moves on, so the next slot becomes the oldest and the count stays put.
            path_[pathStart_] = entry;
            pathStart_ = (pathStart_ + 1) % kPathLength;
        }
    }
    const std::uint32_t display = ScreenSpace::displayID(
        event.location, [](platform::Point p) { return platform::Screen::displayContaining(p); });
    // A point on no display leaves ptrLastDisplay alone, so the next point that does lie on one is
    // compared with the last known display.
    if (display == 0) return;
    if (ptrLastDisplay && ptrLastDisplay->id != display) {
        const LastDisplay last = *ptrLastDisplay;
        DebugLog::write([&] {
            const platform::Point at = event.location;
            // The leap is the straight distance between the two positions: (1910,500) to
            // (1925,508) gives 17. Beside it stands the event's own delta, so a position that
            // moved further than the reported motion shows up.
            return text(
                "[PTRJUMP] display %u→%u from (%.0f,%.0f) to (%.0f,%.0f) leap=%.0f "
                "hidΔ=(%.0f,%.0f) srcPid=%lld fingers=%d",
                last.id, display, last.at.x, last.at.y, at.x, at.y,
                std::hypot(at.x - last.at.x, at.y - last.at.y), entry.dx, entry.dy,
                static_cast<long long>(event.sourcePid), TouchMonitor::fingersDown.load());
        });
        DebugLog::write([&] { return "[PTRPATH] " + pointerPathDescription(); });
    }
    ptrLastDisplay = LastDisplay{display, event.location};
}

void HotkeyManager::recordPtrace(const platform::Event& event) {
    // Durations on the uptime clock, like the rest of the engine.
    const double now = uptime();
    const double dx = static_cast<double>(event.deltaX), dy = static_cast<double>(event.deltaY);
    // A zero timestamp counts as no lag, and a timestamp ahead of now is clamped to 0. An event
    // stamped 50.012 and handled at 50.020 has a lag of 8 ms.
    const double lag = event.timestamp != 0 ? std::max(0.0, (now - event.timestamp) * 1000) : 0;
    PtraceBucket& b = ptrace;
    // Setting lastMoveT together with start makes the first gap of a bucket 0.
    if (b.start == 0) b.start = b.lastMoveT = now;
    if (TouchMonitor::calibrating.load())
        DebugLog::write([&] { return text("[CALIB-P] t=%.0f d=(%.1f,%.1f)", now * 1000, dx, dy); });
    ++b.n;
    b.px += std::abs(dx) + std::abs(dy);
    // Events with a zero delta still count in n and in the gaps, but they don't count as pointer
    // movement here.
    if (dx != 0 || dy != 0) lastPointerMoveT = now;
    b.maxGapMs = std::max(b.maxGapMs, (now - b.lastMoveT) * 1000);
    b.lastMoveT = now;
    b.sumLagMs += lag;
    b.maxLagMs = std::max(b.maxLagMs, lag);
    const int fingers = TouchMonitor::fingersDown.load();
    b.minFingers = std::min(b.minFingers, fingers);
    b.maxFingers = std::max(b.maxFingers, fingers);
    if (now - b.start < 2) return;
    DebugLog::write([&] {
        return text(
            "[PTRACE] n=%d px=%.0f maxGap=%.0fms lag avg=%.1f max=%.1fms fingers=%d..%d "
            "keys=%d sinceKey=%.1fs load=%.1f",
            b.n, b.px, b.maxGapMs, b.n ? b.sumLagMs / b.n : 0, b.maxLagMs,
            b.minFingers == std::numeric_limits<int>::max() ? 0 : b.minFingers, b.maxFingers,
            ptraceKeys, ptraceLastKeyT > 0 ? now - ptraceLastKeyT : -1,
            platform::SystemInfo::loadAverage1());
    });
    b = PtraceBucket{};
    ptraceKeys = 0;
}

// The atomic increment gives each mark its own number, even when two are dropped at once. The
// number is captured by value so the toast on main shows the same one as the log line.
void HotkeyManager::dropMark() {
    const int n = markCount.fetch_add(1) + 1;
    onMain([](HotkeyManager& self) {
        if (self.onVoskMark) self.onVoskMark();
    });
    DebugLog::write([&] {
        const double last = ptraceLastKeyT.load();
        return "[MARK] ═══ VOSK MARK #" + std::to_string(n) +
               " ═══ menuOpen=" + (menuIsOpen() ? "true" : "false") +
               " fingers=" + std::to_string(TouchMonitor::fingersDown.load()) +
               text(" sinceKey=%.1fs", last > 0 ? uptime() - last : -1);
    });
    onMain([n](HotkeyManager&) {
        UserNotice::plain("◉ MARK #" + std::to_string(n), "info.circle", 4);
    });
}

void HotkeyManager::probeCover(platform::Point at) {
    onTap([at](HotkeyManager& self) {
        // The refresh comes before the cover question, so the answer and the description rest on
        // the current windows. An empty owner is logged as "the ring".
        self.windowCover.refresh(self.menuPanelWindowNumber.load(), static_cast<int>(self.ownPid),
                                 true, self.ringIsPreview.load());
        const bool preview = self.ringIsPreview.load();
        const auto owner =
            self.windowCover.cover(at, PointerOwnership::Event::scroll, preview, self.ringReach);
        if (!DebugLog::probeChannels().contains("PROBE-COVER")) return;
        DebugLog::write([&] {
            return text("[PROBE-COVER] (%.0f,%.0f) preview=%s → %s | %s", at.x, at.y,
                        preview ? "yes" : "no", owner ? owner->c_str() : "the ring",
                        self.windowCover.describe(at, self.menuPanelWindowNumber.load()).c_str());
        });
    });
}

}  // namespace kestramond
