// Building the library's home index over 500 configured pills (every fifth carrying an
// alternative, every fourth a script, every third a hotkey) and looking a pill up: the time of
// one build and the allocations it makes.
#include <benchmark/benchmark.h>

#include "AllocationCount.h"
#include "Kestramond/config/RadialConfig.h"
#include "Kestramond/usage/HomeIndex.h"

namespace {

using kestramond::HomeIndex;
using kestramond::RadialConfig;
using kestramond::SliceConfig;

SliceConfig homeIndexPill(int n) {
    SliceConfig p;
    p.label = "Pill " + std::to_string(n);
    p.icon = "star.fill";
    p.actionType = n % 4 == 0 ? "url" : "hotkey";
    if (n % 4 == 0) p.script = "https://example.org/" + std::to_string(n);
    if (n % 3 == 0) p.hotkey = "cmd+shift+" + std::string(1, static_cast<char>('a' + n % 26));
    if (n % 5 == 0) {
        SliceConfig alt;
        alt.label = "Alt " + std::to_string(n);
        alt.actionType = "paste";
        alt.script = "text " + std::to_string(n);
        p.setAltAction(alt);
    }
    return p;
}

// 500 pills: four universal layers of 100, one window layer of 100.
RadialConfig homeIndexConfig() {
    RadialConfig config;
    config.menus.clear();
    int n = 0;
    for (const char* key : {"universal", "window"}) {
        config.ensureMenu(key);
        auto& layers = config.menus.at(key).layers;
        const std::size_t count = std::string(key) == "universal" ? 4 : 1;
        for (std::size_t l = 0; l < layers.size(); ++l) {
            layers[l].slices.clear();
            if (l >= count) continue;
            for (int i = 0; i < 100; ++i) layers[l].slices.push_back(homeIndexPill(n++));
        }
    }
    return config;
}

void BM_LibraryHomeIndexBuild(benchmark::State& state) {
    const RadialConfig config = homeIndexConfig();
    const auto isHere = HomeIndex::herePredicate("Main");
    const long before = bench::allocationCount();
    for (auto _ : state) {
        HomeIndex index(config, isHere);
        benchmark::DoNotOptimize(index.byID.size());
    }
    state.counters["pills"] = 500;
    state.counters["allocs"] = benchmark::Counter(
        static_cast<double>(bench::allocationCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LibraryHomeIndexBuild)->Unit(benchmark::kMicrosecond);

void BM_LibraryHomeIndexLookup(benchmark::State& state) {
    const RadialConfig config = homeIndexConfig();
    const HomeIndex index(config, HomeIndex::herePredicate(""));
    SliceConfig copy = homeIndexPill(437);  // a fresh id: found by its identity
    const long before = bench::allocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(index.home(copy));
    state.counters["allocs"] = benchmark::Counter(
        static_cast<double>(bench::allocationCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LibraryHomeIndexLookup)->Unit(benchmark::kMicrosecond);

}  // namespace
