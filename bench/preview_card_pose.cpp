// One frame of the window preview card growing out of its petal: `apply(progress, ringAlpha)` on
// a shown card, the progress sweeping 0 to the spring's overshoot and back. Prints nanoseconds
// ("ns_per_frame"), layer writes ("writes_per_frame") and allocations ("allocs_per_frame") per
// frame.
#include <benchmark/benchmark.h>

#include <optional>

#include "Kestramond/overlays/WindowPreviewCard.h"
#include "Platform/appkit/Screen.h"
#include "Platform/drawing/Layer.h"
#include "bench/AllocationCount.h"
#include "bench/SimulatedDesktop.h"

namespace {

void BM_PreviewCardPose(benchmark::State& state) {
    bench::SimulatedDesktop desktop;
    kestramond::WindowPreviewCard card;
    const kestramond::CensusWindow window{1, 1, {true, false, "Report", 400000}, {0, 0, 800, 500}};
    card.present(platform::Uuid::random(),
                 kestramond::WindowPreviewCard::Subject::forWindow(window, "com.example.Notes"),
                 {500, 500}, {1, 0}, 66, 17, "Report", 12, 0, std::nullopt,
                 *platform::Screen::main(), 0, 1, kestramond::WindowPick::CardGrowth::overPill);
    double progress = 0;
    double step = 0.05;
    const long before = bench::allocationCount();
    const std::uint64_t writesBefore = platform::drawing::Layer::writes();
    for (auto _ : state) {
        progress += step;
        if (progress > 1.05 || progress < 0) step = -step;
        card.apply(progress, 1);
        benchmark::DoNotOptimize(card.drawnRect());
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::allocationCount() - before) / frames;
    state.counters["writes_per_frame"] =
        static_cast<double>(platform::drawing::Layer::writes() - writesBefore) / frames;
    state.counters["ns_per_frame"] = benchmark::Counter(
        frames * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    card.hide("bench");
}
BENCHMARK(BM_PreviewCardPose);

}  // namespace
