// One pointer step of a carried strip among eight resident strips: its latch, its shape, the
// swap target and the predicted landing's clear place (which steps point by point past two
// strips in its way). Prints time and allocations per step (none: the rules take spans and
// answer values).
#include <benchmark/benchmark.h>

#include <vector>

#include "KestramondCore/strips/FolderStrip.h"
#include "bench/AllocationCount.h"

namespace {

using kestramond::FolderStrip;
using platform::Point;
using platform::Rect;

void BM_StripDragRules(benchmark::State& state) {
    const Rect screen{0, 0, 1512, 957};
    const FolderStrip::Metrics metrics(FolderStrip::stripPill(56), true);
    std::vector<FolderStrip::Resident> residents;
    std::vector<Rect> taken;
    for (int i = 0; i < 8; ++i) {
        platform::Uuid::Bytes bytes{};
        bytes[15] = static_cast<std::uint8_t>(i + 1);
        const Rect capsule{200.0 + 150 * (i % 4), 300.0 + 120 * (i / 4), 125, 42};
        residents.push_back({platform::Uuid(bytes), capsule});
        taken.push_back(capsule.insetBy(-10, -10));
    }
    FolderStrip::Hold hold = FolderStrip::Hold::free();
    std::optional<platform::Uuid> target;
    double x = 180;
    long allocations = 0;
    const auto step = [&] {
        x = x > 900 ? 180 : x + 3;
        const Rect drawn{x, 310, 125, 42};
        const long before = bench::allocationCount();
        hold = FolderStrip::hold(drawn, {3, 0}, screen, metrics, hold);
        const FolderStrip::Orientation shape = FolderStrip::shape(hold, drawn.center(), screen);
        target = FolderStrip::swapTarget(drawn, drawn, residents, target, std::nullopt,
                                         metrics.snapDistance());
        const std::optional<Rect> clear = FolderStrip::nearestClear(drawn, taken, screen);
        allocations += bench::allocationCount() - before;
        benchmark::DoNotOptimize(shape);
        benchmark::DoNotOptimize(clear);
    };
    step();
    allocations = 0;
    for (auto _ : state) step();
    const double steps = static_cast<double>(state.iterations());
    state.counters["allocs_per_step"] = static_cast<double>(allocations) / steps;
    state.counters["ns_per_step"] = benchmark::Counter(
        steps * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StripDragRules);

}  // namespace
