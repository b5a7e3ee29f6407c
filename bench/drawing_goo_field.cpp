// The goo field of an open ring on the CPU: a 420 point canvas at scale 2, blur 7, the hub disc,
// 8 pill bodies and their strands. Prints milliseconds (the time column) and allocations per
// changed frame (the picture moves by half a point each time) and per equal frame (one
// comparison).
#include <benchmark/benchmark.h>

#include <cmath>

#include "Platform/drawing/GooRenderer.h"
#include "bench/AllocationCount.h"

namespace {

using platform::Point;
using platform::Rect;
using platform::drawing::GooFieldPicture;
using platform::drawing::GooRenderer;
using platform::drawing::Path;

GooRenderer::Frame gooBenchFrame(double wobble) {
    GooFieldPicture p;
    const Point c{210, 210};
    p.picture.hubDisc = Path::ellipse(Rect(c.x - 32, c.y - 32, 64, 64));
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4 - M_PI / 2;
        const double orbit = 150 + (i == 0 ? wobble : 0);
        const Point pc{c.x + orbit * std::cos(a), c.y + orbit * std::sin(a)};
        p.picture.shared.push_back(Path::roundedRect(Rect(pc.x - 30, pc.y - 30, 60, 60), 14));
        // A tapered strand from the hub to the pill.
        const Point n{-std::sin(a), std::cos(a)};
        Path strand;
        strand.moveTo({c.x + n.x * 18, c.y + n.y * 18});
        strand.lineTo({pc.x + n.x * 16, pc.y + n.y * 16});
        strand.lineTo({pc.x - n.x * 16, pc.y - n.y * 16});
        strand.lineTo({c.x - n.x * 18, c.y - n.y * 18});
        strand.close();
        p.picture.shared.push_back(strand);
    }
    p.blur = 7;
    GooRenderer::Frame f;
    f.picture = std::move(p);
    f.extent = Rect(0, 0, 420, 420);
    f.scale = 2;
    f.ink = {0, 0, 0, 1};
    f.neverBlocks = false;
    return f;
}

void BM_GooChangedFrame(benchmark::State& state) {
    GooRenderer renderer;
    GooRenderer::Frame frames[2] = {gooBenchFrame(0), gooBenchFrame(0.5)};
    // A few frames size the renderer's buffers, which every later frame reuses.
    for (int i = 0; i < 4; ++i) renderer.render(frames[(i + 1) & 1]);
    long allocations = 0;
    int i = 0;
    for (auto _ : state) {
        const long before = bench::allocationCount();
        renderer.render(frames[i++ & 1]);
        allocations += bench::allocationCount() - before;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
}
BENCHMARK(BM_GooChangedFrame)->Unit(benchmark::kMillisecond);

// A changed frame after the renderer let go of its drawables and fields (as at the idle release):
// its fields are computed whole, its drawable is made again and drawn whole.
void BM_GooChangedFrameAfterRelease(benchmark::State& state) {
    GooRenderer renderer;
    GooRenderer::Frame frames[2] = {gooBenchFrame(0), gooBenchFrame(0.5)};
    for (int i = 0; i < 4; ++i) renderer.render(frames[(i + 1) & 1]);
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        renderer.releaseDrawables();
        state.ResumeTiming();
        renderer.render(frames[i++ & 1]);
    }
}
BENCHMARK(BM_GooChangedFrameAfterRelease)->Unit(benchmark::kMillisecond);

void BM_GooEqualFrame(benchmark::State& state) {
    GooRenderer renderer;
    const GooRenderer::Frame frame = gooBenchFrame(0);
    renderer.render(frame);
    long allocations = 0;
    for (auto _ : state) {
        const long before = bench::allocationCount();
        renderer.render(frame);
        allocations += bench::allocationCount() - before;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
}
BENCHMARK(BM_GooEqualFrame)->Unit(benchmark::kMillisecond);

}  // namespace
