// The side panel's show from the status item: a light one (nothing its view bakes in changed,
// the view is told it opened again) and a rebuilding one (the pin changed, a new view tree is
// hosted). Each pass shows, hides and lets the slide run out on the manual clock, outside the
// timing; it prints the time of a show ("us_per_show") and what one allocates
// ("allocs_per_show"). A light show drawn, after the idle release or not, shows what making the
// panel's drawn tree again costs.
#include <benchmark/benchmark.h>

#include "Kestramond/panel/SidePanelController.h"
#include "Kestramond/windows/ZonePanel.h"
#include "Platform/appkit/Views.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/RunLoop.h"
#include "bench/AllocationCount.h"
#include "bench/SimulatedDesktop.h"

namespace {

using kestramond::SidePanelController;

// Hides the panel and lets its fade and slide end.
void sidePanelShowHide(platform::ManualClock& clock) {
    SidePanelController::shared().hide();
    clock.advance(0.5);
    for (int turn = 0; turn < 64 && platform::RunLoop::main().runOnce(0); ++turn) {
    }
}

// What a pass does besides the show: a new view tree hosted (the pin changed), the panel's drawn
// tree let go of as the idle release does while it is hidden, its first frame drawn whole.
struct SidePanelShowMode {
    bool rebuild = false;
    bool release = false;
    bool draw = false;
};

void sidePanelShowRun(benchmark::State& state, SidePanelShowMode mode) {
    platform::ManualClock clock;
    platform::Clock::install(&clock);
    {
        bench::SimulatedDesktop desktop;
        SidePanelController& side = SidePanelController::shared();
        side.prewarm();
        side.show();
        sidePanelShowHide(clock);
        bool pinned = false;
        long allocations = 0;
        for (auto _ : state) {
            state.PauseTiming();
            sidePanelShowHide(clock);
            if (mode.rebuild) {
                pinned = !pinned;
                side.setPinned(pinned);
            }
            if (mode.release && side.panel()) side.panel()->releaseDrawing();
            state.ResumeTiming();
            const long before = bench::allocationCount();
            side.show();
            if (mode.draw && side.panel())
                benchmark::DoNotOptimize(platform::renderWindowContent(*side.panel(), 2));
            allocations += bench::allocationCount() - before;
        }
        const double shows = static_cast<double>(state.iterations());
        state.counters["allocs_per_show"] = static_cast<double>(allocations) / shows;
        state.counters["us_per_show"] = benchmark::Counter(
            shows * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
    platform::Clock::install(nullptr);
}

void BM_SidePanelShowLight(benchmark::State& state) {
    sidePanelShowRun(state, {});
}
BENCHMARK(BM_SidePanelShowLight);

void BM_SidePanelShowRebuilt(benchmark::State& state) {
    sidePanelShowRun(state, {.rebuild = true});
}
BENCHMARK(BM_SidePanelShowRebuilt);

// A light show drawn (its window's first frame rendered whole), with the panel's drawn tree kept
// (0) or let go of by the idle release while it was hidden (1): the difference is what making the
// tree again costs on a show.
void BM_SidePanelShowAndDraw(benchmark::State& state) {
    sidePanelShowRun(state, {.release = state.range(0) == 1, .draw = true});
}
BENCHMARK(BM_SidePanelShowAndDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
