// The cost line of one open: how long it took, the frames a cold reveal waited for and their
// intervals, the page faults and processor time it cost.

#include <algorithm>
#include <span>
#include <string>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/menu/RingWarmth.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace {

// The open-cost line lists the first intervals of a cold reveal only.
constexpr std::size_t kOpenCostIntervals = 8;

}  // namespace

void RingWarmth::logOpenCost(const char* label, const RingSession::OpenCost& since, double t0,
                             double gap, int frames, std::span<const double> dts) const {
    // The counters and the clock first, so the formatting below does not count.
    const RingSession::OpenCost now = RingSession::openCostNow();
    const double wall = platform::Clock::shared().uptime();
    const bool edge = session().sessionEdgeOpen();
    const bool swipe = session().sessionOpen().byFlick();
    DebugLog::write([&](std::string& line) {
        std::string intervals;
        for (std::size_t i = 0; i < std::min<std::size_t>(dts.size(), kOpenCostIntervals); ++i) {
            if (i) intervals += ',';
            intervals += logText("%.0f", dts[i] * 1000);
        }
        line = logText(
            "[OPENCOST] %s gap=%.0fs wall=%.0fms frames=%d dts=[%s] minflt=+%lld majflt=+%lld "
            "cpu=+%.0fms edge=%s swipe=%s",
            label, gap, (wall - t0) * 1000, frames, intervals.c_str(),
            static_cast<long long>(now.minorFaults - since.minorFaults),
            static_cast<long long>(now.majorFaults - since.majorFaults),
            (now.cpuSeconds - since.cpuSeconds) * 1000, edge ? "yes" : "no", swipe ? "yes" : "no");
    });
}

}  // namespace kestramond
