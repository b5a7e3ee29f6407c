// The action executors' hot paths on the simulated desktop: cached app name and icon lookups
// (one and four threads), a chord posted by `KeySender`, a window command applied by
// `WindowManager` (its Accessibility writes included), and the preview card's pose per frame.
// Prints nanoseconds or microseconds per operation and allocations per operation.
#include <benchmark/benchmark.h>

#include <chrono>

#include "Kestramond/actions/AppIconCache.h"
#include "Kestramond/actions/KeySender.h"
#include "Kestramond/config/AppName.h"
#include "Kestramond/windows/WindowManager.h"
#include "KestramondCore/input/KeyCodeMap.h"
#include "KestramondCore/windows/WindowPick.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/GlobalQueue.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/runtime/SerialQueue.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimAppKit.h"
#include "Platform/sim/SimAx.h"
#include "Platform/sim/SimInput.h"
#include "Platform/sim/SimKeyboardLayouts.h"
#include "Platform/sim/SimWindowServer.h"

#include "bench/AllocationCount.h"

namespace {

using Steady = std::chrono::steady_clock;

// The simulated desktop with a manual clock, set up once for the program: two apps whose names
// and icons are cached, and a front Safari window on a 1440 x 900 screen.
struct ExecutorsDesk {
    platform::ManualClock clock;
    std::unique_ptr<platform::sim::Desktop> desktop = platform::sim::Desktop::makeStandard();
    platform::sim::SimAppKit appKit{*desktop};
    platform::sim::SimAx ax{*desktop};
    platform::sim::SimInput input{*desktop};
    platform::sim::SimKeyboardLayouts layouts;
    platform::sim::SimWindowServer windowServer{*desktop};

    ExecutorsDesk() {
        platform::Clock::install(&clock);
        platform::sim::Desktop::install(desktop.get());
        appKit.install();
        ax.install();
        input.install();
        layouts.install();
        windowServer.install();
        platform::GlobalQueue::setMode(platform::GlobalQueue::Mode::inline_);
        platform::SerialQueue::setDefaultMode(platform::SerialQueue::Mode::manual);

        desktop->setScreens(
            {{platform::Rect(0, 0, 1440, 900), platform::Rect(0, 0, 1440, 875), 2, 1}});
        desktop->installedApps["com.example.notes"] = {0, "com.example.notes", "",
                                                       "/Applications/Notes.app", ""};
        auto safari = desktop->launch({0, "com.apple.Safari", "Safari", "/Applications/Safari.app",
                                       "/Applications/Safari.app/Contents/MacOS/Safari"});
        desktop->activate(safari.pid);
        auto app = platform::AxElement::application(safari.pid);
        auto window = ax.add(app, "AXWindow", "Page", platform::Rect(100, 100, 800, 600));
        ax.put(window, "AXPosition", platform::Point(100, 100));
        ax.put(window, "AXSize", platform::Size(800, 600));
        ax.put(app, "AXWindows", std::vector<platform::AxElement>{window});
        ax.put(app, "AXFocusedWindow", window);

        kestramond::AppName::display("com.apple.Safari");
        kestramond::AppName::display("com.example.notes");
        kestramond::AppIconCache::icon("com.apple.Safari");
        kestramond::AppIconCache::icon("com.example.notes");
        settle();
    }

    // Lets everything scheduled run, and forgets what it left in the journal.
    void settle() {
        clock.advance(1);
        while (platform::RunLoop::main().runOnce(0) || platform::SerialQueue::drainAll()) {
        }
        desktop->journal().clear();
    }
};

ExecutorsDesk& executorsDesk() {
    static ExecutorsDesk& d = *new ExecutorsDesk;
    return d;
}

// Times `body` per iteration with its allocations (counted on one thread only: with more, other
// threads' allocations would land in the count).
template <class Body>
void measure(benchmark::State& state, const char* timeName, double timeScale, Body&& body) {
    executorsDesk();
    long allocated = 0;
    double seconds = 0;
    for (auto _ : state) {
        long before = bench::allocationCount();
        auto start = Steady::now();
        body();
        seconds += std::chrono::duration<double>(Steady::now() - start).count();
        allocated += bench::allocationCount() - before;
    }
    auto n = static_cast<double>(state.iterations());
    state.counters[timeName] =
        benchmark::Counter(seconds * timeScale / n, benchmark::Counter::kAvgThreads);
    if (state.threads() == 1) state.counters["allocs_per_op"] = static_cast<double>(allocated) / n;
}

// The identifiers are made once: a caller holds its pill's bundle id already.
const std::string kNotes = "com.example.notes";
const std::string kSafari = "com.apple.Safari";
const std::string kUnknown = "com.example.unknown";

void BM_AppNameCachedHit(benchmark::State& state) {
    measure(state, "ns_per_lookup", 1e9,
            [] { benchmark::DoNotOptimize(kestramond::AppName::display(kNotes)); });
}
BENCHMARK(BM_AppNameCachedHit)->Threads(1)->Threads(4);

void BM_AppIconCachedHit(benchmark::State& state) {
    measure(state, "ns_per_lookup", 1e9,
            [] { benchmark::DoNotOptimize(kestramond::AppIconCache::icon(kSafari)); });
}
BENCHMARK(BM_AppIconCachedHit)->Threads(1)->Threads(4);

void BM_AppNameFallback(benchmark::State& state) {
    // An identifier of no app: the workspace is asked every time and nothing is cached (the
    // simulated workspace also reads the process table for other instances of this program).
    measure(state, "ns_per_lookup", 1e9,
            [] { benchmark::DoNotOptimize(kestramond::AppName::display(kUnknown)); });
}
BENCHMARK(BM_AppNameFallback);

void BM_KeySenderChordPost(benchmark::State& state) {
    const auto chord = *kestramond::KeyCodeMap::parse("cmd+shift+k");
    long posts = 0;
    measure(state, "us_per_chord", 1e6, [&] {
        kestramond::KeySender::postNow(chord);
        if (++posts % 256 == 0) executorsDesk().desktop->journal().clear();
    });
    executorsDesk().settle();
}
BENCHMARK(BM_KeySenderChordPost);

void BM_WindowManagerApply(benchmark::State& state) {
    // Halves and back, each with its Accessibility writes drained from the queue.
    const char* commands[] = {"left", "right", "maximize", "center"};
    long i = 0;
    measure(state, "us_per_command", 1e6, [&] {
        kestramond::WindowManager::apply(commands[i++ % 4]);
        while (platform::SerialQueue::drainAll() || platform::RunLoop::main().runOnce(0)) {
        }
        if (i % 64 == 0) executorsDesk().desktop->journal().clear();
    });
    executorsDesk().settle();
}
BENCHMARK(BM_WindowManagerApply);

void BM_CardPosePerFrame(benchmark::State& state) {
    const platform::Rect card(400, 300, 320, 200);
    double progress = 0;
    measure(state, "ns_per_frame", 1e9, [&] {
        progress = progress >= 1 ? 0 : progress + 1.0 / 60;
        benchmark::DoNotOptimize(
            kestramond::WindowPick::cardPose(progress, {500, 400}, {0.6, -0.8}, 54, 14, card,
                                             kestramond::WindowPick::CardGrowth::outward));
    });
}
BENCHMARK(BM_CardPosePerFrame);

}  // namespace
