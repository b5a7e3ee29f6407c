// One band pass of the ring content: 8 root pills and a half-open folder of 7 petals; inside one
// band scope, every pill's placement, scale, opacity, body owner and flip frame and every petal's
// row; prints time and allocations per pass.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "Kestramond/view/layers/BandScope.h"
#include "bench/AllocationCount.h"

namespace {

using kestramond::KestramondModel;
using kestramond::PillSurface;
using kestramond::SliceConfig;

// Gives the pill a fresh random id. All fifteen pills are built before the timed loop, so neither
// the ids nor the label strings count towards a pass.
SliceConfig contentBenchPill(const std::string& label) {
    SliceConfig pill;
    pill.id = platform::Uuid::random();
    pill.label = label;
    return pill;
}

void BM_RingContentPass(benchmark::State& state) {
    KestramondModel model;
    std::vector<SliceConfig> root;
    for (int i = 0; i < 8; ++i) root.push_back(contentBenchPill("p" + std::to_string(i)));
    std::vector<SliceConfig> petals;
    for (int i = 0; i < 7; ++i) petals.push_back(contentBenchPill("s" + std::to_string(i)));
    // The petals are copied with the ids they already have, so the folder's children, the model's
    // satelliteSlices and the list the loop passes to openPetalRow all carry the same ids.
    root[2].children = petals;
    root[2].actionType = "submenu";
    model.slices = root;
    model.satelliteSlices = petals;
    // This index has to name the root pill that was given the children above.
    model.satelliteParent = 2;
    model.fanOpen = true;
    model.satOpenT = 0.5;
    model.primedPulse = 0;
    model.emergence.bodyT = 1;
    model.isPresented = true;
    // The content reads through a pointer to the model, so the model is declared first and
    // outlives it.
    const kestramond::KestramondContent content{&model};

    long allocations = 0;
    for (auto _ : state) {
        const long before = bench::allocationCount();
        {
            // The scope opens after the count is read and closes before it is read again, so
            // whatever the pass sets up is charged to it.
            kestramond::BandScope::Pass pass(model);
            // The fan picture and the bloom are fetched once per pass and shared by all seven
            // petal rows.
            const auto fan = content.openFanPicture();
            const auto bloom = content.satBloom();
            for (int i = 0; i < 8; ++i) {
                const SliceConfig& pill = model.slices()[static_cast<std::size_t>(i)];
                benchmark::DoNotOptimize(content.emergedPosition(i));
                benchmark::DoNotOptimize(content.rootPillScale(i));
                benchmark::DoNotOptimize(content.rootPillOpacity(i, true, false));
                benchmark::DoNotOptimize(content.rootBodyOwner(i));
                benchmark::DoNotOptimize(content.flipFrame(pill, PillSurface::root));
            }
            for (int i = 0; i < 7; ++i) {
                auto row = content.openPetalRow(i, petals[static_cast<std::size_t>(i)], fan, bloom);
                benchmark::DoNotOptimize(row);
            }
        }
        allocations += bench::allocationCount() - before;
    }
    const double passes = static_cast<double>(state.iterations());
    state.counters["allocs_per_pass"] = static_cast<double>(allocations) / passes;
    // The rate is passes * 1e-9 per second, and inverting it gives nanoseconds per pass: 1,000,000
    // passes in 2 s make 0.001 / 2 = 0.0005, inverted 2000 ns.
    state.counters["ns_per_pass"] = benchmark::Counter(
        passes * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RingContentPass);

}  // namespace
