// Sampling the 19 gesture films: one frame and one caption index of each per pass, at times
// spread over their loops. Prints the time and the allocations per sampled film. Then one
// 440-wide film card laid out and drawn at scale 2, a new film moment each pass.
#include <benchmark/benchmark.h>

#include <vector>

#include "Kestramond/tours/GestureDemoView.h"
#include "KestramondCore/guides/GestureDemo.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/runtime/Clock.h"
#include "Platform/ui/HostingView.h"
#include "bench/AllocationCount.h"
#include "bench/SimulatedDesktop.h"

namespace {

using kestramond::GestureDemo;

void BM_GestureFilmFrames(benchmark::State& state) {
    const GestureDemo::Ring ring(58, 14, 44, 120);
    std::vector<GestureDemo> films;
    // The films are built once, ahead of the allocation baseline, so the figures cover sampling
    // alone.
    for (GestureDemo::Kind kind : GestureDemo::allKinds) films.push_back(GestureDemo::make(kind, ring, false));
    double t = 0;
    const long before = bench::allocationCount();
    for (auto _ : state) {
        for (const GestureDemo& film : films) {
            benchmark::DoNotOptimize(film.frame(t));
            benchmark::DoNotOptimize(film.step(t));
        }
        // The time grows by a sixtieth per pass and is never wrapped here, so long runs ask the
        // films for times well past one loop.
        t += 1.0 / 60;
    }
    // One call here means a frame and a caption index together: 1000 passes over 19 films count as
    // 19,000, not 38,000.
    const double calls = static_cast<double>(state.iterations()) * static_cast<double>(films.size());
    state.counters["allocs"] = static_cast<double>(bench::allocationCount() - before) / calls;
    state.counters["ns_per_film"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(films.size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GestureFilmFrames);

// Each pass gives the host a new root view, updates it and draws it, so the time covers the whole
// path from view value to pixels. The host and the surface are made once and reused.
void BM_GestureFilmCardDraw(benchmark::State& state) {
    platform::ManualClock clock;
    // The clock is installed before the desktop and the views exist, and the inner block destroys
    // them before the clock is taken out again, so none of them outlives it.
    platform::Clock::install(&clock);
    {
        bench::SimulatedDesktop desktop;
        kestramond::GestureDemoView view;
        view.demo = GestureDemo::make(GestureDemo::Kind::holdKeySwipe, GestureDemo::Ring(58, 14, 44, 120), false);
        view.dirLabels = {"↑", "←", "↓", "→"};
        view.hyperCap = {"⇪", "caps lock"};
        view.shortcutText = "⌃⌥Space";
        platform::ui::HostingView host;
        host.setFrame({0, 0, kestramond::GestureDemoView::size.width, kestramond::GestureDemoView::size.height});
        platform::drawing::RenderSurface surface(kestramond::GestureDemoView::size, 2);
        double t = 0;
        for (auto _ : state) {
            // The moment is set before the view is wrapped for the host. The manual clock is never
            // advanced in this loop, so `t` is what moves the film.
            view.fixedTime = t;
            host.setRootView(platform::ui::View(view));
            host.updateNow();
            host.drawContent(surface.context());
            t += 1.0 / 60;
        }
        // A rate that is inverted gives seconds per card: 100 cards in 0.5 s print as 0.005.
        state.counters["s_per_card"] =
            benchmark::Counter(static_cast<double>(state.iterations()),
                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
    platform::Clock::install(nullptr);
}
BENCHMARK(BM_GestureFilmCardDraw);

}  // namespace
