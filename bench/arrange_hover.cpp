// One hover frame of a held main pill on an eight-seat root ring in arrange mode, the pointer
// moving within one target (seat 5): targets measured, the engine's decision, the latch, the
// move tick and the preview and markers compared with what is on show. Prints time per frame
// ("us_per_frame") and view-model writes per frame ("writes_per_frame": none, the target does
// not change). Also one pointer move's arrange bar and badge hit tests (8 pills, 4 alternates,
// 5 layers) and one drag step through the hover dispatch, each with its nanoseconds and
// allocations per move.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/arrange/DualList.h"

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/session/RadialMenuPanel.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/view/RingMetrics.h"
#include "bench/AllocationCount.h"
#include "bench/SimulatedDesktop.h"

namespace {

using kestramond::ArrangeSurface;
using kestramond::RadialMenuController;
using kestramond::SliceConfig;

// Scene shared by the three benchmarks below, each of which builds its own. The write handlers
// capture this object's address, so it must stay where it was constructed for as long as the
// ring's model can be written.
struct ArrangeHoverScene {
    bench::SimulatedDesktop sim;
    RadialMenuController ring;
    long writes = 0;

    ArrangeHoverScene() {
        kestramond::KestramondModel& model = ring.ensureModel();
        ring.stateForTesting().panel = std::make_shared<kestramond::RadialMenuPanel>(400);
        ring.panel()->setFrame({500, 300, 400, 400}, false);
        std::vector<SliceConfig> rows;
        for (int i = 0; i < 8; ++i) {
            SliceConfig pill;
            pill.label = "p" + std::to_string(i);
            pill.slot = i;
            rows.push_back(pill);
        }
        // The ring's single layer holds the same rows as the model and is made the current one, so
        // the session and the view describe the same eight pills.
        kestramond::RingSession::Layer layer;
        layer.slices = rows;
        ring.setEffectiveLayers({layer});
        ring.stateForTesting().currentLayerID = layer.id;
        ring.setVisible(true);
        model.slices = rows;
        model.editArrangeMode = true;
        kestramond::RingMetrics::fixedSlotTable = kestramond::DualList::slotTable(rows, 8);
        // The drag's base table is a copy of the live table, so it has to be taken after the live
        // one is computed from the rows.
        ring.arrangeDrag().dragStateForTesting().editDragBaseTable =
            kestramond::RingMetrics::fixedSlotTable;
        // Source slot and held row must agree: each pill's slot equals its index, so row 0 is the
        // one lifted from slot 0.
        ring.arrangeDrag().dragStateForTesting().editDragSourceSlot = 0;
        model.editDragIndex = 0;
        // Only these eight properties feed the write count. Writes to others, such as the slices
        // or the held row, do not show in the figure.
        count(model.arrangePreview);
        count(model.satPreviewHeldSeat);
        count(model.editDragPreviewDst);
        count(model.arrangeInnerTarget);
        count(model.arrangeOuterTarget);
        count(model.arrangeSliceTarget);
        count(model.arrangeOuterFrom);
        count(model.folderHintRoot);
    }
    ~ArrangeHoverScene() { kestramond::RingMetrics::fixedSlotTable.reset(); }

    template <class T>
    void count(platform::ui::Observed<T>& property) {
        // The handler ignores the value it is given, so it counts notifications and not
        // differences.
        property.willSet = [this](const T&) { ++writes; };
    }
};

void BM_ArrangeMainHover(benchmark::State& state) {
    ArrangeHoverScene scene;
    // Aiming at the point of seat 5 while row 0 is held keeps the target away from the pill's own
    // seat.
    const platform::Point seat = *scene.ring.arrangeMode().slotScreenPoint(5);
    // The first frame publishes the preview; the ones after only move within the target.
    scene.ring.arrangeDrag().arrangeMainHover(ArrangeSurface::root, seat, 0);
    // Drops the writes made by that first frame, leaving only what the repeated frames write.
    scene.writes = 0;
    int step = 0;
    for (auto _ : state) {
        // The offset runs from -3 to 3 and repeats every seven frames. It is added to x and taken
        // from y, so frame 0 lands at (x - 3, y + 3) and the pointer stays within about 4.2 points
        // of the seat.
        const double wiggle = static_cast<double>(step++ % 7) - 3;
        scene.ring.arrangeDrag().arrangeMainHover(ArrangeSurface::root,
                                                  {seat.x + wiggle, seat.y - wiggle}, 0);
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["writes_per_frame"] = static_cast<double>(scene.writes) / frames;
    state.counters["us_per_frame"] = benchmark::Counter(
        frames * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_ArrangeMainHover);

void BM_ArrangeBarHitMove(benchmark::State& state) {
    ArrangeHoverScene scene;
    kestramond::KestramondModel& model = *scene.ring.model();
    // The scene starts with row 0 held; clearing it makes these hit tests run with no pill in the
    // hand.
    model.editDragIndex = std::nullopt;
    // The rows are edited in a local list and written back in one assignment, so the model gets
    // all four alternates at once, on rows 0, 2, 4 and 6.
    std::vector<SliceConfig> rows = model.slices.peek();
    for (int i = 0; i < 4; ++i) {
        SliceConfig alt;
        alt.label = "a" + std::to_string(i);
        rows[static_cast<std::size_t>(i * 2)].setAltAction(alt);
    }
    model.slices = rows;
    std::vector<kestramond::ArrangeLayerFace> faces;
    for (int i = 0; i < 5; ++i)
        faces.push_back({platform::Uuid::random(), "L", "", i == 0, i == 0});
    model.arrangeLayerRowStore.layerFaces = faces;
    // Read once the rows and layer faces are in place, so the sweep is centred on the bar of the
    // finished scene, and before counting starts, so its allocations stay out.
    const auto g = *scene.ring.arrangeMode().arrangeBarGeometry();
    int step = 0;
    // No warm call comes first, so anything allocated only by the first move is spread over all
    // the moves.
    const long before = bench::allocationCount();
    for (auto _ : state) {
        // The pointer sweeps 240 positions one unit apart, from cx - 120 to cx + 119, then starts
        // over. Moves therefore fall on different parts of the bar, and the averages mix hits and
        // misses alike.
        const platform::Point p{g.cx - 120 + static_cast<double>(step++ % 240), g.y - 3};
        // One move means both hit tests on the same point, so the printed figures are for the
        // pair.
        benchmark::DoNotOptimize(scene.ring.arrangeMode().arrangeUndoButtonHit(p));
        benchmark::DoNotOptimize(scene.ring.arrangeMode().arrangeMinusHoverKey(p));
    }
    const double moves = static_cast<double>(state.iterations());
    state.counters["allocs_per_move"] =
        static_cast<double>(bench::allocationCount() - before) / moves;
    state.counters["ns_per_move"] =
        benchmark::Counter(moves * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_ArrangeBarHitMove);

// Drives the same pointer path as the main hover benchmark, but enters through the general hover
// call, so the cost of choosing the handler is included.
void BM_ArrangeHoverStep(benchmark::State& state) {
    ArrangeHoverScene scene;
    const platform::Point seat = *scene.ring.arrangeMode().slotScreenPoint(5);
    // The first hover on the target runs before the allocation count is read, so the loop measures
    // only moves that follow it.
    scene.ring.arrangeDrag().arrangeHover(ArrangeSurface::root, seat);
    int step = 0;
    const long before = bench::allocationCount();
    for (auto _ : state) {
        const double wiggle = static_cast<double>(step++ % 7) - 3;
        scene.ring.arrangeDrag().arrangeHover(ArrangeSurface::root,
                                              {seat.x + wiggle, seat.y - wiggle});
    }
    const double moves = static_cast<double>(state.iterations());
    state.counters["allocs_per_move"] =
        static_cast<double>(bench::allocationCount() - before) / moves;
    // Scaling by 1e-9 before the inverted rate gives nanoseconds: a million moves in 0.5 s come
    // out as 500.
    state.counters["ns_per_move"] =
        benchmark::Counter(moves * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_ArrangeHoverStep);

}  // namespace
