// One frame of what a commit keeps running on the ring's frame clock: the fired pill's pulse, the
// undo badge's drain, the window card's step and a closing bloom's run home. The controller has
// its model and panel on the simulated desktop under a manual clock; each iteration moves the
// clock by 1/120 s and makes the frame clock's calls for those steps. A run that ends is started
// again outside the timing. Prints per frame the median and 95th percentile in µs and the
// allocations (0 once the runs are going).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/RunLoop.h"

#include "Kestramond/cues/RingCues.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/overlays/TetherWindowController.h"
#include "Kestramond/session/RadialMenuPanel.h"
#include "Kestramond/session/RingClock.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/session/SatCloseState.h"
#include "bench/AllocationCount.h"
#include "bench/SimulatedDesktop.h"

namespace {

using kestramond::RadialMenuController;
using kestramond::SliceConfig;

constexpr double kCommitFrame = 1.0 / 120;

std::vector<SliceConfig> commitFramePills(int n, const char* prefix) {
    std::vector<SliceConfig> out;
    for (int i = 0; i < n; ++i) {
        SliceConfig p;
        p.label = std::string(prefix) + std::to_string(i);
        out.push_back(p);
    }
    return out;
}

// The frame clock's calls for the commit's steps (kept out of line for a profiler).
[[gnu::noipa]] void commitFrameStep(RadialMenuController& ring, double now) {
    ring.ringClock().stepFrameRuns(now);
    ring.ringFolders().stepSatClose(now);
    ring.ringFolders().stepWindowCard(now);
}

void BM_CommitFrame(benchmark::State& state) {
    platform::ManualClock clock;
    platform::Clock::install(&clock);
    {
        bench::SimulatedDesktop desktop;
        RadialMenuController ring;
        kestramond::KestramondModel& model = ring.ensureModel();
        ring.stateForTesting().panel = std::make_shared<kestramond::RadialMenuPanel>(400);
        ring.panel()->setFrame({500, 300, 400, 400}, false);
        kestramond::RingSession::Layer layer;
        layer.id = platform::Uuid::random();
        layer.name = "A";
        layer.slices = commitFramePills(8, "p");
        ring.setEffectiveLayers({layer});
        ring.stateForTesting().currentLayerID = layer.id;
        ring.setVisible(true);
        model.slices = layer.slices;
        model.satCloseSlices = commitFramePills(5, "s");
        model.satCloseParent = 2;
        model.firedPill = kestramond::FiredPill{kestramond::PillSurface::root, 1};

        SliceConfig held = layer.slices[1];
        held.undoSeconds = 1e6;
        const auto startPulse = [&] { ring.ringCues().startFirePulse(0, nullptr); };
        const auto startClose = [&] {
            ring.ringFolders().startSatClose(kestramond::SatCloseRun::Kind::folder, 0, 0.5);
        };
        ring.ringFiring().beginUndoWindow(held, std::nullopt, std::nullopt, std::nullopt, false,
                                          clock.uptime());
        startPulse();
        startClose();
        // A few frames so every run has taken its first step.
        for (int i = 0; i < 4; ++i) {
            clock.advance(kCommitFrame);
            commitFrameStep(ring, clock.mediaTime());
        }

        std::vector<double> us;
        us.reserve(1 << 20);
        long allocations = 0;
        for (auto _ : state) {
            if (model.firePulse.peek() >= 1 || !ring.ringFolders().satClose().run) {
                state.PauseTiming();
                if (model.firePulse.peek() >= 1) startPulse();
                if (!ring.ringFolders().satClose().run) startClose();
                state.ResumeTiming();
            }
            clock.advance(kCommitFrame);
            const double now = clock.mediaTime();
            const long before = bench::allocationCount();
            const auto start = std::chrono::steady_clock::now();
            commitFrameStep(ring, now);
            const double elapsed =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                    .count();
            allocations += bench::allocationCount() - before;
            if (us.size() < us.capacity()) us.push_back(elapsed);
        }
        std::sort(us.begin(), us.end());
        const auto at = [&](double q) {
            return us.empty()
                       ? 0.0
                       : us[std::min(us.size() - 1, static_cast<std::size_t>(q * us.size()))];
        };
        state.counters["us_median"] = at(0.5);
        state.counters["us_p95"] = at(0.95);
        state.counters["allocs_per_frame"] =
            static_cast<double>(allocations) /
            static_cast<double>(std::max<std::size_t>(1, us.size()));
        ring.ringFiring().endUndoWindow(false);
        ring.setVisible(false);
        platform::RunLoop::main().runOnce(0);
    }
    platform::Clock::install(nullptr);
}

BENCHMARK(BM_CommitFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
