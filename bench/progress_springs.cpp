// The progress springs' per-frame pass: six live springs stepped once per 120 Hz frame, each
// reading and writing its value through its closures. A spring's value is held away from its
// target, so none ever settles and the list keeps six. Prints the time and the allocations per
// frame (the pass allocates nothing).
#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "Kestramond/menu/RadialMenuController.h"
#include "Platform/runtime/Clock.h"

#include "Kestramond/overlays/TetherWindowController.h"
#include "Kestramond/session/RingClock.h"
#include "Kestramond/session/SpringHandle.h"
#include "bench/AllocationCount.h"
#include "bench/SimulatedDesktop.h"

namespace {

using kestramond::RadialMenuController;
using kestramond::SpringHandle;

void BM_ProgressSpringsSixLive(benchmark::State& state) {
    platform::ManualClock clock;
    platform::Clock::install(&clock);
    {
        bench::SimulatedDesktop desktop;
        RadialMenuController ring;
        std::array<double, 6> written{};
        std::array<std::shared_ptr<SpringHandle>, 6> slots;
        for (std::size_t i = 0; i < slots.size(); ++i)
            ring.ringClock().startProgressSpring(
                slots[i], 1.0, [] { return 0.0; },
                [&written, i](double value) { written[i] = value; }, nullptr);
        double now = 1;
        ring.ringClock().stepProgressSprings(now);  // the first frame records the time
        long frames = 0;
        long allocations = 0;
        for (auto _ : state) {
            now += 1.0 / 120;
            const long before = bench::allocationCount();
            ring.ringClock().stepProgressSprings(now);
            allocations += bench::allocationCount() - before;
            ++frames;
        }
        benchmark::DoNotOptimize(written);
        state.counters["springs"] = static_cast<double>(ring.ringClock().springs().list.size());
        state.counters["allocs_per_frame"] =
            static_cast<double>(allocations) / static_cast<double>(std::max<long>(1, frames));
    }
    platform::Clock::install(nullptr);
}

BENCHMARK(BM_ProgressSpringsSixLive);

}  // namespace
