// The open ring's whole frame: the controller opens the main ring on the simulated desktop and
// the sim display link ticks it at 120 Hz under a manual clock; each benchmark iteration is one
// frame (the clock moved by 1/120 s and the main loop turned until idle: the frame clock's tick,
// the bands, the goo, the host update). Two rings: the default universal ring, and the same ring
// with a folder of 7 open. Three phases: the emergence (the ring reopens once it has settled),
// the pointer hovering from pill to pill (a new pill every 12 frames), and settled with nothing
// changing. Prints per frame the median and 95th percentile in ms, their share of an 8.33 ms
// frame, and the allocations.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimAppKit.h"

#include "Kestramond/menu/RingWarmth.h"
#include "Kestramond/overlays/TetherWindowController.h"
#include "bench/AllocationCount.h"
#include "bench/OpenFolder.h"
#include "bench/SimulatedDesktop.h"

namespace {

using kestramond::RadialMenuController;

constexpr double kTickFrame = 1.0 / 120;
constexpr double kTickFrameMs = 1000.0 / 120;

enum class TickPhase { emerging, hovering, settled };

// Everything one frame of the app does on its main thread (kept out of line, so a profiler
// can single it out): `tickFrame` for the frames measured, `passFrame` for those that open,
// settle and close the ring around them.
[[gnu::noipa]] void tickFrame(platform::ManualClock& clock) {
    clock.advance(kTickFrame);
    while (platform::RunLoop::main().runOnce(0)) {
    }
}
[[gnu::noipa]] void passFrame(platform::ManualClock& clock) {
    clock.advance(kTickFrame);
    while (platform::RunLoop::main().runOnce(0)) {
    }
}

void tickRun(benchmark::State& state, TickPhase phase, bool folder) {
    // Each case's clock starts where the last one stopped, as the app's clock never goes back:
    // the bands' process-wide times (the moving window's end, the last tick) would otherwise lie
    // in the next case's future and have it rebuild the ring every frame.
    static double caseUptime = platform::ManualClock::kStartUptime;
    platform::ManualClock clock;
    clock.setUptime(caseUptime);
    platform::Clock::install(&clock);
    {
        bench::SimulatedDesktop desktop;
        RadialMenuController ring;
        ring.prebuildPanel();
        ring.ringWarmth().parkPanelInvisible();
        const auto open = [&] {
            ring.triggerDown(kestramond::TriggerStep::Lane::main);
            while (platform::RunLoop::main().runOnce(0)) {
            }
            if (folder && ring.model()) bench::openFolderOfSeven(*ring.model());
        };
        const auto close = [&] {
            ring.dismiss(false, "bench");
            for (int i = 0; i < 150; ++i) passFrame(clock);
        };
        open();
        const auto settle = [&] {
            for (int i = 0; i < 150; ++i) passFrame(clock);
        };
        if (phase != TickPhase::emerging) settle();
        const int pills = ring.model() ? static_cast<int>(ring.model()->slices().size()) : 0;
        std::optional<int> hovered;
        int hoverStep = 0;
        long frame = 0;
        const auto hoverIfDue = [&] {
            if (phase == TickPhase::hovering && ring.model() && pills > 0 && frame % 12 == 0) {
                const int to = hoverStep++ % pills;
                ring.model()->rowHover.move(hovered, to);
                ring.stateForTesting().model->hoveredSlice = to;
                hovered = to;
            }
        };
        // One round of the pills first: each pill's first hover makes the storage its later
        // hovers reuse, and the steady state is what is measured.
        if (phase == TickPhase::hovering) {
            for (; frame < 12L * pills; ++frame) {
                hoverIfDue();
                passFrame(clock);
            }
        }

        std::vector<double> ms;
        ms.reserve(1 << 20);
        long allocations = 0;
        for (auto _ : state) {
            if (phase == TickPhase::emerging && ring.model() &&
                ring.model()->emergence.bodyT() > 0.999 && frame > 0) {
                state.PauseTiming();
                close();
                open();
                frame = 0;
                state.ResumeTiming();
            }
            const long before = bench::allocationCount();
            const auto start = std::chrono::steady_clock::now();
            hoverIfDue();
            tickFrame(clock);
            const double elapsed =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            allocations += bench::allocationCount() - before;
            if (ms.size() < ms.capacity()) ms.push_back(elapsed);
            ++frame;
        }
        std::sort(ms.begin(), ms.end());
        const auto at = [&](double q) {
            return ms.empty()
                       ? 0.0
                       : ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * ms.size()))];
        };
        state.counters["ms_median"] = at(0.5);
        state.counters["ms_p95"] = at(0.95);
        state.counters["share_median"] = at(0.5) / kTickFrameMs;
        state.counters["share_p95"] = at(0.95) / kTickFrameMs;
        state.counters["allocs_per_frame"] =
            static_cast<double>(allocations) / static_cast<double>(std::max<long>(1, ms.size()));
        ring.dismiss(false, "bench");
        platform::RunLoop::main().runOnce(0);
    }
    caseUptime = clock.uptime();
    platform::Clock::install(nullptr);
}

void BM_RingFrameTick(benchmark::State& state, TickPhase phase, bool folder) {
    tickRun(state, phase, folder);
}

BENCHMARK_CAPTURE(BM_RingFrameTick, emerging, TickPhase::emerging, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RingFrameTick, emerging_folder, TickPhase::emerging, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RingFrameTick, hovering, TickPhase::hovering, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RingFrameTick, hovering_folder, TickPhase::hovering, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RingFrameTick, settled, TickPhase::settled, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RingFrameTick, settled_folder, TickPhase::settled, true)
    ->Unit(benchmark::kMillisecond);

}  // namespace
