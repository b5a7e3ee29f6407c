// Decoding and encoding a large configuration: 2,000 pills over 20 menus of 4 layers, every
// fourth pill a folder of three, every third carrying two following steps and an alternative.
#include <benchmark/benchmark.h>

#include "Kestramond/config/RadialConfig.h"

namespace {

using kestramond::RadialConfig;
using kestramond::SliceConfig;

// The index alone picks the shape of a pill. Of the indexes 0 to 24, seven are folders and nine
// carry steps and an alternative; 0, 12 and 24 are both.
SliceConfig makePill(int menu, int layer, int index) {
    SliceConfig p;
    p.label =
        "Pill " + std::to_string(menu) + "." + std::to_string(layer) + "." + std::to_string(index);
    p.icon = "star.fill";
    p.actionType = "url";
    p.script = "https://example.org/" + std::to_string(index);
    // Slots repeat after eight pills: index 8 gets slot 0 again.
    p.slot = index % 8;
    p.tint = "#3366ff";
    if (index % 4 == 0) {
        // Only the action type is replaced, so a folder still carries the address set above and
        // adds it to the encoded text.
        p.actionType = "submenu";
        std::vector<SliceConfig> kids;
        for (int k = 0; k < 3; ++k) {
            SliceConfig child;
            child.label = "Child " + std::to_string(k);
            child.hotkey = "cmd+shift+" + std::to_string(k);
            kids.push_back(child);
        }
        p.children = std::move(kids);
    }
    if (index % 3 == 0) {
        p.thenSteps = std::vector<SliceConfig>{
            SliceConfig::step({kestramond::ActionType::wait, "250", std::nullopt}),
            SliceConfig::step({kestramond::ActionType::hotkey, "cmd+v", "front:com.example"}),
        };
        SliceConfig alt;
        alt.label = "Alt";
        alt.actionType = "paste";
        alt.script = "text";
        p.setAltAction(alt);
    }
    return p;
}

RadialConfig makeConfig() {
    RadialConfig config;
    // These sixteen come on top of the menus a default config holds. The 2,000 pills are 20 * 4 *
    // 25, so the total shifts if the default menus or their layers change.
    for (int m = 0; m < 16; ++m) config.ensureMenu("ctx:com.example.app" + std::to_string(m));
    int menu = 0;
    // Fills every layer of every menu, replacing the pills it had.
    for (auto& [key, layers] : config.menus) {
        for (std::size_t l = 0; l < layers.layers.size(); ++l) {
            std::vector<SliceConfig> pills;
            for (int i = 0; i < 25; ++i) pills.push_back(makePill(menu, static_cast<int>(l), i));
            layers.layers[l].slices = std::move(pills);
        }
        ++menu;
    }
    return config;
}

void BM_DecodeLargeConfig(benchmark::State& state) {
    // Encoded once before the loop, so only decoding is timed.
    std::string text = makeConfig().encode();
    for (auto _ : state) {
        // The config dies at the end of each iteration, so freeing it is part of the measured
        // time.
        RadialConfig config = RadialConfig::decode(text, nullptr);
        benchmark::DoNotOptimize(config);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_DecodeLargeConfig)->Unit(benchmark::kMillisecond);

void BM_EncodeLargeConfig(benchmark::State& state) {
    RadialConfig config = makeConfig();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = config.encode();
        // The config does not change between iterations, so the last length holds for each of them
        // and can be multiplied by their number below.
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_EncodeLargeConfig)->Unit(benchmark::kMillisecond);

}  // namespace
