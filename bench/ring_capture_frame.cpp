// One frame of the ring capture: 8 root pills and a folder open on 7 petals; the root state,
// the open and closing fans and 8 settled root row reads; prints time and allocations per frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingCapture.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "bench/AllocationCount.h"

namespace {

using kestramond::KestramondModel;
using kestramond::RingCapture;
using kestramond::SliceConfig;

// Fixes a model in the middle of its animations and reads it through the RingCapture functions,
// which take the model and one geometry worked out before the loop. Nothing in the model is
// changed between passes, so each pass does the same reads. Allocations are summed from a
// difference taken inside each pass, while time covers the full loop body.
SliceConfig captureBenchPill(const std::string& label) {
    SliceConfig pill;
    pill.id = platform::Uuid::random();
    pill.label = label;
    return pill;
}

void BM_RingCaptureFrame(benchmark::State& state) {
    KestramondModel model;
    std::vector<SliceConfig> root;
    for (int i = 0; i < 8; ++i) root.push_back(captureBenchPill("p" + std::to_string(i)));
    std::vector<SliceConfig> petals;
    for (int i = 0; i < 7; ++i) petals.push_back(captureBenchPill("s" + std::to_string(i)));
    // The same petals, ids included, serve as the folder's children and as the open satellite row,
    // and satelliteParent below must name this index.
    root[2].children = petals;
    model.slices = root;
    model.satelliteSlices = petals;
    model.satelliteParent = 2;
    model.fanOpen = true;
    model.satOpenT = 0.5;
    // The fired pill is 4 and the open folder is 2, so the row reads below meet both special pills
    // as well as ordinary ones.
    model.firedPill = kestramond::FiredPill{kestramond::PillSurface::root, 4};
    model.firePulse = 0.4;
    model.primedPulse = 0;
    model.emergence.bodyT = 0.8;
    const kestramond::KestramondContent content{&model};
    const kestramond::RingCaptureGeometry geometry = content.captureGeometry();

    long allocations = 0;
    for (auto _ : state) {
        const long before = bench::allocationCount();
        auto rootState = RingCapture::root(model, geometry);
        auto open = RingCapture::openFan(model, geometry);
        auto closing = RingCapture::closingFan(model, geometry);
        // Each result is handed over as used, which stops the compiler from removing reads whose
        // values go nowhere.
        benchmark::DoNotOptimize(rootState);
        benchmark::DoNotOptimize(open);
        benchmark::DoNotOptimize(closing);
        for (int i = 0; i < 8; ++i) {
            auto read = RingCapture::rootRow(model, geometry, i, true);
            benchmark::DoNotOptimize(read);
        }
        allocations += bench::allocationCount() - before;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    // A million frames in 2 s give 0.001 / 2 = 0.0005, inverted 2000 ns a frame.
    state.counters["ns_per_frame"] = benchmark::Counter(
        frames * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RingCaptureFrame);

}  // namespace
