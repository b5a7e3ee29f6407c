/*
 * Times the ring's frames under a chosen goo pass count by opening and closing it on a timer. A
 * notification sets the pass override, then each repetition opens the ring, waits 0.55 s, reads
 * the stamps of the newest FrameMeter session, closes the ring, logs one line of gap statistics
 * and books the next repetition 0.45 s later. The counters travel as arguments through the
 * main-queue callbacks, so the run itself keeps no state here.
 */
#include "Kestramond/diagnostics/GooAB.h"

#include <algorithm>
#include <cstdio>

#include "Kestramond/diagnostics/ProbeValues.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/FrameMeter.h"
#include "Kestramond/menu/ProbeRing.h"
#include "Kestramond/view/RingMetrics.h"
#include "Platform/foundation/DistributedNotificationCenter.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

// A function-local static exists from its first use, whatever the order of static initialisation.
// The reset hook below sets it back to false, after which observe() registers again.
bool& gooABObserved() {
    static bool observed = false;
    return observed;
}

const bool gooABRegistered = [] {
    platform::ResetHooks::add("GooAB", [] { gooABObserved() = false; });
    return true;
}();

}  // namespace

void GooAB::observe() {
    (void)gooABRegistered;
    if (gooABObserved()) return;
    gooABObserved() = true;
    platform::DistributedNotificationCenter::default_().addObserver(
        kNotification, [](const platform::Notification& notification) { start(notification); });
}

std::optional<int> GooAB::integer(const platform::Notification& notification,
                                  const std::string& key) {
    const std::optional<std::string> text = probes::text(notification.userInfo, key);
    return text ? probes::strict<int>(*text) : std::nullopt;
}

// Expects ascending input. With 10 gaps, p 0.5 reads index 5 and p 0.9 index 9, the largest; p 1
// would give 10 and is held at 9.
double GooAB::pct(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    const auto n = sorted.size();
    return sorted[std::min(n - 1, static_cast<std::size_t>(p * static_cast<double>(n)))];
}

std::string GooAB::repLine(int passes, int rep, const std::vector<double>& stamps) {
    std::vector<double> gaps;
    // Stamps are in seconds and gaps in milliseconds. Starting at 1 pairs each stamp with the one
    // before, so no stamp or a single one gives no gaps.
    for (std::size_t i = 1; i < stamps.size(); ++i)
        gaps.push_back((stamps[i] - stamps[i - 1]) * 1000);
    std::sort(gaps.begin(), gaps.end());
    const double max = gaps.empty() ? 0 : gaps.back();
    const auto late = std::count_if(gaps.begin(), gaps.end(), [](double g) { return g > kLateMs; });
    char line[160];
    std::snprintf(line, sizeof line,
                  "[AB] passes=%d rep=%d frames=%d median=%.1f p90=%.1f max=%.1f late>16ms=%d",
                  passes, rep, static_cast<int>(gaps.size()), pct(gaps, 0.5), pct(gaps, 0.9), max,
                  static_cast<int>(late));
    return line;
}

void GooAB::start(const platform::Notification& notification) {
    const int passes = integer(notification, "passes").value_or(kDefaultPasses);
    const int reps = integer(notification, "reps").value_or(kDefaultReps);
    RingMetrics::gooPassOverride = passes;
    DebugLog::write("[AB] === arm passes=" + std::to_string(passes) +
                    " reps=" + std::to_string(reps) + " ===");
    runRep(0, reps, passes);
}

void GooAB::runRep(int rep, int reps, int passes) {
    if (rep >= reps) {
        DebugLog::write("[AB] === arm passes=" + std::to_string(passes) + " complete ===");
        return;
    }
    ProbeRing* controller = ProbeRing::current();
    // Without a ring the chain ends here, and the "complete" line is not logged.
    if (!controller) return;
    // Opened as the first open after an hour of idle.
    controller->probeSetLastOpenAt(platform::Clock::shared().uptime() - kIdleBefore);
    controller->probeShow();
    platform::MainQueue::asyncAfter(kOpenFor, [rep, reps, passes] {
        ProbeRing* ring = ProbeRing::current();
        if (!ring) return;
        const auto& sessions = FrameMeter::shared().sessions;
        // Copied before the dismissal, so the line covers the frames recorded up to this point.
        const std::vector<double> stamps =
            sessions.empty() ? std::vector<double>{} : sessions.back().stamps;
        ring->probeDismiss(false, "unspecified");
        DebugLog::write(repLine(passes, rep, stamps));
        platform::MainQueue::asyncAfter(kRestFor,
                                        [rep, reps, passes] { runRep(rep + 1, reps, passes); });
    });
}

}  // namespace kestramond
