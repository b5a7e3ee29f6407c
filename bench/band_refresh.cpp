// One unchanged refresh pass of the open ring's bands: 8 root pills and 7 petals, each a sprite
// with a bitmap face (from an installed sprite builder), placed by the real band views through
// the real sprite cache. Every pass marks both bands moving, builds them and reconciles their
// layers; nothing changed, so nothing should be written or rendered. Prints microseconds
// ("us_per_pass"), layer writes ("writes_per_pass") and allocations ("allocs_per_pass").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "Kestramond/view/layers/RingLayerView.h"
#include "Kestramond/view/sprites/SpritePass.h"
#include "Platform/appkit/Window.h"
#include "Platform/drawing/Layer.h"
#include "Platform/runtime/Clock.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimAppKit.h"
#include "Platform/ui/HostingView.h"

#include "bench/AllocationCount.h"

namespace {

using kestramond::KestramondContent;
using kestramond::RingBandSlot;
using kestramond::RingLayerView;
using kestramond::RingSprite;
using kestramond::SpriteSpec;

class BandBenchHost : public platform::ui::NativeView {
public:
    std::string className() const override { return "BandBenchHostingView"; }
    bool isFlipped() const override { return true; }
};

struct BandBenchFace {
    std::string label;
    int hovered = -1;
    bool operator==(const BandBenchFace&) const = default;
};

std::vector<RingSprite> bandBenchSprites(const KestramondContent& content, const char* prefix,
                                         int count, double radius) {
    std::vector<RingSprite> list;
    list.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        RingSprite s;
        s.id = std::string(prefix) + std::to_string(i);
        s.size = {124, 124};
        const double a = 6.283185307179586 * i / count;
        s.position = {210 + radius * std::cos(a), 210 + radius * std::sin(a)};
        s.snapHalf = 31;
        s.order = i;
        RingSprite::Piece face;
        face.key = "face";
        kestramond::KestramondModel* model = content.model;
        const std::string label = s.id;
        face.spec = [model, label] {
            return SpriteSpec(BandBenchFace{label, model->hoveredSlice().value_or(-1)});
        };
        face.content = [] {
            return platform::ui::fill(platform::ui::Circle{}, platform::ui::Color::white(0.8));
        };
        s.pieces.push_back(std::move(face));
        list.push_back(std::move(s));
    }
    return list;
}

void BM_BandRefreshUnchanged(benchmark::State& state) {
    platform::ManualClock clock;
    platform::Clock::install(&clock);
    auto desktop = platform::sim::Desktop::makeStandard();
    platform::sim::Desktop::install(desktop.get());
    platform::sim::SimAppKit appKit{*desktop};
    appKit.install();

    kestramond::KestramondModel model;
    model.slices = std::vector<kestramond::SliceConfig>(8);
    const KestramondContent content{&model};
    kestramond::SpritePass::install(RingBandSlot::Kind::rootRows,
                                    [](const KestramondContent& c, const RingBandSlot&) {
                                        return bandBenchSprites(c, "root:", 8, 110);
                                    });
    kestramond::SpritePass::install(RingBandSlot::Kind::petals,
                                    [](const KestramondContent& c, const RingBandSlot&) {
                                        return bandBenchSprites(c, "petal:", 7, 180);
                                    });

    auto window = std::make_shared<platform::Panel>(platform::Rect(100, 100, 420, 420),
                                                    platform::StyleMask::titled,
                                                    platform::BackingStore::buffered, false);
    auto host = std::make_shared<BandBenchHost>();
    host->setFrame({0, 0, 420, 420});
    window->setContentView(host);
    std::vector<std::shared_ptr<RingLayerView>> bands;
    for (RingBandSlot slot : {RingBandSlot::rootRows(0), RingBandSlot::petals()}) {
        auto band = std::make_shared<RingLayerView>(slot);
        band->setFrame({0, 0, 420, 420});
        band->setContent(content);
        host->addSubview(band);
        bands.push_back(band);
    }
    RingLayerView::applyDirty();  // the first pass renders every face

    long passes = 0;
    double seconds = 0;
    const auto writesBefore = platform::drawing::Layer::writes();
    const long before = bench::allocationCount();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        RingLayerView::frameTick(true, &model);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++passes;
    }
    const long allocated = bench::allocationCount() - before;
    const double n = static_cast<double>(passes);
    state.counters["us_per_pass"] = seconds * 1e6 / n;
    state.counters["writes_per_pass"] =
        static_cast<double>(platform::drawing::Layer::writes() - writesBefore) / n;
    state.counters["allocs_per_pass"] = static_cast<double>(allocated) / n;
    bands.clear();
    kestramond::SpritePass::clear();
    platform::Clock::install(nullptr);
}
BENCHMARK(BM_BandRefreshUnchanged);

}  // namespace
