// One step of a drag on the side panel's "Pill size" slider, on the look tab as the panel hosts
// it: the slider's step and snap maths, the row's write (the appearance and the active design
// profile's copy, saved) and the host's update of the tab. The pointer moves between two whole
// points each step, so every step changes the value once. It prints the time of a step
// ("us_per_step") and what one allocates ("allocs_per_step").
#include <benchmark/benchmark.h>

#include <functional>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/DesignProfile.h"
#include "Kestramond/panel/SidePanelView.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/ui/HostingView.h"
#include "bench/AllocationCount.h"
#include "bench/SimulatedDesktop.h"

namespace {

namespace ui = platform::ui;

const ui::RNode* sidePanelSliderFind(const ui::RNode* node, const std::string& tag) {
    if (!node) return nullptr;
    if (node->kind == ui::NodeKind::tag && node->node && node->node->text == tag) return node;
    for (const auto& child : node->children)
        if (const ui::RNode* found = sidePanelSliderFind(child.get(), tag)) return found;
    return nullptr;
}

void sidePanelSliderDrain() {
    for (int turn = 0; turn < 64 && platform::RunLoop::main().runOnce(0); ++turn) {
    }
}

void BM_SidePanelPillSizeStep(benchmark::State& state) {
    platform::ManualClock clock;
    platform::Clock::install(&clock);
    {
        bench::SimulatedDesktop desktop;
        kestramond::RadialConfig config = kestramond::ConfigManager::shared().config();
        kestramond::DesignProfile profile;
        profile.name = "Bench";
        config.designProfiles = {profile};
        config.activeProfileIndex = 0;
        kestramond::ConfigManager::shared().save(std::move(config));
        sidePanelSliderDrain();

        kestramond::SidePanelView::lastTab() = kestramond::SidePanelTab::look;
        ui::HostingView host{ui::View(kestramond::SidePanelView(1))};
        host.setFrame({0, 0, kestramond::SidePanelView::kWidth, 2600});
        host.updateNow();
        const ui::RNode* slider = sidePanelSliderFind(host.root(), "slider Pill size");
        if (!slider) {
            state.SkipWithError("no Pill size slider on the look tab");
            platform::Clock::install(nullptr);
            return;
        }
        const platform::Rect frame = host.frameOf(slider);
        const double y = frame.center().y;
        // Two places a few points apart, away from the default's snap zone at either end.
        const double xs[2] = {frame.minX() + frame.width() * 0.1, frame.minX() + frame.width() * 0.2};
        host.pointerDown({xs[0], y});
        host.updateNow();
        long allocations = 0;
        int turn = 0;
        for (auto _ : state) {
            turn ^= 1;
            const long before = bench::allocationCount();
            host.pointerDragged({xs[turn], y});
            host.updateNow();
            allocations += bench::allocationCount() - before;
            state.PauseTiming();
            sidePanelSliderDrain();
            state.ResumeTiming();
        }
        host.pointerUp({xs[turn], y});
        const double steps = static_cast<double>(state.iterations());
        state.counters["allocs_per_step"] = static_cast<double>(allocations) / steps;
        state.counters["us_per_step"] = benchmark::Counter(
            steps * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
    platform::Clock::install(nullptr);
}
BENCHMARK(BM_SidePanelPillSizeStep);

}  // namespace
