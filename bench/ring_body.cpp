// One evaluation of the open ring's body and the host update that follows: 8 root pills and a
// folder of 7 open, every band placed, the model touched so the body re-evaluates each pass.
// Prints microseconds ("us_per_eval") and allocations ("allocs_per_eval"); the budget is 8 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "Kestramond/view/layers/RingLayerView.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/runtime/Clock.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimAppKit.h"
#include "Platform/ui/HostingView.h"

#include "bench/AllocationCount.h"

namespace {

using kestramond::KestramondContent;
using kestramond::SliceConfig;

// Makes plain pills for a model, hosts the ring's content over that model and times repeated
// synchronous updates of the host. The first update and the first applyDirty run before counting,
// so building the tree is not part of the result. Each pass then changes one model field and calls
// updateNow, which is the only call inside the stopwatch.
std::vector<SliceConfig> ringBodyPills(const std::string& prefix, int n) {
    std::vector<SliceConfig> out;
    for (int i = 0; i < n; ++i) {
        SliceConfig p;
        p.id = platform::Uuid::random();
        p.label = prefix + std::to_string(i);
        out.push_back(p);
    }
    return out;
}

void BM_RingBodyEvaluation(benchmark::State& state) {
    // This clock does not advance by itself, so code that reads it sees one fixed time; the
    // stopwatch below reads steady_clock instead.
    platform::ManualClock clock;
    platform::Clock::install(&clock);
    auto desktop = platform::sim::Desktop::makeStandard();
    platform::sim::Desktop::install(desktop.get());
    platform::sim::SimAppKit appKit{*desktop};
    appKit.install();
    kestramond::ConfigManager::shared().load();

    {
        kestramond::KestramondModel model;
        std::vector<SliceConfig> rows = ringBodyPills("p", 8);
        // The submenu row must be the one satelliteParent names, index 1 in both places.
        rows[1].actionType = "submenu";
        model.slices = rows;
        model.satelliteParent = 1;
        model.satelliteSlices = ringBodyPills("s", 7);
        model.isPresented = true;
        // The content holds a pointer to the model, so the model is declared first and outlives
        // both it and the host.
        const KestramondContent content{&model};
        const double side = 2 * kestramond::RingCapture::modelFrameCenter(model);
        platform::ui::HostingView host{platform::ui::View(content)};
        host.setFrame({0, 0, side, side});
        host.updateNow();
        kestramond::RingLayerView::applyDirty();

        long passes = 0;
        double seconds = 0;
        bool flip = false;
        const long before = bench::allocationCount();
        for (auto _ : state) {
            flip = !flip;
            // The value must differ from the last pass, or the update could find nothing to do.
            model.arrangePortalsOnly = flip;  // read by the body, changes nothing drawn
            const auto start = std::chrono::steady_clock::now();
            host.updateNow();
            seconds +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            ++passes;
        }
        // The count spans the whole loop, so allocations caused by the field write belong to it,
        // though its time does not.
        const long allocated = bench::allocationCount() - before;
        const double n = static_cast<double>(passes);
        // A plain average from the stopwatch, not a rate: 400 passes in 0.2 s give 500 µs.
        state.counters["us_per_eval"] = seconds * 1e6 / n;
        state.counters["allocs_per_eval"] = static_cast<double>(allocated) / n;
    }
    platform::Clock::install(nullptr);
}
BENCHMARK(BM_RingBodyEvaluation);

}  // namespace
