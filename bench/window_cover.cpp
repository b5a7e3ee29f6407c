// The window cover on the event tap's thread, per pointer event while the ring is open: a move
// with nothing in front of the panel (no window lookup, no picture), and a press in live-edit
// preview over a window behind the panel, answered from the cached pixel test (the window lookup
// at the point, no picture). "ns_per_event" and "allocs_per_event" per event.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "Kestramond/windows/WindowCover.h"
#include "KestramondCore/layout/ScreenPlacement.h"
#include "Platform/appkit/Window.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/runtime/Clock.h"
#include "Platform/ui/NativeView.h"
#include "bench/AllocationCount.h"
#include "bench/SimulatedDesktop.h"

namespace {

using kestramond::PointerOwnership;
using kestramond::WindowCover;

// The ring's panel: not opaque, a disc in its middle, presses falling through elsewhere.
struct WindowCoverBenchDisc : platform::ui::NativeView {
    void drawContent(platform::drawing::GraphicsContext& g) const override {
        g.fill(platform::drawing::Path::ellipse({50, 50, 100, 100}),
               platform::drawing::Color::rgb(0.2, 0.4, 0.9));
    }
    NativeView* hitTest(platform::Point p) override {
        return std::hypot(p.x - 100, p.y - 100) <= 50 ? this : nullptr;
    }
};

// The standard desktop on a clock that stands still, the panel at (400, 482) in the window
// server's coordinates, and Mail behind it.
struct WindowCoverBenchScene {
    platform::ManualClock clock;
    bench::SimulatedDesktop desktop;
    std::unique_ptr<platform::Window> panel;

    WindowCoverBenchScene() {
        platform::Clock::install(&clock);
        kestramond::ScreenSpace::setPrimaryHeight(982);
        panel = std::make_unique<platform::Window>(platform::Rect(400, 300, 200, 200),
                                                   platform::StyleMask::borderless,
                                                   platform::BackingStore::buffered, false);
        panel->setLevel(platform::WindowLevels::popUpMenu);
        panel->setOpaque(false);
        auto disc = std::make_shared<WindowCoverBenchDisc>();
        disc->setFrame({0, 0, 200, 200});
        panel->setContentView(disc);
        panel->orderFront();
        desktop.desktop->foreignWindows = {{91, 901, "Mail", 0, {300, 400, 500, 400}}};
    }
    ~WindowCoverBenchScene() {
        panel.reset();
        platform::Clock::install(nullptr);
    }
};

void windowCoverRun(benchmark::State& state, bool preview, PointerOwnership::Event event) {
    WindowCoverBenchScene scene;
    WindowCover cover;
    const auto own = static_cast<std::int32_t>(scene.desktop.desktop->ownPid());
    cover.refresh(scene.panel->windowNumber(), own, true, preview);
    const platform::Point at{420, 500};
    // Warm up: the pixel answer is taken once and then reused (the clock stands still).
    benchmark::DoNotOptimize(cover.cover(at, event, preview, 10));
    long counted = 0;
    long events = 0;
    for (auto _ : state) {
        const long before = bench::allocationCount();
        benchmark::DoNotOptimize(cover.cover(at, event, preview, 10));
        counted += bench::allocationCount() - before;
        ++events;
    }
    state.counters["allocs_per_event"] =
        benchmark::Counter(events ? static_cast<double>(counted) / static_cast<double>(events) : 0);
    state.counters["ns_per_event"] = benchmark::Counter(
        static_cast<double>(events), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_WindowCoverMoveNothingAbove(benchmark::State& state) {
    windowCoverRun(state, false, PointerOwnership::Event::move);
}
BENCHMARK(BM_WindowCoverMoveNothingAbove);

void BM_WindowCoverPreviewPressCachedPixels(benchmark::State& state) {
    windowCoverRun(state, true, PointerOwnership::Event::down);
}
BENCHMARK(BM_WindowCoverPreviewPressCachedPixels);

}  // namespace
