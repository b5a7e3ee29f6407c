// The icon decision of a ring's worth of pills: `PillGlyph.source` over 14 pills whose lookups
// are all warm (symbols, app icons, favicons, file icons), as every face evaluation runs it.
// Prints microseconds ("us_per_ring") and allocations ("allocs_per_ring") per pass of 14.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Kestramond/view/faces/FaceIconSources.h"
#include "Kestramond/view/faces/PillGlyph.h"
#include "Platform/runtime/Clock.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimAppKit.h"

#include "bench/AllocationCount.h"

namespace {

using kestramond::SliceConfig;

SliceConfig benchPill(std::string label, std::string icon, std::optional<std::string> type) {
    SliceConfig p;
    p.label = std::move(label);
    p.icon = std::move(icon);
    p.actionType = std::move(type);
    return p;
}

std::vector<SliceConfig> benchRing(const std::string& file) {
    std::vector<SliceConfig> ring;
    for (const char* symbol : {"star", "globe", "gearshape"})
        ring.push_back(benchPill(symbol, symbol, {}));
    for (const char* app : {"com.bench.one", "com.bench.two", "com.bench.three"}) {
        auto p = benchPill(app, "", "launch");
        p.bundleId = app;
        ring.push_back(p);
    }
    auto url = benchPill("Site", "globe", "url");
    url.useFavicon = true;
    url.script = "https://bench.example";
    ring.push_back(url);
    auto window = benchPill("Left", "", "window");
    window.script = "left-half";
    ring.push_back(window);
    auto doc = benchPill("Doc", "", "file");
    doc.script = file;
    ring.push_back(doc);
    ring.push_back(benchPill("Rocket", "🚀", {}));
    ring.push_back(benchPill("one", "1", {}));
    ring.push_back(benchPill("Letter", "", {}));
    auto sequence = benchPill("Seq", "", "sequence");
    sequence.steps = {{{}, "app", "com.bench.one", {}}};
    ring.push_back(sequence);
    ring.push_back(benchPill("Mark", "kestramond.mark", {}));
    return ring;
}

void BM_PillGlyphSourceOverARing(benchmark::State& state) {
    platform::ManualClock clock;
    platform::Clock::install(&clock);
    auto desktop = platform::sim::Desktop::makeStandard();
    platform::sim::Desktop::install(desktop.get());
    platform::sim::SimAppKit appKit{*desktop};
    appKit.install();
    const std::string file = "/tmp/kestramond-bench-pill-face.txt";
    std::ofstream(file) << "x";
    for (const char* app : {"com.bench.one", "com.bench.two", "com.bench.three"}) {
        kestramond::FaceIconSources::appIcons()[app] = platform::drawing::Image::blank({8, 8}, app);
    }
    kestramond::FaceIconSources::favicons()["https://bench.example"] =
        platform::drawing::Image::blank({8, 8}, "favicon");
    const auto ring = benchRing(file);
    for (const auto& p : ring) kestramond::PillGlyph::source(p, true);  // warm every cache

    long passes = 0;
    double seconds = 0;
    const long before = bench::allocationCount();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const auto& p : ring) benchmark::DoNotOptimize(kestramond::PillGlyph::source(p, true));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++passes;
    }
    const long allocated = bench::allocationCount() - before;
    state.counters["us_per_ring"] = seconds * 1e6 / static_cast<double>(passes);
    state.counters["allocs_per_ring"] =
        static_cast<double>(allocated) / static_cast<double>(passes);
}
BENCHMARK(BM_PillGlyphSourceOverARing);

}  // namespace
