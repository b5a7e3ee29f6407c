// The developer probes' hooks on the ring's main road, as every build pays them while nothing is
// watched: the layout shadow's frame test (its gate worked out once) and a redraw census note of
// a model the census does not watch. Prints nanoseconds per call and allocations per call.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "Kestramond/diagnostics/LayoutShadow.h"
#include "Kestramond/diagnostics/RedrawCensus.h"
#include "Kestramond/view/KestramondModel.h"
#include "bench/AllocationCount.h"

namespace {

void BM_ProbeHooksShadowProbeFrameOff(benchmark::State& state) {
    (void)kestramond::LayoutShadow::enabled();
    long calls = 0;
    const long before = bench::allocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(kestramond::LayoutShadow::probeFrame());
        kestramond::LayoutShadow::advanceFrame();
        ++calls;
    }
    state.counters["allocs_per_call"] = static_cast<double>(bench::allocationCount() - before) /
                                        static_cast<double>(std::max<long>(1, calls));
}

void BM_ProbeHooksCensusNoteUnwatched(benchmark::State& state) {
    kestramond::KestramondModel drawn, watched;
    kestramond::RedrawCensus::beginLive(&watched);
    long calls = 0;
    const long before = bench::allocationCount();
    for (auto _ : state) {
        kestramond::RedrawCensus::note(&drawn, "ring.body");
        kestramond::RedrawCensus::notePill(&drawn, 3);
        benchmark::ClobberMemory();
        ++calls;
    }
    kestramond::RedrawCensus::end();
    state.counters["allocs_per_call"] = static_cast<double>(bench::allocationCount() - before) /
                                        static_cast<double>(std::max<long>(1, calls));
}

BENCHMARK(BM_ProbeHooksShadowProbeFrameOff);
BENCHMARK(BM_ProbeHooksCensusNoteUnwatched);

}  // namespace
