// One arrange hover frame on an eight-seat ring: the judge decides where the held main would go
// (inserting, so a rotate), the decided edit is applied to a copy of the pills, and the row
// preview of that edit is built. Prints time per frame and allocations per decision (none: the
// decision copies no list, its texts are constants and its row questions are borrowed).
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "Kestramond/config/SliceConfig.h"
#include "KestramondCore/arrange/DualList.h"
#include "KestramondCore/arrange/SatHover.h"
#include "bench/AllocationCount.h"
#include "bench/ArrangeBenchPill.h"

namespace {

using kestramond::DualList;
using kestramond::SatHover;
using kestramond::SliceConfig;

void BM_ArrangeDecide(benchmark::State& state) {
    std::vector<SliceConfig> ring;
    for (int i = 0; i < 8; ++i) ring.push_back(bench::arrangeBenchPill("p" + std::to_string(i), i));
    for (int i : {1, 4})
        ring[static_cast<std::size_t>(i)].altActionBox =
            std::vector<SliceConfig>{bench::arrangeBenchPill("alt" + std::to_string(i), std::nullopt)};
    ring[6].altActionBox = std::vector<SliceConfig>{bench::arrangeBenchPill("parked", 3)};

    // The hand holds the main of row 1, nearest to seat 5's petal.
    SatHover::Candidates candidates;
    candidates.petalOrd = 5;
    candidates.petalDist = 12;
    candidates.shelfOrd = 5;
    candidates.shelfDist = 40;
    const auto ordToRow = [](int ord) -> std::optional<int> { return ord; };
    const auto linked = [&ring](int row) {
        const std::optional<SliceConfig> alt = ring[static_cast<std::size_t>(row)].altItem();
        return alt && !alt->slot;
    };
    const auto occupied = [](int) { return true; };
    const auto no = [](int) { return false; };

    long decideAllocations = 0;
    const auto frame = [&] {
        const long before = bench::allocationCount();
        const SatHover::Decision decision = SatHover::decide(
            SatHover::Held::main(1), candidates, 20, 8, 8, false, false, true, true, ordToRow,
            linked, occupied, 0, no, no, true, false);
        decideAllocations += bench::allocationCount() - before;
        const auto edit = [&decision](std::vector<SliceConfig>& list) {
            return SatHover::apply(decision.op, list, 8, std::nullopt, std::nullopt, 3);
        };
        std::vector<SliceConfig> copy = ring;
        benchmark::DoNotOptimize(edit(copy));
        benchmark::DoNotOptimize(copy);
        DualList::RowPreview preview = DualList::preview(ring, 8, edit);
        benchmark::DoNotOptimize(preview);
    };
    frame();
    decideAllocations = 0;
    for (auto _ : state) frame();
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_decide"] = static_cast<double>(decideAllocations) / frames;
    state.counters["ns_per_frame"] = benchmark::Counter(
        frames * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ArrangeDecide);

}  // namespace
