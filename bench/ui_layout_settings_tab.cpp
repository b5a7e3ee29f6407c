// The settings window's Look tab (profiles, the design section, the card style, the preview
// count and the live preview) and a section of 40 rows, each laid out, and drawn at scale 2.
// Prints the time and the allocations per pass.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Kestramond/settings/SettingsRow.h"
#include "Kestramond/settings/SettingsSection.h"
#include "Kestramond/settings/SettingsView.h"
#include "Kestramond/settings/SettingsWindowController.h"
#include "Platform/ui/Controls.h"
#include "Platform/ui/HostingView.h"
#include "bench/AllocationCount.h"
#include "bench/SimulatedDesktop.h"

namespace {

namespace ui = platform::ui;
using kestramond::SettingsRow;
using kestramond::SettingsRowDivider;
using kestramond::SettingsSection;
using kestramond::SettingsTab;
using kestramond::SettingsViewHost;

constexpr int kSettingsTabRows = 40;

void settingsTabCount(benchmark::State& state, long before) {
    state.counters["allocs"] =
        static_cast<double>(bench::allocationCount() - before) / static_cast<double>(state.iterations());
}

// The whole window's content on the Look tab: a fresh view each pass, laid out and drawn.
void BM_SettingsLookTab(benchmark::State& state) {
    bench::SimulatedDesktop around;
    kestramond::SettingsWindowController::launchTab = SettingsTab::appearance;
    const long before = bench::allocationCount();
    for (auto _ : state) {
        ui::HostingView host{ui::View(SettingsViewHost{})};
        host.setFrame({0, 0, 1080, 817});
        host.updateNow();
        host.updateNow();  // the preview fills its model when it appears
        if (state.range(0)) benchmark::DoNotOptimize(host.render(2));
    }
    settingsTabCount(state, before);
    kestramond::SettingsWindowController::launchTab.reset();
}

// A section of 40 rows of switches and pickers with dividers.
void BM_SettingsSection40Rows(benchmark::State& state) {
    std::vector<bool> on(kSettingsTabRows, false);
    std::vector<int> choice(kSettingsTabRows, 0);
    auto section = [&] {
        std::vector<ui::View> rows;
        for (int i = 0; i < kSettingsTabRows; ++i) {
            if (i > 0) rows.push_back(ui::View(SettingsRowDivider{}));
            const auto at = static_cast<std::size_t>(i);
            ui::View control =
                i % 2 == 0
                    ? ui::Toggle(ui::Binding<bool>{[&on, at] { return on[at]; },
                                                   [&on, at](bool v) { on[at] = v; }},
                                 ui::View{})
                          .toggleStyle(ui::ToggleStyle::switch_)
                          .labelsHidden()
                    : ui::Picker("", ui::Binding<int>{[&choice, at] { return choice[at]; },
                                                      [&choice, at](int v) { choice[at] = v; }},
                                 {{"Fast (0.5s)", {}, {}, {}}, {"Medium (1s)", {}, {}, {}}})
                          .labelsHidden();
            rows.push_back(ui::View(SettingsRow{"Row " + std::to_string(i),
                                                i % 3 == 0 ? std::optional<std::string>("gear")
                                                           : std::nullopt,
                                                control}));
        }
        return ui::View(SettingsSection{"Forty rows", "A footer.", {}, false, ui::VStack(rows, 0)});
    };
    const long before = bench::allocationCount();
    for (auto _ : state) {
        ui::HostingView host{section()};
        host.setFrame({0, 0, 760, 2400});
        host.updateNow();
        if (state.range(0)) benchmark::DoNotOptimize(host.render(2));
    }
    settingsTabCount(state, before);
}

// Arg 1: laid out and drawn; 0: laid out only.
BENCHMARK(BM_SettingsLookTab)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SettingsSection40Rows)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
