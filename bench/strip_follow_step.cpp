// One follow step of a strip carried among eight open strips, as the move beat runs it once a
// frame: the window moved, the hold and shape, the swap decision, the predicted landing (snapped
// to neighbours, moved clear of them) and the ghost. Prints time and allocations per step.
#include <benchmark/benchmark.h>

#include "Kestramond/strips/FolderStripController.h"
#include "Kestramond/strips/FolderStripModel.h"
#include "bench/AllocationCount.h"
#include "bench/SimulatedDesktop.h"

namespace {

using kestramond::FolderStripController;
using kestramond::SliceConfig;
using platform::Point;

SliceConfig followStepFolder(int pills) {
    SliceConfig folder;
    folder.id = platform::Uuid::random();
    folder.label = "F";
    std::vector<SliceConfig> children(static_cast<std::size_t>(pills));
    for (SliceConfig& pill : children) {
        pill.id = platform::Uuid::random();
        pill.icon = "star";
    }
    folder.children = children;
    return folder;
}

void BM_StripFollowStep(benchmark::State& state) {
    bench::SimulatedDesktop desk;
    FolderStripController& strips = FolderStripController::shared();
    for (int i = 0; i < 8; ++i)
        strips.show(followStepFolder(3), {250.0 + 300 * (i % 4), 300.0 + 250 * (i / 4)},
                    std::nullopt, "main", std::nullopt, true, false);
    const SliceConfig carried = followStepFolder(3);
    strips.beginTear(carried, std::nullopt, "main", {200, 420});
    const auto strip = strips.strip(carried.id);
    double x = 200;
    long allocations = 0;
    const auto step = [&] {
        x = x > 1200 ? 200 : x + 3;
        const long before = bench::allocationCount();
        strips.follow(*strip, Point{x, 420});
        allocations += bench::allocationCount() - before;
    };
    step();
    allocations = 0;
    for (auto _ : state) step();
    const double steps = static_cast<double>(state.iterations());
    state.counters["allocs_per_step"] = static_cast<double>(allocations) / steps;
    state.counters["ns_per_step"] = benchmark::Counter(
        steps * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    strips.tearCancelled();
}
BENCHMARK(BM_StripFollowStep);

}  // namespace
