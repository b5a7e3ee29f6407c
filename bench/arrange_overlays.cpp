// One band pass of the arrange overlays: 8 root pills (4 carrying alternatives, two linked and
// two parked) and an open folder of 7 petals. Each pass reads the drawn and empty seats of both
// surfaces, every placed root and folder row, the seat, shelf and box points and the couple
// link points. Prints time and allocations per pass.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingMetrics.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "Kestramond/view/layers/BandScope.h"
#include "KestramondCore/arrange/ArrangeMotion.h"
#include "bench/AllocationCount.h"
#include "bench/ArrangeBenchPill.h"

namespace {

using kestramond::ArrangeSurface;
using kestramond::KestramondContent;
using kestramond::KestramondModel;
using kestramond::SliceConfig;

// Sets up one still scene and reads it repeatedly through the content object. The slot table and
// the shared motion are process-wide, so both are set before the first pass and reset after the
// last.
void BM_ArrangeOverlays(benchmark::State& state) {
    kestramond::RingMetrics::fixedSlotTable = std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7};
    KestramondModel model;
    std::vector<SliceConfig> root;
    for (int i = 0; i < 8; ++i) root.push_back(bench::arrangeBenchPill("p" + std::to_string(i), i));
    for (int i : {1, 3, 5, 7}) {
        SliceConfig alt = bench::arrangeBenchPill("alt" + std::to_string(i), (i + 3) % 8);
        // Rows 1 and 3 lose their slot and so count as linked. Rows 5 and 7 keep theirs, parked at
        // seats 0 and 2.
        if (i < 4) alt.slot.reset();  // linked
        root[static_cast<std::size_t>(i)].altActionBox = std::vector<SliceConfig>{alt};
    }
    std::vector<SliceConfig> petals;
    for (int i = 0; i < 7; ++i) petals.push_back(bench::arrangeBenchPill("s" + std::to_string(i)));
    root[2].children = petals;
    model.slices = root;
    model.satelliteSlices = petals;
    model.satelliteParent = 2;
    model.fanOpen = true;
    model.editArrangeMode = true;
    // A fresh motion clears channels left by an earlier benchmark; this one feeds no aims of its
    // own.
    kestramond::ArrangeMotion::shared() = kestramond::ArrangeMotion();
    // The content is given the model's address, so the model has to be declared first and outlive
    // it.
    const KestramondContent content(&model);

    long allocations = 0;
    const auto pass = [&] {
        const long before = bench::allocationCount();
        // The scope lives until the lambda returns, so every read below happens inside one band
        // pass. Its construction is counted, but its destruction comes after the allocation total
        // is taken.
        kestramond::BandScope::Pass scope(model);
        for (const ArrangeSurface s : {ArrangeSurface::root, ArrangeSurface::satellite}) {
            const KestramondContent::DrawnSeats drawn = content.drawnSeats(s);
            // The empty seats are worked out from the drawn seats of the same surface, so the two
            // calls must stay in this order.
            auto empty = content.arrangeEmptySeats(s, drawn);
            for (const auto& box : empty) {
                // Shelf boxes and petal seats get their points from different calls, so the mix of
                // empty seats decides which path a pass pays for.
                auto at = box.onShelf ? content.emptyBoxSlid(s, box.seat)
                                      : content.arrangeSeatPoint(s, box.seat, false);
                benchmark::DoNotOptimize(at);
            }
        }
        for (int i = 0; i < 8; ++i) {
            auto placed = content.arrangeRootPlaced(i, true);
            benchmark::DoNotOptimize(placed);
            auto centre = content.pillCenter(i);
            benchmark::DoNotOptimize(centre);
            // The link point is asked for on all eight rows, including the four without an
            // alternative, so the figure covers both cases.
            auto link = content.coupleLinkPoint(i, root[static_cast<std::size_t>(i)]);
            benchmark::DoNotOptimize(link);
        }
        for (int j = 0; j < 7; ++j) {
            auto placed = content.arrangeFanPlaced(j);
            benchmark::DoNotOptimize(placed);
            auto shelf = content.satShelfCenter(j);
            benchmark::DoNotOptimize(shelf);
        }
        allocations += bench::allocationCount() - before;
    };
    pass();
    // Discards what the warm pass allocated, so the average describes repeated passes only.
    allocations = 0;
    for (auto _ : state) pass();
    const double passes = static_cast<double>(state.iterations());
    state.counters["allocs_per_pass"] = static_cast<double>(allocations) / passes;
    state.counters["us_per_pass"] = benchmark::Counter(
        passes * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    kestramond::ArrangeMotion::shared() = kestramond::ArrangeMotion();
    kestramond::RingMetrics::fixedSlotTable.reset();
}

BENCHMARK(BM_ArrangeOverlays);

}  // namespace
