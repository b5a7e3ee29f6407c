// The reminders' share of every ring open: one counted open on a persistent user-defaults domain
// (the count written through to its file, the rules asked), the way the ring's show calls it.
#include <benchmark/benchmark.h>

#include "AllocationCount.h"
#include "Kestramond/tours/DiscoverProgress.h"
#include "Kestramond/tours/NudgeCenter.h"
#include "Platform/foundation/UserDefaults.h"
#include "bench/SimulatedDesktop.h"

namespace {

void BM_NudgeMenuOpened(benchmark::State& state) {
    static bench::SimulatedDesktop desktop;
    platform::UserDefaults::setStandard(
        platform::UserDefaults::persistent("com.kestramond.bench.tours"));
    // Past every threshold, one tour done and today's tip shown: the rules run in full and pick
    // nothing, as on most opens of a seasoned user.
    kestramond::DiscoverProgress::mark("swipe");
    for (int i = 0; i < 120; ++i) kestramond::NudgeCenter::menuOpened(false);
    const long before = bench::allocationCount();
    for (auto _ : state) kestramond::NudgeCenter::menuOpened(false);
    state.counters["allocs"] = benchmark::Counter(
        static_cast<double>(bench::allocationCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_NudgeMenuOpened)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
