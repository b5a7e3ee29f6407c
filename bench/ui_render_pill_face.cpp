// A pill face rendered off-screen: a 112-pt face (an app icon and a two-line label) at scale 2,
// with Pango text and with the fixed shaper, as the sprite cache renders a face bitmap; prints
// the time and allocations per render. And the icon decision of a ring's worth of pills:
// `PillGlyph.source` over 14 pills whose lookups are all warm (symbols, app icons, favicons, file
// icons), as every face evaluation runs it; prints microseconds ("us_per_ring") and allocations
// ("allocs_per_ring") per pass of 14.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Kestramond/actions/AppIconCache.h"
#include "Kestramond/actions/FaviconCache.h"
#include "Kestramond/view/faces/PillChip.h"
#include "Kestramond/view/faces/PillFaceView.h"
#include "Kestramond/view/faces/PillGlyph.h"
#include "Platform/drawing/TextShaper.h"
#include "Platform/runtime/Clock.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimAppKit.h"
#include "Platform/ui/HostingView.h"

#include "bench/AllocationCount.h"
#include "bench/ScratchHome.h"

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

// A manual clock and the simulated desktop, installed once for every benchmark of the program.
void benchPlatform() {
    static const bool installed = [] {
        // The favicon cache keeps its files under the home's caches folder: a home of its own.
        bench::useScratchHome();
        auto* clock = new platform::ManualClock;
        platform::Clock::install(clock);
        auto* desktop = platform::sim::Desktop::makeStandard().release();
        platform::sim::Desktop::install(desktop);
        auto* appKit = new platform::sim::SimAppKit{*desktop};
        appKit->install();
        return true;
    }();
    (void)installed;
}

void BM_PillGlyphSourceOverARing(benchmark::State& state) {
    benchPlatform();
    const std::string file = std::string(std::getenv("HOME")) + "/pill-face.txt";
    std::ofstream(file) << "x";
    for (const char* app : {"com.bench.one", "com.bench.two", "com.bench.three"}) {
        kestramond::AppIconCache::cache().set(platform::drawing::Image::blank({8, 8}, app), app);
    }
    kestramond::FaviconCache::shared().memoryCache["bench.example"] =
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

// An app icon with the three representations a rasterised icon holds.
platform::drawing::Image benchAppIcon() {
    auto icon = platform::drawing::Image::blank({256, 256}, "bench app");
    for (const int side : {128, 256, 512}) {
        auto bitmap = std::make_shared<platform::drawing::Bitmap>(side, side);
        std::fill(bitmap->pixels.begin(), bitmap->pixels.end(), 0xFF3D8DF0u);
        icon.representations.push_back({side, side, bitmap});
    }
    icon.bitmap = icon.representations.back().bitmap;
    icon.scale = 2;
    return icon;
}

void renderFace(benchmark::State& state, platform::drawing::TextShaper& shaper) {
    namespace ui = platform::ui;
    benchPlatform();
    platform::drawing::ShaperScope scope(shaper);
    kestramond::AppIconCache::cache().set(benchAppIcon(), "com.bench.face");
    auto pill = benchPill("Calendar and reminders", "", "launch");
    pill.bundleId = "com.bench.face";
    const kestramond::FaceMetrics metrics{
        112,  48, 20, true, std::nullopt, false, 2, true, kestramond::SwitcherIconScale::medium,
        false};
    const ui::View face = ui::View(kestramond::PillFaceView{pill, metrics, std::nullopt, 0})
                              .modifier(kestramond::pillContentScheme());
    benchmark::DoNotOptimize(ui::ImageRenderer::render(face, {}, 2));  // warm the caches
    const long before = bench::allocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(ui::ImageRenderer::render(face, {}, 2));
    state.counters["allocs_per_render"] = static_cast<double>(bench::allocationCount() - before) /
                                          static_cast<double>(state.iterations());
}

void BM_RenderPillFacePango(benchmark::State& state) {
    renderFace(state, platform::drawing::TextShaper::pango());
}
void BM_RenderPillFaceFixed(benchmark::State& state) {
    renderFace(state, platform::drawing::TextShaper::fixed());
}
BENCHMARK(BM_RenderPillFacePango);
BENCHMARK(BM_RenderPillFaceFixed);

}  // namespace
