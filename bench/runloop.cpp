// The main run loop under the load of a ring session: blocks posted from other threads and
// timers and delayed blocks coming due every frame.
#include <benchmark/benchmark.h>

#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/runtime/Timer.h"

namespace {

void BM_PerformedBlocks(benchmark::State& state) {
    const int blocks = static_cast<int>(state.range(0));
    int ran = 0;
    for (auto _ : state) {
        for (int i = 0; i < blocks; ++i) platform::MainQueue::async([&ran] { ++ran; });
        platform::RunLoop::main().runOnce(0);
    }
    benchmark::DoNotOptimize(ran);
    state.SetItemsProcessed(state.iterations() * blocks);
}
BENCHMARK(BM_PerformedBlocks)->Arg(1)->Arg(64);

// One frame (1/120 s) at a time, with `range(0)` repeating timers and as many delayed blocks
// scheduled and cancelled per frame.
void BM_FrameOfTimers(benchmark::State& state) {
    platform::ManualClock clock;
    platform::Clock::install(&clock);
    const int count = static_cast<int>(state.range(0));
    std::vector<platform::Timer> timers;
    int fired = 0;
    for (int i = 0; i < count; ++i)
        timers.push_back(platform::Timer::scheduled(1.0 / 120 * (1 + i % 4), true,
                                                    [&fired](platform::Timer&) { ++fired; }));
    for (auto _ : state) {
        for (int i = 0; i < count; ++i)
            platform::MainQueue::asyncAfter(0.25, [&fired] { ++fired; }).cancel();
        clock.advance(1.0 / 120);
        platform::RunLoop::main().runOnce(0);
    }
    benchmark::DoNotOptimize(fired);
    for (auto& t : timers) t.invalidate();
    platform::RunLoop::main().reset();
    platform::Clock::install(nullptr);
}
BENCHMARK(BM_FrameOfTimers)->Arg(8)->Arg(64);

}  // namespace
