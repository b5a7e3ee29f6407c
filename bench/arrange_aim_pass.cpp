// One arrange aim pass on a root ring of eight rows (two with riding alternatives) with an open
// folder of seven petals: the aim state read under tracking, every row's aims fed to the motion,
// the folder's link glyphs pinned, the bands marked. Prints microseconds ("us_per_pass") and
// allocations ("allocs_per_pass") per pass.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/view/ArrangeAimPass.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/arrange/ArrangeMotion.h"
#include "KestramondCore/arrange/DualList.h"

#include "Kestramond/session/RadialMenuPanel.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/view/RingMetrics.h"
#include "bench/AllocationCount.h"
#include "bench/OpenFolder.h"
#include "bench/SimulatedDesktop.h"

namespace {

using kestramond::RadialMenuController;
using kestramond::SliceConfig;

void BM_ArrangeAimPass(benchmark::State& state) {
    bench::SimulatedDesktop sim;
    RadialMenuController ring;
    kestramond::KestramondModel& model = ring.ensureModel();
    ring.stateForTesting().panel = std::make_shared<kestramond::RadialMenuPanel>(400);
    ring.panel()->setFrame({500, 300, 400, 400}, false);
    std::vector<SliceConfig> rows;
    for (int i = 0; i < 8; ++i) {
        SliceConfig pill;
        pill.label = "p" + std::to_string(i);
        pill.slot = i;
        if (i % 4 == 1) {
            SliceConfig alt;
            alt.label = "a" + std::to_string(i);
            pill.setAltAction(alt);
        }
        rows.push_back(pill);
    }
    model.slices = rows;
    model.editArrangeMode = true;
    kestramond::RingMetrics::fixedSlotTable = kestramond::DualList::slotTable(rows, 8);
    bench::openFolderOfSeven(model);
    kestramond::ArrangeAimPass::run(model);
    const long before = bench::allocationCount();
    for (auto _ : state) kestramond::ArrangeAimPass::run(model);
    const double passes = static_cast<double>(state.iterations());
    state.counters["allocs_per_pass"] =
        static_cast<double>(bench::allocationCount() - before) / passes;
    state.counters["us_per_pass"] = benchmark::Counter(
        passes * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    kestramond::RingMetrics::fixedSlotTable.reset();
    kestramond::ArrangeMotion::shared() = kestramond::ArrangeMotion();
}

BENCHMARK(BM_ArrangeAimPass);

}  // namespace
