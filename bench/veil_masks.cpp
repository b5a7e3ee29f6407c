// The veil's shaping on a 1512x982 screen: the variable-blur mask of the ring's spot with one
// side column (`spotMaskImage`, the column image included), and an unchanged `applyTuning` of
// the tuned blur. Prints milliseconds ("ms_per_call"), allocations ("allocs_per_call") and, for
// the tuning, layer writes ("writes_per_call", which should be 0). The grain over a 1920x1080
// screen through its top fade at its alpha, drawn through a group (0) or as the view tree draws
// it (1).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "Kestramond/overlays/BackdropWindow.h"
#include "Kestramond/overlays/GrainView.h"
#include "Platform/appkit/Screen.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/drawing/GradientLayer.h"
#include "Platform/drawing/Layer.h"
#include "Platform/drawing/LayerRenderer.h"
#include "Platform/runtime/Clock.h"

#include "bench/AllocationCount.h"
#include "bench/SimulatedDesktop.h"

namespace {

using kestramond::BackdropWindow;

// Totals for a whole benchmark loop, divided by the call count only at the end. The caller adds to
// calls and seconds on each pass and sets allocated once after the loop. Only the tuning benchmark
// fills writes, so the other two report 0 there without having measured it.
struct VeilBenchRun {
    long calls = 0;
    double seconds = 0;
    long allocated = 0;
    std::uint64_t writes = 0;

    // Needs at least one counted call, since every figure is divided by calls: 0.5 s over 100
    // calls gives 5 ms_per_call.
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
    // The spot's centre is the middle of the 1512x982 screen: 1512 / 2 = 756 and 982 / 2 = 491.
    const std::vector<BackdropWindow::Spot> spots{{{756, 491}, 160, 180}};
    // Worked out once before the loop, so the timing covers building the images but not this
    // geometry. The rectangle spans the full height and ends at x = 1480, 32 short of the right
    // edge.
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
    // The installed clock is a local of this function, so it is withdrawn before returning;
    // otherwise the platform would keep a pointer to a dead object.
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
    // Tuned once ahead of the loop, so each applyTuning below finds the same three values already
    // in place.
    blur.tune(40, 1.2, 0.5);
    VeilBenchRun run;
    // Layer::writes() is a running total, so the baseline is read after the prewarm and the first
    // tune to keep their writes out of the result.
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

void BM_VeilGrain(benchmark::State& state) {
    namespace drawing = platform::drawing;
    const bool asTheTreeDraws = state.range(0) == 1;
    kestramond::GrainView grain;
    grain.setFrame({0, 0, 1920, 1080});
    grain.grainScale = 2;  // one tile pixel a pixel at scale 1, no window
    grain.setAlphaValue(0.3);
    grain.setWantsLayer(true);
    // The fade runs from y = 1 to y = 0. Alpha climbs from 0.35 to 1 over the first 35 % of the
    // height, 0.35 * 1080 = 378 points, and stays at 1 beyond that.
    auto fade = drawing::GradientLayer::make();
    fade->setFrame({0, 0, 1920, 1080});
    fade->type = drawing::GradientType::axial;
    fade->startPoint = platform::Point{0.5, 1};
    fade->endPoint = platform::Point{0.5, 0};
    fade->colors = std::vector<drawing::Color>{drawing::Color::white(1, 0.35),
                                               drawing::Color::white(1), drawing::Color::white(1)};
    fade->locations = std::vector<double>{0, 0.35, 1};
    grain.layer()->mask = fade;
    // Created once outside the loop, so its cost is not counted; passes draw over one another's
    // pixels.
    drawing::RenderSurface surface({1920, 1080}, 1);
    drawing::GraphicsContext& g = surface.context();
    VeilBenchRun run;
    const long before = bench::allocationCount();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Both branches run the same drawContent and differ only in the wrapper: one takes the
        // view itself, the other is handed its layer and alpha.
        if (asTheTreeDraws)
            platform::ui::drawViewWithEffects(g, grain, [&] { grain.drawContent(g); });
        else
            drawing::drawWithLayerEffects(g, grain.layer(), grain.alphaValue(),
                                          [&] { grain.drawContent(g); });
        run.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++run.calls;
    }
    run.allocated = bench::allocationCount() - before;
    run.report(state);
}

}  // namespace

BENCHMARK(BM_VeilGrain)->ArgName("tree")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VeilSpotMaskWithColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VeilTuneUnchanged)->Unit(benchmark::kMicrosecond);
