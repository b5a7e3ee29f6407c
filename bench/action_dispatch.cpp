// The synchronous part of one fire through `executeSlice`, on the simulated desktop: a link
// opened behind the front app, a hotkey aimed at the front app, and a pill with five following
// steps. What the fire schedules (completions, the key send, the steps) runs outside the timing.
// Prints microseconds ("us_per_dispatch") and allocations ("allocs_per_dispatch") per fire.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>

#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Platform/foundation/Process.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/GlobalQueue.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/runtime/SerialQueue.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimAppKit.h"
#include "Platform/sim/SimAppleScript.h"
#include "Platform/sim/SimAx.h"
#include "Platform/sim/SimBackends.h"

#include "Kestramond/overlays/TetherWindowController.h"
#include "Kestramond/session/PillDispatch.h"
#include "bench/AllocationCount.h"

namespace {

using kestramond::RadialMenuController;
using kestramond::SliceConfig;

// The simulated desktop with a manual clock, set up once for the program.
struct DispatchDesk {
    platform::ManualClock clock;
    std::unique_ptr<platform::sim::Desktop> desktop = platform::sim::Desktop::makeStandard();
    platform::sim::SimAppKit appKit{*desktop};
    platform::sim::SimProcess process{*desktop};
    platform::sim::SimAx ax{*desktop};
    platform::sim::SimAppleScript scripts{*desktop};

    DispatchDesk() {
        platform::Clock::install(&clock);
        platform::sim::Desktop::install(desktop.get());
        appKit.install();
        platform::Process::install(&process);
        ax.install();
        scripts.install();
        platform::GlobalQueue::setMode(platform::GlobalQueue::Mode::inline_);
        platform::SerialQueue::setDefaultMode(platform::SerialQueue::Mode::manual);
    }

    // Lets everything the fires scheduled run, and forgets what they left behind.
    void settle() {
        clock.advance(5);
        while (platform::RunLoop::main().runOnce(0) || platform::SerialQueue::drainAll()) {
        }
        desktop->journal().clear();
        kestramond::StandInCalls::clear();
    }
};

DispatchDesk& dispatchDesk() {
    static DispatchDesk& d = *new DispatchDesk;
    return d;
}

SliceConfig pill(const char* kind) {
    SliceConfig p;
    p.label = kind;
    p.actionType = kind;
    return p;
}

void runDispatch(benchmark::State& state, const SliceConfig& fired,
                 const std::optional<std::string>& target) {
    DispatchDesk& d = dispatchDesk();
    d.settle();
    long allocated = 0;
    double seconds = 0;
    for (auto _ : state) {
        long before = bench::allocationCount();
        auto start = std::chrono::steady_clock::now();
        kestramond::PillDispatch::executeSlice(fired, target);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        allocated += bench::allocationCount() - before;
        state.PauseTiming();
        d.settle();
        state.ResumeTiming();
    }
    auto n = static_cast<double>(state.iterations());
    state.counters["us_per_dispatch"] = seconds * 1e6 / n;
    state.counters["allocs_per_dispatch"] = static_cast<double>(allocated) / n;
}

void BM_DispatchUrl(benchmark::State& state) {
    SliceConfig link = pill("url");
    link.script = "https://example.com/report?id=42";
    runDispatch(state, link, std::nullopt);
}

BENCHMARK(BM_DispatchUrl);

void BM_DispatchHotkeyAtFrontApp(benchmark::State& state) {
    SliceConfig keys = pill("hotkey");
    keys.hotkey = "cmd+shift+k";
    runDispatch(state, keys, std::string("com.apple.TextEdit"));
}

BENCHMARK(BM_DispatchHotkeyAtFrontApp);

void BM_DispatchFiveFollowingSteps(benchmark::State& state) {
    SliceConfig first = pill("system");
    first.script = "mute";
    std::vector<SliceConfig> steps;
    for (int i = 1; i <= 5; ++i) {
        SliceConfig step = pill("hotkey");
        step.hotkey = "cmd+" + std::to_string(i);
        steps.push_back(step);
    }
    first.thenSteps = steps;
    runDispatch(state, first, std::nullopt);
}

BENCHMARK(BM_DispatchFiveFollowingSteps);

}  // namespace
