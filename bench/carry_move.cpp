// One pointer move of a pill carried in arrange mode over a root ring of 8 pills, one of them a
// folder of 7: the spot under the hand, the fit checks on copies, the ghost and the spring's arm.
// And one scroll event over a volume dial pill on a ring of 8 (three of them dials), short of a
// notch and with one. Prints the time and the allocations of a call.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/carry/RingCarry.h"
#include "Kestramond/arrange/carry/SpringCarryState.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/overlays/TetherWindowController.h"
#include "Kestramond/session/RadialMenuPanel.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/runtime/SerialQueue.h"
#include "bench/AllocationCount.h"
#include "bench/ArrangeBenchPill.h"
#include "bench/SimulatedDesktop.h"

namespace {

using kestramond::RadialConfig;
using kestramond::RadialMenuController;
using kestramond::SliceConfig;

// Eight arrange bench pills.
std::vector<SliceConfig> carryBenchPills() {
    std::vector<SliceConfig> pills;
    for (int i = 0; i < 8; ++i)
        pills.push_back(bench::arrangeBenchPill("p" + std::to_string(i), i));
    return pills;
}

// A visible ring of 400 points showing `pills` on one layer.
struct CarryBenchRing {
    bench::SimulatedDesktop sim;
    RadialMenuController ring;
    kestramond::KestramondModel& model = ring.ensureModel();

    void show(const std::vector<SliceConfig>& pills, const platform::Uuid& layerID) {
        ring.stateForTesting().panel = std::make_shared<kestramond::RadialMenuPanel>(400);
        ring.panel()->setFrame({556, 291, 400, 400}, false);
        kestramond::RingSession::Layer layer;
        layer.id = layerID;
        layer.name = "A";
        layer.slices = pills;
        ring.setEffectiveLayers({layer});
        ring.stateForTesting().currentLayerID = layer.id;
        ring.setVisible(true);
        model.slices = pills;
        model.emergence.bodyT = 1;
    }
};

struct CarryMoveRing : CarryBenchRing {
    CarryMoveRing() {
        std::vector<SliceConfig> pills = carryBenchPills();
        pills[3].actionType = "submenu";
        pills[3].children = std::vector<SliceConfig>{};
        for (int c = 0; c < 7; ++c)
            pills[3].children->push_back(bench::arrangeBenchPill("c" + std::to_string(c), c));
        RadialConfig config = kestramond::ConfigManager::shared().config();
        const kestramond::LayerRef ref = *config.editableStartRef("universal");
        config.setSlices(pills, ref);
        kestramond::ConfigManager::shared().save(std::move(config));
        ring.stateForTesting().sessionMenu.key = "universal";
        show(pills, ref.layerID);
        model.editArrangeMode = true;
        model.arrangeFolderMode = true;
        kestramond::SpringMove move;
        move.origin = kestramond::CarryOrigin::root(pills[0].id);
        move.slice = pills[0];
        ring.ringCarry().springCarryForTesting().springMove = move;
    }
};

void BM_CarryUpdateSpringMove(benchmark::State& state) {
    CarryMoveRing open;
    kestramond::RingCarry& carry = open.ring.ringCarry();
    const platform::Point seat = *open.ring.arrangeMode().slotScreenPoint(5);
    carry.updateSpringMove(seat);
    const long before = bench::allocationCount();
    double nudge = 0;
    for (auto _ : state) {
        carry.updateSpringMove({seat.x + nudge, seat.y});
        nudge = nudge > 0 ? 0 : 1;
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(bench::allocationCount() - before),
                           benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CarryUpdateSpringMove)->Unit(benchmark::kMicrosecond);

// A visible ring of 8 pills with dials on seats 2, 4 and 6, the pointer on the volume dial (2).
struct MenuDialRing : CarryBenchRing {
    MenuDialRing() {
        std::vector<SliceConfig> pills = carryBenchPills();
        for (int seat : {2, 4, 6}) {
            pills[seat].actionType = "dial";
            pills[seat].hotkey = seat == 2 ? "sys:volumeUp" : "cmd+right";
            pills[seat].script = seat == 2 ? "sys:volumeDown" : "cmd+left";
        }
        show(pills, platform::Uuid::random());
        model.hoveredSlice = 2;
    }
};

void BM_CarryTurnMenuDialShortOfANotch(benchmark::State& state) {
    MenuDialRing open;
    kestramond::RingCarry& carry = open.ring.ringCarry();
    carry.turnMenuDial(5, false);
    double delta = -5;
    const long before = bench::allocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(carry.turnMenuDial(delta, false));
        delta = -delta;
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(bench::allocationCount() - before),
                           benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CarryTurnMenuDialShortOfANotch)->Unit(benchmark::kMicrosecond);

// Each notch comes 0.06 s after the last on a manual clock; what a notch leaves queued (the
// read-back, the idle timer, the log) runs between iterations, untimed.
void BM_CarryTurnMenuDialNotch(benchmark::State& state) {
    platform::ManualClock clock;
    platform::Clock& previous = platform::Clock::shared();
    platform::Clock::install(&clock);
    {
        MenuDialRing open;
        kestramond::RingCarry& carry = open.ring.ringCarry();
        long allocs = 0;
        for (auto _ : state) {
            const long before = bench::allocationCount();
            benchmark::DoNotOptimize(carry.turnMenuDial(-20, false));
            allocs += bench::allocationCount() - before;
            state.PauseTiming();
            clock.advance(0.06);
            while (platform::RunLoop::main().runOnce(0) || platform::SerialQueue::drainAll()) {
            }
            open.sim.desktop->journal().clear();
            state.ResumeTiming();
        }
        state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocs),
                                                      benchmark::Counter::kAvgIterations);
    }
    platform::Clock::install(&previous);
}
BENCHMARK(BM_CarryTurnMenuDialNotch)->Unit(benchmark::kMicrosecond);

}  // namespace
