// The ring input's per-move geometry with a folder of seven petals open on eight root pills: an
// unchanged hover write, the cached seat table, the bloom read from the drawn picture and from the
// model, and the precise petal hit. Each prints its time ("ns_per_call") and allocations per call
// ("allocs_per_call"); the cached seat table allocates nothing.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/view/KestramondModel.h"

#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/session/RadialMenuPanel.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/view/RingMetrics.h"
#include "bench/AllocationCount.h"
#include "bench/SimulatedDesktop.h"

namespace {

using kestramond::ArrangeSurface;
using kestramond::RadialMenuController;
using kestramond::SliceConfig;

// Root pills are made without a slot. Petals pass one, which fixes the seat they ask for.
SliceConfig ringSeatsPill(const std::string& label, std::optional<int> slot = std::nullopt) {
    SliceConfig pill;
    pill.label = label;
    pill.slot = slot;
    return pill;
}

// A controller with its panel and a bloom of seven petals on root pill 2 of eight.
struct RingSeatsScene {
    // Members are built in this order and destroyed in reverse, so the simulated desktop exists
    // before the controller and outlasts it.
    bench::SimulatedDesktop sim;
    RadialMenuController ring;
    std::vector<SliceConfig> petals;

    RingSeatsScene() {
        kestramond::KestramondModel& model = ring.ensureModel();
        // The panel has to be in place before the next line, which reaches it through the
        // controller. Its frame of 400 by 400 at (556, 291) puts the centre at (756, 491).
        ring.stateForTesting().panel = std::make_shared<kestramond::RadialMenuPanel>(400);
        ring.panel()->setFrame({556, 291, 400, 400}, false);
        std::vector<SliceConfig> rows;
        for (int i = 0; i < 8; ++i) rows.push_back(ringSeatsPill("p" + std::to_string(i)));
        kestramond::RingSession::Layer layer;
        layer.slices = rows;
        ring.setEffectiveLayers({layer});
        // The layer handed over above is a copy with the same id, so this id names the layer the
        // controller now holds.
        ring.stateForTesting().currentLayerID = layer.id;
        ring.setVisible(true);
        model.slices = rows;
        // The slots come out as 0, 3, 6, 2, 5, 1, 4. Each seat is taken exactly once, because 3
        // and 7 share no factor, yet row order differs from seat order, so the seat table isn't
        // simply the row numbers.
        for (int i = 0; i < 7; ++i)
            petals.push_back(ringSeatsPill("s" + std::to_string(i), (i * 3) % 7));
        model.satelliteParent = 2;
        model.satelliteSlices = petals;
        model.fanOpen = true;
        // Has to match the pill that BM_RingSeatsUnchangedHover sets, or its first write would be
        // a change.
        model.hoveredSlice = 4;
    }
};

// Turns a run's allocation total into the two counters shared by the benchmarks here. The total
// has to cover the whole loop, as it is divided by all iterations.
void ringSeatsReport(benchmark::State& state, long allocations) {
    const double calls = static_cast<double>(state.iterations());
    state.counters["allocs_per_call"] = static_cast<double>(allocations) / calls;
    // Inverting a rate of calls * 1e-9 per second gives nanoseconds per call: 2,000,000 calls in
    // 0.5 s make 0.002 / 0.5 = 0.004, inverted 250 ns.
    state.counters["ns_per_call"] =
        benchmark::Counter(calls * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_RingSeatsUnchangedHover(benchmark::State& state) {
    RingSeatsScene scene;
    long allocations = 0;
    for (auto _ : state) {
        const long before = bench::allocationCount();
        // Pill 4 is already the hovered one in the scene, so this times the path where nothing
        // changes.
        scene.ring.ringHand().setHovered(ArrangeSurface::root, 4, true);
        allocations += bench::allocationCount() - before;
    }
    ringSeatsReport(state, allocations);
}

BENCHMARK(BM_RingSeatsUnchangedHover);

void BM_RingSeatsCachedSeatTable(benchmark::State& state) {
    RingSeatsScene scene;
    // One call ahead of the loop fills the cache, so the loop measures repeated lookups for the
    // same petals.
    kestramond::RingMetrics::satSeatTable(scene.petals);
    long allocations = 0;
    for (auto _ : state) {
        const long before = bench::allocationCount();
        // Bound as a reference, since copying the vector would add an allocation to each call.
        const std::vector<int>& seats = kestramond::RingMetrics::satSeatTable(scene.petals);
        benchmark::DoNotOptimize(seats.data());
        allocations += bench::allocationCount() - before;
    }
    ringSeatsReport(state, allocations);
}

BENCHMARK(BM_RingSeatsCachedSeatTable);

// Argument 0: from the drawn picture; 1: from the model (the reveal given).
void BM_RingSeatsBloom(benchmark::State& state) {
    RingSeatsScene scene;
    // An empty optional and one holding false are different requests here: the first gives no
    // reveal, the second gives one whose value is false.
    const std::optional<bool> reveal =
        state.range(0) == 0 ? std::nullopt : std::optional<bool>(false);
    long allocations = 0;
    for (auto _ : state) {
        const long before = bench::allocationCount();
        auto bloom = scene.ring.ringFolders().satBloomScreen(reveal, std::nullopt, std::nullopt);
        benchmark::DoNotOptimize(bloom);
        allocations += bench::allocationCount() - before;
    }
    ringSeatsReport(state, allocations);
}

BENCHMARK(BM_RingSeatsBloom)->Arg(0)->Arg(1);

void BM_RingSeatsPetalUnder(benchmark::State& state) {
    RingSeatsScene scene;
    // The frame and the bloom are taken once, outside the loop, so only petalUnder is measured.
    // Both must hold a value, as they are dereferenced below, so a change to the scene has to keep
    // the ring and its fan available.
    const auto frame = scene.ring.ringGeometry().ringFrame();
    const auto bloom = scene.ring.ringFolders().satBloomScreen(false, std::nullopt, std::nullopt);
    // Aims at one of the petal centres the bloom itself reports, so the point follows the layout
    // if the scene's sizes change.
    const platform::Point at = bloom->g.petalCenters[3];
    long allocations = 0;
    for (auto _ : state) {
        const long before = bench::allocationCount();
        // The 8 is the scene's root pill count and has to follow it.
        auto row = scene.ring.ringFolders().petalUnder(at, frame->frameCenter, frame->orbit,
                                                       frame->pillSize, 8, false);
        benchmark::DoNotOptimize(row);
        allocations += bench::allocationCount() - before;
    }
    ringSeatsReport(state, allocations);
}

BENCHMARK(BM_RingSeatsPetalUnder);

}  // namespace
