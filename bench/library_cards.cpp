// The library column's cards: read from the memo while nothing changed (one key comparison),
// and rebuilt in full (the home index and every category's rows) over 200 configured pills, 50
// deleted pills and 20 suggestions. Prints the time of one read and its allocations.
#include <benchmark/benchmark.h>

#include <memory>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/library/view/PillLibraryView.h"
#include "Kestramond/usage/PillLibrary.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/runtime/Clock.h"
#include "bench/AllocationCount.h"
#include "bench/SimulatedDesktop.h"

namespace {

using kestramond::ConfigManager;
using kestramond::PillLibrary;
using kestramond::PillLibraryView;
using kestramond::RadialConfig;
using kestramond::SliceConfig;

// Measures what the pill library's column costs to read, once through the remembered cards and
// once by building them anew. Both benchmarks go through one runner, which fills the shared
// configuration and library on a simulated desktop, reads the cards once, and then counts
// allocations around each call. The fill changes shared singletons, so it has to follow the
// desktop's construction and precede the first read.
SliceConfig libraryCardsPill(const std::string& prefix, int n) {
    SliceConfig p;
    p.label = prefix + " " + std::to_string(n);
    p.icon = "star.fill";
    p.actionType = n % 3 == 0 ? "url" : "hotkey";
    // Every third pill is a link and the rest are hotkeys. The letters wrap after 26, so pills 1
    // and 53 both get cmd+shift+b.
    if (n % 3 == 0) p.script = "https://example.org/" + prefix + std::to_string(n);
    else p.hotkey = "cmd+shift+" + std::string(1, static_cast<char>('a' + n % 26));
    return p;
}

// 200 pills on two universal layers and one window layer, 50 deleted, 20 open-now suggestions.
void libraryCardsFill() {
    RadialConfig config = ConfigManager::shared().config();
    int n = 0;
    for (const char* key : {"universal", "window"}) {
        config.ensureMenu(key);
        auto& layers = config.menus.at(key).layers;
        for (std::size_t l = 0; l < layers.size(); ++l) {
            layers[l].slices.clear();
            // 70 + 70 + 60 makes the 200 pills. Further layers stay empty, and n runs on across
            // both menus so that no label repeats.
            const int count = std::string(key) == "universal" ? (l < 2 ? 70 : 0) : (l == 0 ? 60 : 0);
            for (int i = 0; i < count; ++i) layers[l].slices.push_back(libraryCardsPill("Pill", n++));
        }
    }
    ConfigManager::shared().save(std::move(config));
    PillLibrary& library = PillLibrary::shared();
    // Odd numbers go under Main and even ones under Window, 25 each.
    for (int i = 0; i < 50; ++i) library.archiveDeleted({libraryCardsPill("Gone", i)}, i % 2 ? "Main" : "Window");
    std::vector<SliceConfig> open;
    for (int i = 0; i < 20; ++i) open.push_back(libraryCardsPill("Open", i));
    library.openSuggestions = open;
}

void libraryCardsRun(benchmark::State& state, bool rebuild) {
    platform::ManualClock clock;
    // Installed before the desktop and removed after the inner block, so the desktop, model and
    // view are all destroyed while this clock is still in place.
    platform::Clock::install(&clock);
    {
        bench::SimulatedDesktop desktop;
        libraryCardsFill();
        kestramond::KestramondModel model;
        const PillLibraryView view(&model);
        (void)view.categories();
        // Counting starts after the read above, which keeps the first build out of the memo-hit
        // figure.
        long allocations = 0;
        for (auto _ : state) {
            const long before = bench::allocationCount();
            if (rebuild) benchmark::DoNotOptimize(view.buildCategories().size());
            else benchmark::DoNotOptimize(view.categories().size());
            allocations += bench::allocationCount() - before;
        }
        state.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    }
    platform::Clock::install(nullptr);
}

void BM_LibraryCardsMemoHit(benchmark::State& state) { libraryCardsRun(state, false); }
BENCHMARK(BM_LibraryCardsMemoHit)->Unit(benchmark::kMicrosecond);

void BM_LibraryCardsRebuild(benchmark::State& state) { libraryCardsRun(state, true); }
BENCHMARK(BM_LibraryCardsRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace
