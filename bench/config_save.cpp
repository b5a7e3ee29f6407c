// ConfigManager::save on a large configuration (2,000 pills over 20 menus of 4 layers): an
// unchanged value must be refused before any encoding; a changed one is encoded and written.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Kestramond/config/ConfigManager.h"
#include "bench/ScratchHome.h"

namespace {

using kestramond::ConfigManager;
using kestramond::RadialConfig;
using kestramond::SliceConfig;

// Everything the store writes goes to a temporary HOME, never the real one.
void useTemporaryHome() {
    // A static initializer runs once, so both benchmarks share one scratch home however often they
    // are called.
    static const bool done = [] {
        bench::useScratchHome();
        return true;
    }();
    (void)done;
}

// Every fifth seat is a folder with one child, which makes five folders in a layer of 25. Hotkeys
// repeat after ten seats: 3, 13 and 23 share one.
SliceConfig benchPill(int menu, int layer, int seat) {
    SliceConfig pill = SliceConfig::blank(platform::Uuid::random());
    pill.label =
        "Pill " + std::to_string(menu) + "." + std::to_string(layer) + "." + std::to_string(seat);
    pill.icon = "star";
    pill.hotkey = "ctrl+alt+" + std::to_string(seat % 10);
    if (seat % 5 == 0) {
        pill.actionType = "submenu";
        pill.children = std::vector<SliceConfig>{SliceConfig::blank(platform::Uuid::random())};
        pill.children->front().label = "Child";
    }
    return pill;
}

// Adds 20 menus to the store's present config and leaves its other menus in place. The new ones
// hold 20 * 4 * 25 = 2,000 pills.
RadialConfig largeConfig() {
    RadialConfig config = ConfigManager::shared().config();
    for (int m = 0; m < 20; ++m) {
        const std::string key = "ctx:com.example.bench" + std::to_string(m);
        auto start = config.editableStartRef(key);
        std::vector<SliceConfig> first;
        for (int s = 0; s < 25; ++s) first.push_back(benchPill(m, 0, s));
        // Layer 0 is filled through the menu's start ref, so the loop below adds only layers 1 to
        // 3.
        config.setSlices(first, *start);
        for (int layer = 1; layer < 4; ++layer) {
            std::vector<SliceConfig> pills;
            for (int s = 0; s < 25; ++s) pills.push_back(benchPill(m, layer, s));
            config.addLayer(key, "Layer " + std::to_string(layer), pills);
        }
    }
    return config;
}

ConfigManager& loadedStore() {
    // Must come before the store is loaded or saved, or those calls would work on the real home.
    useTemporaryHome();
    // The large config is built and saved on the first call only; later calls get the same store
    // back. Loading comes first because largeConfig starts from the store's current value.
    static ConfigManager& store = []() -> ConfigManager& {
        ConfigManager& s = ConfigManager::shared();
        s.load();
        s.save(largeConfig());
        return s;
    }();
    return store;
}

void BM_SaveUnchanged(benchmark::State& state) {
    ConfigManager& store = loadedStore();
    // A copy of what the store holds, so each save is handed an equal value in a separate object.
    const RadialConfig same = store.config();
    for (auto _ : state) store.save(same);
    state.counters["generation"] = static_cast<double>(store.generation());
}
BENCHMARK(BM_SaveUnchanged)->Unit(benchmark::kMicrosecond);

void BM_SaveChanged(benchmark::State& state) {
    ConfigManager& store = loadedStore();
    RadialConfig a = store.config();
    // The two configs differ in the trail width alone. The loop saves 9, then 7, then 9 again, so
    // each save differs from the one before it.
    RadialConfig b = a;
    a.trailWidth = 7;
    b.trailWidth = 9;
    bool flip = false;
    for (auto _ : state) {
        store.save(flip ? a : b);
        flip = !flip;
    }
    // This extra encoding runs after the loop and is not timed.
    state.counters["bytes"] = static_cast<double>(store.config().encode().size());
}
BENCHMARK(BM_SaveChanged)->Unit(benchmark::kMillisecond);

}  // namespace
