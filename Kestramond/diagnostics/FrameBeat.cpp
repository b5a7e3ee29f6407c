/*
 * Sums up one animation's frame stamps in a single log line, judging each gap between frames by
 * the gap between their targets.
 */
#include "Kestramond/diagnostics/FrameBeat.h"

#include <algorithm>
#include <cstdio>

#include "Kestramond/StandInCalls.h"
#include "Kestramond/log/DebugLog.h"

namespace kestramond {

std::string FrameBeat::reportLine() const {
    double seconds = stamps.size() > 1 ? stamps.back() - stamps.front() : 0;
    double worst = 0;
    int dropped = 0;
    for (std::size_t i = 1; i < stamps.size(); ++i) {
        const double gap = stamps[i] - stamps[i - 1];
        worst = std::max(worst, gap);
        // Targets 10 ms apart set the limit at 15 ms, so a gap of 40 ms counts as one drop, not
        // three. A frame without a target is never counted.
        const double expected = i < targets.size() ? targets[i] - targets[i - 1] : 0;
        if (expected > 0 && gap > expected * 1.5) ++dropped;
    }
    // The worst gap is spread over the run: 20 ms in a run of 2 s gives 10 ms/s.
    const double steady = seconds > 0 ? worst * 1000 / seconds : 0;
    char buf[256];
    std::snprintf(
        buf, sizeof buf, "[FRAMES:%s] %.2fs %d frames steady=%.0fms/s dropped=%d worst=%.0fms",
        label.c_str(), seconds, static_cast<int>(stamps.size()), steady, dropped, worst * 1000);
    return buf;
}

void FrameBeat::report() {
    StandInCalls::record("FrameBeat.report " + label);
    DebugLog::write(reportLine());
}

}  // namespace kestramond
