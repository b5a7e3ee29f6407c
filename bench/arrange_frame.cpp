// One arrange frame: 8 root pills (4 carrying parked alternates) and a folder open on 7 petals.
// The aim state is captured, its aims fed to the arrange motion and stepped, every root and
// folder row built and the root rows placed, and the link marks read. Prints time and
// allocations per frame, and the allocations of feeding and stepping alone (the pass maps keep
// their storage, so none once warm).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingCapture.h"
#include "Kestramond/view/RingMetrics.h"
#include "KestramondCore/arrange/ArrangeAims.h"
#include "KestramondCore/arrange/ArrangeLayout.h"
#include "KestramondCore/arrange/ArrangeMotion.h"
#include "bench/AllocationCount.h"
#include "bench/ArrangeBenchPill.h"

namespace {

using kestramond::ArrangeAim;
using kestramond::ArrangeMotion;
using kestramond::ArrangeSurface;
using kestramond::KestramondModel;
using kestramond::RingCapture;
using kestramond::SliceConfig;

using bench::arrangeBenchPill;

// Builds the scene once, then times a lambda that runs one whole frame. It writes two process-wide
// objects, the fixed slot table and the shared arrange motion, and puts both back at the end,
// since a benchmark run later in the same process would otherwise start from this ring's seats and
// channels.
void BM_ArrangeFrame(benchmark::State& state) {
    kestramond::RingMetrics::fixedSlotTable = std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7};
    KestramondModel model;
    std::vector<SliceConfig> root;
    for (int i = 0; i < 8; ++i) root.push_back(arrangeBenchPill("p" + std::to_string(i), i));
    // The alternates park at (i + 3) % 8, so rows 1, 3, 5 and 7 name seats 4, 6, 0 and 2. These
    // are the even seats, whose own rows carry no alternate.
    for (int i : {1, 3, 5, 7})
        root[static_cast<std::size_t>(i)].altActionBox =
            std::vector<SliceConfig>{arrangeBenchPill("alt" + std::to_string(i), (i + 3) % 8)};
    std::vector<SliceConfig> petals;
    for (int i = 0; i < 7; ++i) petals.push_back(arrangeBenchPill("s" + std::to_string(i)));
    // The same petals go into row 2 and into the open folder, with row 2 as its parent, so both
    // views of the folder hold one list.
    root[2].children = petals;
    model.slices = root;
    model.satelliteSlices = petals;
    model.satelliteParent = 2;
    model.fanOpen = true;
    model.editArrangeMode = true;
    model.editDragSatIndex = 4;
    // The preview is keyed by petal id and swaps two petals: the dragged petal 4 gets seat 1 and
    // petal 1 gets seat 4.
    model.arrangePreview = std::unordered_map<platform::Uuid, KestramondModel::SatSeat>{
        {petals[4].id, {1, false}}, {petals[1].id, {4, false}}};

    // This has to be a reference, so that the reset and every aim reach the shared motion rather
    // than a local copy. The conflict handler is set after the reset because assigning a fresh
    // motion would replace it.
    ArrangeMotion& motion = ArrangeMotion::shared();
    motion = ArrangeMotion();
    motion.onAimConflict = [](ArrangeSurface, const platform::Uuid&, double, double) {};
    // Geometry and bloom are dereferenced unchecked, so the model must be filled in first. They
    // are read once here, which keeps their cost out of each frame.
    const kestramond::RingCaptureGeometry geometry = *RingCapture::modelGeometry(model);
    const auto bloom = *RingCapture::modelBloom(model);
    const double frameCenter = RingCapture::modelFrameCenter(model);

    long allocations = 0;
    long feedAllocations = 0;
    const auto frame = [&] {
        const long before = bench::allocationCount();
        const auto aimState = RingCapture::arrangeAimState(model);
        const std::vector<ArrangeAim> aims = kestramond::ArrangeAims::aims(*aimState);
        // Taken after the aims vector is built, so that vector counts towards the frame total but
        // not towards the feed figure. The feed allocations are also part of the total.
        const long feedBefore = bench::allocationCount();
        motion.beginAimPass();
        for (const ArrangeAim& aim : aims) {
            // Whatever is not a radius aim is fed as an angle, so a further channel kind would
            // need its own branch here.
            if (aim.channel == ArrangeAim::Channel::radius)
                motion.aimRadius(aim.surface, aim.id, aim.target, aim.glide);
            else
                motion.aimAngle(aim.surface, aim.id, aim.target, aim.glide);
        }
        // The step is a fixed 1/120 s, about 8.3 ms, so the motion advances equally per frame
        // however fast the benchmark runs.
        benchmark::DoNotOptimize(motion.step(1.0 / 120));
        feedAllocations += bench::allocationCount() - feedBefore;

        const auto context = RingCapture::arrangeRootContext(model, geometry);
        for (int i = 0; i < 8; ++i) {
            const auto row = RingCapture::arrangeRootRow(model, geometry, i, std::nullopt, true);
            auto placed = kestramond::ArrangeLayout::placeRootRow(*context, i, row);
            benchmark::DoNotOptimize(placed);
        }
        auto fanContext =
            RingCapture::arrangeFanContext(model, bloom, frameCenter, geometry.pillSize);
        benchmark::DoNotOptimize(fanContext);
        for (int j = 0; j < 7; ++j) {
            auto row = RingCapture::arrangeFanRow(model, j, bloom.petalAngles);
            benchmark::DoNotOptimize(row);
            auto mark = RingCapture::blueMark(model, ArrangeSurface::satellite, j);
            benchmark::DoNotOptimize(mark);
        }
        for (int i = 0; i < 8; ++i) {
            auto mark = RingCapture::blueMark(model, ArrangeSurface::root, i);
            benchmark::DoNotOptimize(mark);
        }
        auto rootGrey = RingCapture::rootGreyMarks(model);
        auto fanGrey = RingCapture::fanGreyMarks(model);
        benchmark::DoNotOptimize(rootGrey);
        benchmark::DoNotOptimize(fanGrey);
        allocations += bench::allocationCount() - before;
    };
    frame();  // warm: every row has its channel entries
    // Both totals restart after the warm frame, so allocations made only on first use do not enter
    // the averages.
    allocations = 0;
    feedAllocations = 0;
    for (auto _ : state) frame();
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["feed_allocs_per_frame"] = static_cast<double>(feedAllocations) / frames;
    // The rate divides by the measured time and the inversion flips it into time per frame: 1000
    // frames in 0.02 s give 0.001 / 0.02 = 0.05, inverted to 20 microseconds.
    state.counters["us_per_frame"] = benchmark::Counter(
        frames * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    motion = ArrangeMotion();
    kestramond::RingMetrics::fixedSlotTable.reset();
}

BENCHMARK(BM_ArrangeFrame);

}  // namespace
