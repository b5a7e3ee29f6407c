// The veil's shaping on a 1512x982 screen: the variable-blur mask of the ring's spot with one
// side column (`spotMaskImage`, the column image included), and an unchanged `applyTuning` of
// the tuned blur. Prints milliseconds ("ms_per_call"), allocations ("allocs_per_call") and, for
// the tuning, layer writes ("writes_per_call", which should be 0).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "Kestramond/overlays/BackdropWindow.h"
#include "Platform/appkit/Screen.h"
#include "Platform/drawing/Layer.h"
#include "Platform/runtime/Clock.h"

#include "bench/AllocationCount.h"
#include "bench/SimulatedDesktop.h"

namespace {

using kestramond::BackdropWindow;

struct VeilBenchRun {
    long calls = 0;
    double seconds = 0;
    long allocated = 0;
    std::uint64_t writes = 0;

    void report(benchmark::State& state) const {
        const double n = static_cast<double>(calls);
        state.counters["ms_per_call"] = seconds * 1e3 / n;
        state.counters["allocs_per_call"] = static_cast<double>(allocated) / n;
        state.counters["writes_per_call"] = static_cast<double>(writes) / n;
    }
};

void BM_VeilSpotMaskWithColumn(benchmark::State& state) {
    platform::ManualClock clock;
    platform::Clock::install(&clock);
    bench::SimulatedDesktop desk;
    const platform::Screen screen = *platform::Screen::main();
    BackdropWindow veil;
    const std::vector<BackdropWindow::Spot> spots{{{756, 491}, 160, 180}};
    const auto column = BackdropWindow::columnGeometry({1180, 0, 300, 982}, screen, {});
    VeilBenchRun run;
    const long before = bench::allocationCount();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto columns = BackdropWindow::columnMaskImage({column}, screen.frame);
        auto mask = veil.spotMaskImage(spots, screen, 0.62, 0.2, columns);
        benchmark::DoNotOptimize(mask);
        run.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++run.calls;
    }
    run.allocated = bench::allocationCount() - before;
    run.report(state);
    platform::Clock::install(nullptr);
}

void BM_VeilTuneUnchanged(benchmark::State& state) {
    platform::ManualClock clock;
    platform::Clock::install(&clock);
    bench::SimulatedDesktop desk;
    const platform::Screen screen = *platform::Screen::main();
    BackdropWindow veil;
    veil.prewarmComposite(screen);
    kestramond::TunedBackdropView& blur = *veil.blurView;
    blur.tune(40, 1.2, 0.5);
    VeilBenchRun run;
    const auto writesBefore = platform::drawing::Layer::writes();
    const long before = bench::allocationCount();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        blur.applyTuning();
        run.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++run.calls;
    }
    run.allocated = bench::allocationCount() - before;
    run.writes = platform::drawing::Layer::writes() - writesBefore;
    run.report(state);
    platform::Clock::install(nullptr);
}

}  // namespace

BENCHMARK(BM_VeilSpotMaskWithColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VeilTuneUnchanged)->Unit(benchmark::kMicrosecond);
