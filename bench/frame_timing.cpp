// Frame timing's own costs and what it reports of a real frame. The opened ring (the default
// ring of 8 pills with a folder of 7 open) is ticked on a manual clock while each frame's work is
// timed on real time: ms per frame, its share of the frame budget (8.33 ms at 120 Hz), and the
// steady hitch ratio of a 120 Hz series whose frames took those times. Then the meter's per-frame
// `tick` (ns and allocations) and the close report over a session of 4000 frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/FrameMeter.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/diagnostics/HitchMetrics.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/RunLoop.h"

#include "Kestramond/menu/RingWarmth.h"
#include "Kestramond/overlays/TetherWindowController.h"
#include "bench/AllocationCount.h"
#include "bench/OpenFolder.h"
#include "bench/SimulatedDesktop.h"

namespace {

using kestramond::FrameMeter;
using kestramond::HitchMetrics;

constexpr double kTimingFrame = 1.0 / 120;

void timingFrame(platform::ManualClock& clock) {
    clock.advance(kTimingFrame);
    while (platform::RunLoop::main().runOnce(0)) {
    }
}

void BM_FrameTimingRingFrame(benchmark::State& state) {
    platform::ManualClock clock;
    platform::Clock::install(&clock);
    {
        bench::SimulatedDesktop desktop;
        kestramond::RadialMenuController ring;
        ring.prebuildPanel();
        ring.ringWarmth().parkPanelInvisible();
        ring.triggerDown(kestramond::TriggerStep::Lane::main);
        while (platform::RunLoop::main().runOnce(0)) {
        }
        if (ring.model()) bench::openFolderOfSeven(*ring.model());
        for (int i = 0; i < 150; ++i) timingFrame(clock);
        std::vector<double> ms;
        ms.reserve(1 << 20);
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            timingFrame(clock);
            const double elapsed =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            if (ms.size() < ms.capacity()) ms.push_back(elapsed);
        }
        // A 120 Hz series in which each frame lands at the first vsync after its work is done.
        std::vector<double> stamps{0};
        std::vector<double> targets{kTimingFrame};
        for (double took : ms) {
            const double ready = stamps.back() + took / 1000;
            double next = targets.back();
            while (next < ready) next += kTimingFrame;
            stamps.push_back(next);
            targets.push_back(next + kTimingFrame);
        }
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        const double median = sorted.empty() ? 0 : sorted[sorted.size() / 2];
        state.counters["ms_median"] = median;
        state.counters["budget_share"] = median / FrameMeter::frameBudgetMs;
        state.counters["steady_ms_per_s"] = HitchMetrics::ratio(stamps, targets);
        ring.dismiss(false, "bench");
        platform::RunLoop::main().runOnce(0);
    }
    platform::Clock::install(nullptr);
}

BENCHMARK(BM_FrameTimingRingFrame)->Unit(benchmark::kMillisecond);

void BM_FrameTimingMeterTick(benchmark::State& state) {
    FrameMeter& meter = FrameMeter::shared();
    meter.beginSession("open");
    double t = 1000;
    long allocations = 0;
    long frames = 0;
    for (auto _ : state) {
        const long before = bench::allocationCount();
        meter.tick(t, t + kTimingFrame);
        allocations += bench::allocationCount() - before;
        t += kTimingFrame;
        ++frames;
    }
    meter.endSession();
    state.counters["allocs_per_tick"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<long>(1, frames));
}

BENCHMARK(BM_FrameTimingMeterTick)->Unit(benchmark::kNanosecond);

void BM_FrameTimingCloseReport(benchmark::State& state) {
    platform::ManualClock clock;
    platform::Clock::install(&clock);
    // The report text is built only for a listener.
    kestramond::DebugLog::setOnLine([](const std::string&) {});
    FrameMeter& meter = FrameMeter::shared();
    for (auto _ : state) {
        state.PauseTiming();
        while (platform::RunLoop::main().runOnce(0)) {
        }
        meter.beginSession("open");
        for (int i = 0; i < 4000; ++i) {
            if (i % 400 == 0) meter.mark(i % 800 == 0 ? "fire" : "drill");
            const double t = clock.mediaTime();
            meter.tick(t, t + kTimingFrame);
            clock.advance(kTimingFrame + (i % 97 == 0 ? 0.012 : 0));
        }
        state.ResumeTiming();
        meter.endSession();
    }
    kestramond::DebugLog::setOnLine(nullptr);
    while (platform::RunLoop::main().runOnce(0)) {
    }
    platform::Clock::install(nullptr);
}

BENCHMARK(BM_FrameTimingCloseReport)->Unit(benchmark::kMicrosecond);

}  // namespace
