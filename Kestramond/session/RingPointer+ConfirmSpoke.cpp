// Where the confirm flow draws: the screen centre of a pill or petal as drawn now, where its spoke
// starts, which seat holds the pill waiting for confirmation and whether a click confirms it; and
// the pointer positions handed to the trail through its gate, with the finger badge following.

#include <algorithm>
#include <cmath>
#include <limits>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/overlays/TrailStore.h"
#include "Kestramond/overlays/WindowPreviewCard.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/RingPorts.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/triggers/FingerBadge.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/input/GrammarEngine.h"
#include "KestramondCore/overlays/TrailGate.h"
#include "KestramondCore/windows/WindowPick.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace {

constexpr double kTrailTraceGap = 0.3;

// The verdict's text equals `last` (compared without building the text).
bool trailSameVerdict(const std::string& last, const TrailGate::Verdict& verdict) {
    if (verdict.allows()) return last == "allow";
    return last.size() == 5 + verdict.denied.size() && last.starts_with("deny:") &&
           last.ends_with(verdict.denied);
}

}  // namespace

bool RingPointer::editingSurfaceUp() const {
    if (editModePort().liveEditMode()) return true;
    if (!model()) return false;
    if (model()->editBadgePill.peek() || model()->editBadgeHub.peek()) return true;
    return model()->editArrangeMode.peek();
}

void RingPointer::feedMouseTrail(platform::Point point) {
    const double now = platform::Clock::shared().uptime();
    // 1. The finger-count badge rides beside the pointer.
    FingerBadge::shared().follow(point);
    // 2, 3.
    const RadialConfig& config = ConfigManager::shared().config();
    const double sinceClose =
        trailStore_.closeStamp
            ? platform::Clock::shared().now().secondsSince1970 - *trailStore_.closeStamp
            : std::numeric_limits<double>::infinity();
    const TrailGate::Verdict verdict = TrailGate::handFeed(
        {config.mouseTrail, config.trailAlwaysOn, session().isVisible(), sinceClose,
         config.trailLifetime, isRecenterGliding_ || drawnFlight_, editingSurfaceUp()});
    const bool probing = DebugLog::probeChannels().contains("TRAIL");
    // 4. A gate line only when the verdict changes.
    if (!trailSameVerdict(lastTrailVerdict_, verdict)) {
        std::string text = verdict.text();
        if (probing)
            DebugLog::write(logText("[TRAIL] gate %s → %s at=(%.0f,%.0f) points=%d",
                                    lastTrailVerdict_.c_str(), text.c_str(), point.x, point.y,
                                    trailStore_.pointCount()));
        lastTrailVerdict_ = std::move(text);
    }
    // 5. A trace line at most every 0.3 s.
    if (now - lastTrailFeedTrace_ > kTrailTraceGap) {
        lastTrailFeedTrace_ = now;
        if (probing)
            DebugLog::write(logText(
                "[TRAIL] feed=(%.0f,%.0f) gate=%s menuOpen=%s points=%d ticker=%s window=%s",
                point.x, point.y, lastTrailVerdict_.c_str(),
                session().isVisible() ? "true" : "false", trailStore_.pointCount(),
                trailStore_.agerRunning() ? "true" : "false",
                trailStore_.windowShown() ? "true" : "false"));
    }
    // 6.
    if (verdict.allows()) trailStore_.feed(point, TrailStore::Author::hand);
}

}  // namespace kestramond
