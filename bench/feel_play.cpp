// A moment's sound and haptic, as the ring plays them on every hover: `NavThud::play(hover)`
// (settings, voice, prepared player, volume, handed to the audio queue) and `Haptics::feel(tick)`
// (settings, one pulse handed to the haptic queue). What the queues then do is not timed: they are
// drained every so many calls, outside the timing. "allocs_per_call" is what one call allocates.
#include <benchmark/benchmark.h>

#include "Kestramond/feel/Haptics.h"
#include "Kestramond/feel/NavThud.h"
#include "Platform/runtime/SerialQueue.h"
#include "bench/AllocationCount.h"
#include "bench/SimulatedDesktop.h"

namespace {

constexpr int kFeelDrainEvery = 1024;

template <class Call>
void feelPlayRun(benchmark::State& state, platform::SerialQueue& queue, Call&& call) {
    bench::SimulatedDesktop desktop;
    queue.setMode(platform::SerialQueue::Mode::manual);
    kestramond::NavThud::prewarm({});
    // Warm up: the first calls size what later ones reuse.
    for (int i = 0; i < kFeelDrainEvery; ++i) call();
    platform::SerialQueue::drainAll();
    long counted = 0;
    long calls = 0;
    int sinceDrain = 0;
    for (auto _ : state) {
        const long before = bench::allocationCount();
        call();
        counted += bench::allocationCount() - before;
        ++calls;
        if (++sinceDrain == kFeelDrainEvery) {
            state.PauseTiming();
            platform::SerialQueue::drainAll();
            sinceDrain = 0;
            state.ResumeTiming();
        }
    }
    platform::SerialQueue::drainAll();
    queue.setMode(std::nullopt);
    state.SetItemsProcessed(calls);
    state.counters["allocs_per_call"] =
        benchmark::Counter(calls ? static_cast<double>(counted) / static_cast<double>(calls) : 0);
    state.counters["ns_per_call"] =
        benchmark::Counter(static_cast<double>(calls) * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FeelPlayHoverSound(benchmark::State& state) {
    feelPlayRun(state, kestramond::NavThud::audioQueue(), [] {
        benchmark::DoNotOptimize(kestramond::NavThud::play(kestramond::SoundCue::hover));
    });
}
BENCHMARK(BM_FeelPlayHoverSound);

void BM_FeelPlayTickHaptic(benchmark::State& state) {
    feelPlayRun(state, kestramond::Haptics::hapticQueue(),
                [] { kestramond::Haptics::feel(kestramond::HapticFeel::tick); });
}
BENCHMARK(BM_FeelPlayTickHaptic);

}  // namespace
