// One frame of a layer flight with the old layer leaving on the ghost picture: the controller's
// flight step (the arriving look written to the model, the ghost's scale, alpha and blur) plus
// the hub-follow step, as the frame clock runs them. The main ring opens on the simulated desktop,
// settles until the ghost has copied it, and flies to a second layer; the flight is held in its
// first 0.6 (while the ghost still leaves) by winding it back, outside the timing. Prints µs and
// allocations per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/RunLoop.h"

#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/menu/RingWarmth.h"
#include "Kestramond/overlays/TetherWindowController.h"
#include "Kestramond/session/FlipRamp.h"
#include "Kestramond/session/RingSession.h"
#include "bench/AllocationCount.h"
#include "bench/SimulatedDesktop.h"

namespace {

using kestramond::RadialMenuController;

constexpr double kFlightFrame = 1.0 / 120;

void flightTurn(platform::ManualClock& clock, int frames) {
    for (int i = 0; i < frames; ++i) {
        clock.advance(kFlightFrame);
        while (platform::RunLoop::main().runOnce(0)) {
        }
    }
}

void BM_LayerFlightFrame(benchmark::State& state) {
    platform::ManualClock clock;
    platform::Clock::install(&clock);
    {
        bench::SimulatedDesktop desktop;
        RadialMenuController ring;
        ring.prebuildPanel();
        ring.ringWarmth().parkPanelInvisible();
        ring.triggerDown(kestramond::TriggerStep::Lane::main);
        flightTurn(clock, 150);
        // A second layer to fly to.
        std::vector<kestramond::RingSession::Layer> layers = ring.effectiveLayers();
        if (!layers.empty() && ring.model()) {
            kestramond::RingSession::Layer second = layers.front();
            second.id = platform::Uuid::random();
            second.name = "Second";
            layers.resize(1);
            layers.push_back(second);
            ring.setEffectiveLayers(layers);
        }
        const bool flying = ring.ringFolders().layerGhostIsFaithful() &&
                            ring.ringFolders().goToLayer(1, kestramond::LayerCause::key) &&
                            ring.ringFolders().layerChangeForTesting().flipRamp &&
                            ring.ringFolders().layerChangeForTesting().flipRamp->ghostLeaving;
        if (!flying) state.SkipWithError("no flight with a leaving ghost");
        double now = clock.mediaTime();
        long allocations = 0;
        long frames = 0;
        double seconds = 0;
        for (auto _ : state) {
            if (!flying) break;
            kestramond::FlipRamp& ramp = *ring.ringFolders().layerChangeForTesting().flipRamp;
            if (ramp.u > 0.6) {
                state.PauseTiming();
                ramp.u = 0;
                state.ResumeTiming();
            }
            now += kFlightFrame;
            const long before = bench::allocationCount();
            const auto start = std::chrono::steady_clock::now();
            ring.ringFolders().stepFlip(now);
            ring.ringHand().stepCompassHubFollow(now);
            seconds +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            allocations += bench::allocationCount() - before;
            ++frames;
        }
        const double n = static_cast<double>(std::max<long>(frames, 1));
        state.counters["us_per_frame"] = seconds * 1e6 / n;
        state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
        ring.ringFolders().endLayerMotion();
        ring.dismiss(false, "bench");
        platform::RunLoop::main().runOnce(0);
    }
    platform::Clock::install(nullptr);
}

BENCHMARK(BM_LayerFlightFrame);

}  // namespace
