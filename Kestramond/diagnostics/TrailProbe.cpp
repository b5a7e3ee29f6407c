#include "Kestramond/diagnostics/TrailProbe.h"

#include <deque>
#include <mutex>

#include "Kestramond/config/AppPaths.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

struct TrailProbeRing {
    std::mutex lock;
    std::deque<TrailProbe::Mark> marks;
};

TrailProbeRing& trailProbeRing() {
    static TrailProbeRing* ring = [] {
        auto* made = new TrailProbeRing;  // kept for the life of the process
        platform::ResetHooks::add("TrailProbe", [made] {
            std::lock_guard guard(made->lock);
            made->marks.clear();
        });
        return made;
    }();
    return *ring;
}

}  // namespace

void TrailProbe::mark(int kind, platform::Point point) {
    if (!AppPaths::isDevBuild()) return;
    TrailProbeRing& ring = trailProbeRing();
    const double now = platform::Clock::shared().uptime();
    std::lock_guard guard(ring.lock);
    ring.marks.push_back(Mark{now, kind, point});
    if (ring.marks.size() > kCapacity) ring.marks.pop_front();
}

std::vector<TrailProbe::Mark> TrailProbe::marks() {
    TrailProbeRing& ring = trailProbeRing();
    std::lock_guard guard(ring.lock);
    return {ring.marks.begin(), ring.marks.end()};
}

}  // namespace kestramond
