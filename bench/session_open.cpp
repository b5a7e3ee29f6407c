// The ring's open from a parked panel: wall time from entering the main lane's trigger to the
// end of the first frame-clock tick and the host update after it, the view model composed; and
// the allocations of one open ("allocs_per_open"); the time per open prints in ms. The close
// between two opens is not measured.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimAppKit.h"
#include "Platform/ui/HostingView.h"

#include "Kestramond/menu/RingWarmth.h"
#include "Kestramond/session/RingClock.h"
#include "Kestramond/session/RingComposition.h"
#include "bench/AllocationCount.h"
#include "bench/SimulatedDesktop.h"

namespace {

using kestramond::RadialMenuController;

void BM_SessionOpen(benchmark::State& state) {
    bench::SimulatedDesktop desktop;
    RadialMenuController ring;
    ring.prebuildPanel();
    ring.ringWarmth().parkPanelInvisible();
    long allocations = 0;
    for (auto _ : state) {
        const long before = bench::allocationCount();
        ring.triggerDown(kestramond::TriggerStep::Lane::main);
        if (ring.ringClock().frameLink())
            ring.ringClock().frameClockTick(*ring.ringClock().frameLink());
        if (ring.ringComposition().liveHostView())
            ring.ringComposition().liveHostView()->updateNow();
        allocations += bench::allocationCount() - before;
        state.PauseTiming();
        ring.dismiss(false, "bench");
        platform::RunLoop::main().runOnce(0);
        state.ResumeTiming();
    }
    state.counters["allocs_per_open"] =
        benchmark::Counter(static_cast<double>(allocations) / state.iterations());
}

}  // namespace

BENCHMARK(BM_SessionOpen)->Unit(benchmark::kMillisecond);
