// One open-ring frame of the overlays: the trail's ribbon for a 0.55 s trail fed at 120 Hz (66
// samples), the buffer's feed and prune of that frame, and one step of the tether's rope. Each
// prints its time ("us_per_frame"), its allocations ("allocs_per_frame") and its share of a
// 120 Hz frame of 8.33 ms ("frame_share_pct").
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Kestramond/overlays/TetherWindowController.h"
#include "Kestramond/overlays/TrailWindowController.h"
#include "KestramondCore/overlays/TrailBuffer.h"

#include "bench/AllocationCount.h"

namespace {

using kestramond::TrailSample;

// Runs three separate benchmarks whose loop pass stands for one display frame, and hands their
// allocation totals to one shared report. The ribbon is computed from the same samples and time on
// each pass, while the buffer and the rope carry their state from pass to pass under a time that
// advances by this constant. Each benchmark prepares its state before it reads the allocation
// count, so the setup stays out of the figures.
constexpr double kOverlayFrameSeconds = 1.0 / 120;

// A curving stroke of 66 samples, one per 120 Hz frame, its head at `now`.
std::vector<TrailSample> overlayFrameStroke(double now) {
    std::vector<TrailSample> samples;
    for (int i = 0; i < 66; ++i) {
        const double a = i * 0.05;
        // The oldest sample is 65 frames, about 0.542 s, behind the head, so the whole stroke fits
        // within a 0.55 s trail.
        samples.push_back({{500 + 180 * std::cos(a) + 3 * i, 400 + 120 * std::sin(a)},
                           now - (65 - i) * kOverlayFrameSeconds, TrailSample::Author::hand});
    }
    return samples;
}

void overlayFrameReport(benchmark::State& state, long allocations) {
    // The iteration count is final only after the loop, so this runs once the loop has ended.
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["us_per_frame"] = benchmark::Counter(
        frames * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Inverted, this is seconds per frame × 120 × 100: a pass of 83.3 µs gives 1 percent.
    state.counters["frame_share_pct"] = benchmark::Counter(
        frames * kOverlayFrameSeconds / 100, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_OverlayTrailRibbon(benchmark::State& state) {
    const double now = 1000;
    const std::vector<TrailSample> samples = overlayFrameStroke(now);
    const kestramond::TrailScreenLayer::Look look;
    const platform::Rect screen(0, 0, 1512, 982);
    const long before = bench::allocationCount();
    for (auto _ : state) {
        auto paths = kestramond::TrailScreenLayer::ribbon(samples, now, look, screen);
        benchmark::DoNotOptimize(paths);
    }
    overlayFrameReport(state, bench::allocationCount() - before);
}
BENCHMARK(BM_OverlayTrailRibbon);

void BM_OverlayTrailFeedAndPrune(benchmark::State& state) {
    kestramond::TrailBuffer buffer;
    for (const TrailSample& s : overlayFrameStroke(1000)) buffer.points.push_back(s);
    // Room is reserved before counting starts, so growth of the list up to the guard plus one does
    // not show up as allocations of a frame.
    buffer.points.reserve(kestramond::TrailBuffer::memoryGuard + 1);
    double now = 1000;
    double x = 0;
    const long before = bench::allocationCount();
    for (auto _ : state) {
        now += kOverlayFrameSeconds;
        x += 3;
        // The head moves right 3 px a frame and wraps from 997 back to 700 every 100 frames. Time
        // must advance with each feed, since the prune below judges age against it.
        buffer.feed({700 + std::fmod(x, 300), 400}, now, TrailSample::Author::hand);
        benchmark::DoNotOptimize(buffer.prune(0.55, now));
    }
    overlayFrameReport(state, bench::allocationCount() - before);
}
BENCHMARK(BM_OverlayTrailFeedAndPrune);

void BM_OverlayTetherStep(benchmark::State& state) {
    kestramond::TetherRopeState rope;
    // A step of zero seconds before the count is read keeps whatever the first call sets up out of
    // the per-frame figure.
    kestramond::TetherView::stepRope(rope, 1, {400, 400}, {1, 0}, {700, 300}, platform::Point{300, 420},
                                     62, 0);
    double t = 0;
    const long before = bench::allocationCount();
    for (auto _ : state) {
        t += kOverlayFrameSeconds;
        // The far end swings within 660 to 740 across and 270 to 330 down, so the rope gets a new
        // end point as it is stepped.
        const platform::Point b{700 + 40 * std::sin(t * 3), 300 + 30 * std::cos(t * 2)};
        kestramond::TetherView::stepRope(rope, 1, {400, 400}, {1, 0}, b, platform::Point{300, 420},
                                         62, kOverlayFrameSeconds);
        benchmark::DoNotOptimize(rope.nodes.data());
    }
    overlayFrameReport(state, bench::allocationCount() - before);
}
BENCHMARK(BM_OverlayTetherStep);

}  // namespace
