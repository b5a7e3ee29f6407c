// Rendering a row of four badged pills and a hub glyph off-screen at scale 2, with Pango text
// and with the fixed shaper; prints time and allocations per render.
#include <benchmark/benchmark.h>

#include "Kestramond/view/PillBadges.h"
#include "Kestramond/view/PillChrome.h"
#include "Platform/drawing/TextShaper.h"
#include "Platform/ui/HostingView.h"
#include "bench/AllocationCount.h"

namespace {

namespace ui = platform::ui;
using kestramond::PillBadgesModifier;
using kestramond::SafeguardBadge;
using platform::drawing::Color;

// Five 60-point items, four 24-point gaps and 24 points of padding on each side come to 444 by 108
// points.
ui::View scene() {
    std::vector<ui::View> pills;
    const SafeguardBadge kinds[] = {SafeguardBadge::undo, SafeguardBadge::hardPress,
                                    SafeguardBadge::confirm, SafeguardBadge::clickOnly};
    // Pills 0 and 2 get the alternating flag and only pill 3 the last one, so no two pills carry
    // the same badge set.
    for (int i = 0; i < 4; ++i)
        pills.push_back(
            ui::fill(ui::RoundedRectangle{16}, Color::rgb(0.3, 0.4, 0.8))
                .frame(60, 60)
                .modifier(PillBadgesModifier{kinds[i], true, true, i % 2 == 0, true, i == 3, 60}));
    pills.push_back(
        ui::fill(ui::Circle{}, Color::white(0.2))
            .frame(60, 60)
            .overlay(ui::View(kestramond::BackGlyph{60, Color::white(1), std::nullopt})));
    return ui::HStack(std::move(pills), 24).padding(24);
}

void render(benchmark::State& state, platform::drawing::TextShaper& shaper) {
    // Declared first so that building the scene, the warm-up render and the timed loop all fall
    // within its lifetime.
    platform::drawing::ShaperScope scope(shaper);
    // Built once, outside the count, so the figure covers rendering and not making the view tree.
    const ui::View view = scene();
    benchmark::DoNotOptimize(ui::ImageRenderer::render(view, {}, 2));  // warm caches
    // Read after the warm-up, or first-use allocations would be spread over the iterations and
    // make the average depend on their number.
    const long before = bench::allocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(ui::ImageRenderer::render(view, {}, 2));
    state.counters["allocs_per_render"] = static_cast<double>(bench::allocationCount() - before) /
                                          static_cast<double>(state.iterations());
}

void BM_RenderBadgesPango(benchmark::State& state) {
    render(state, platform::drawing::TextShaper::pango());
}
// Draws the same scene as the Pango run, so the two results differ by the shaper alone.
void BM_RenderBadgesFixed(benchmark::State& state) {
    render(state, platform::drawing::TextShaper::fixed());
}
BENCHMARK(BM_RenderBadgesPango);
BENCHMARK(BM_RenderBadgesFixed);

}  // namespace
