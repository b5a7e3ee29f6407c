// The open ring's state on one pointer move: the rows as hit tests see them with the alternates
// showing (one swapped in, one parked), a fresh hit test of the root pill under the pointer, and
// one pointer sample with the hand's speed and direction. Prints the time and the allocations
// of one move ("allocs_per_move").
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/runtime/Clock.h"

#include "Kestramond/hand/RingHand.h"
#include "Kestramond/session/RadialMenuPanel.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/RingSession.h"
#include "bench/AllocationCount.h"
#include "bench/SimulatedDesktop.h"

namespace {

using kestramond::RadialMenuController;
using kestramond::SliceConfig;

SliceConfig ringStatePill(const std::string& label, std::optional<int> altSlot, bool withAlt) {
    SliceConfig pill;
    pill.label = label;
    if (withAlt) {
        SliceConfig alt;
        alt.label = label + " alt";
        alt.slot = altSlot;
        pill.altActionBox = std::vector<SliceConfig>{alt};
    }
    return pill;
}

void BM_RingStateMove(benchmark::State& state) {
    bench::SimulatedDesktop sim;
    RadialMenuController ring;
    kestramond::KestramondModel& model = ring.ensureModel();
    ring.stateForTesting().panel = std::make_shared<kestramond::RadialMenuPanel>(400);
    ring.panel()->setFrame({556, 291, 400, 400}, false);
    std::vector<SliceConfig> rows;
    for (int i = 0; i < 8; ++i)
        rows.push_back(ringStatePill("p" + std::to_string(i),
                                     i == 3 ? std::optional(6) : std::nullopt, i % 2 == 1));
    kestramond::RingSession::Layer layer;
    layer.slices = rows;
    ring.setEffectiveLayers({layer});
    ring.stateForTesting().currentLayerID = layer.id;
    ring.setVisible(true);
    model.slices = rows;
    model.altLayerActive = true;
    model.ringFlip = kestramond::FlipSpring{1, 0, 1};
    ring.ringComposition().refreshFixedSlots();

    // A hand that sweeps round the ring while swinging in and out across the pills.
    std::vector<platform::Point> path;
    for (int i = 0; i < 1024; ++i) {
        const double a = i * 2 * M_PI / 256, r = 110 + 70 * std::sin(i * 2 * M_PI / 64);
        path.push_back({756 + r * std::cos(a), 491 + r * std::sin(a)});
    }
    std::size_t step = 0;
    const auto move = [&] {
        const platform::Point p = path[step++ % path.size()];
        sim.desktop->setPointer(p);
        ring.ringHand().pendingSampleTimeForTesting() = platform::Clock::shared().uptime();
        ring.ringPointer().recordCursorSample(p);
        const double speed = ring.ringPointer().currentCursorSpeed();
        const auto direction = ring.ringPointer().currentCursorDirection();
        const auto hit = ring.ringGeometry().hitTestHovered();
        const auto shown = ring.ringComposition().resolvedSlices(false);
        return speed + (direction ? direction->x : 0) + (hit ? *hit : -1) +
               static_cast<double>(shown.size());
    };
    for (int i = 0; i < 512; ++i) move();  // the sample buffers at their steady size

    const long before = bench::allocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(move());
    state.counters["allocs_per_move"] = static_cast<double>(bench::allocationCount() - before) /
                                        static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_RingStateMove);
