// One pointer move through the open ring's hover door, on the simulated desktop: a ring of eight
// pills in the precise and the wedge style (the hand within one pill, and sweeping round all
// eight), an open ring-2 bloom and a centred bloom (the hand on a petal), and the hand swinging
// across the commit arc. Prints microseconds ("us_per_move") and allocations ("allocs_per_move")
// per move. A hand that stays on one pill or petal allocates nothing; the centred bloom's geometry
// is built afresh on every move.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/runtime/Clock.h"

#include "Kestramond/hand/RingHand.h"
#include "Kestramond/session/RadialMenuPanel.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingSession.h"
#include "bench/AllocationCount.h"
#include "bench/SimulatedDesktop.h"

namespace {

using kestramond::RadialConfig;
using kestramond::RadialMenuController;
using kestramond::SelectionStyle;
using kestramond::SliceConfig;
using platform::Point;

enum class HoverPath { onePill, allPills, petal, acrossArc };

struct HoverBodyScene {
    bench::SimulatedDesktop sim;
    RadialMenuController ring;
    Point centre{700, 500};
    double orbit = 0;

    HoverBodyScene(SelectionStyle style, const std::string& submenuStyle, bool bloom) {
        RadialConfig config = kestramond::ConfigManager::shared().config();
        config.selectionStyle = style;
        config.submenuStyle = submenuStyle;
        // The pointer trail is fed from here but measured by its own benchmark.
        config.mouseTrail = false;
        kestramond::ConfigManager::shared().save(std::move(config));
        kestramond::KestramondModel& model = ring.ensureModel();
        ring.stateForTesting().panel = std::make_shared<kestramond::RadialMenuPanel>(700);
        ring.panel()->setFrame({350, 150, 700, 700}, false);
        std::vector<SliceConfig> rows;
        for (int i = 0; i < 8; ++i) {
            SliceConfig pill;
            pill.label = "p" + std::to_string(i);
            rows.push_back(pill);
        }
        kestramond::RingSession::Layer layer;
        layer.slices = rows;
        ring.setEffectiveLayers({layer});
        ring.stateForTesting().currentLayerID = layer.id;
        ring.setVisible(true);
        ring.ringHand().pickerForTesting().postSwitchHandSettled = true;
        model.slices = rows;
        if (bloom) {
            std::vector<SliceConfig> petals(rows.begin(), rows.begin() + 3);
            model.satelliteParent = 2;
            model.fanOpen = true;
            model.satelliteSlices = petals;
        }
        orbit = ring.ringGeometry().ringFrame()->orbit;
    }
    // A point `r` from the hub at the ring-frame angle `deg` (y down).
    Point at(double deg, double r) const {
        const double a = deg * M_PI / 180;
        return {centre.x + r * std::cos(a), centre.y - r * std::sin(a)};
    }
    void move(Point p) {
        ring.ringHand().handlePanelHover(p, platform::Clock::shared().now().secondsSince1970,
                                         "bench");
    }
};

// Pill 2 sits at 0°; ring-2 petal 1 of three sits on the same angle at twice the orbit.
Point hoverBodyPoint(const HoverBodyScene& scene, HoverPath path, int step) {
    const double wiggle = static_cast<double>(step % 7) - 3;
    switch (path) {
        case HoverPath::onePill:
            return scene.at(wiggle, scene.orbit + wiggle);
        case HoverPath::allPills:
            return scene.at(step * 360.0 / 256, scene.orbit);
        case HoverPath::petal:
            return scene.at(wiggle, 2 * scene.orbit + wiggle);
        case HoverPath::acrossArc:
            return scene.at(0, scene.orbit + 30 + 15 * std::sin(step * 2 * M_PI / 16));
    }
    return scene.centre;
}

void runHoverBody(benchmark::State& state, SelectionStyle style, const std::string& submenu,
                  bool bloom, HoverPath path) {
    HoverBodyScene scene(style, submenu, bloom);
    int step = 0;
    for (int i = 0; i < 256; ++i) scene.move(hoverBodyPoint(scene, path, step++));
    kestramond::StandInCalls::clear();
    const long before = bench::allocationCount();
    for (auto _ : state) scene.move(hoverBodyPoint(scene, path, step++));
    const long allocated = bench::allocationCount() - before;
    const double moves = static_cast<double>(state.iterations());
    state.counters["allocs_per_move"] = static_cast<double>(allocated) / moves;
    state.counters["us_per_move"] =
        benchmark::Counter(moves * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    kestramond::StandInCalls::clear();
}

void BM_HoverPreciseOnePill(benchmark::State& state) {
    runHoverBody(state, SelectionStyle::precise, "drill", false, HoverPath::onePill);
}

void BM_HoverPreciseEightPills(benchmark::State& state) {
    runHoverBody(state, SelectionStyle::precise, "drill", false, HoverPath::allPills);
}

void BM_HoverWedgeOnePill(benchmark::State& state) {
    runHoverBody(state, SelectionStyle::wedge, "drill", false, HoverPath::onePill);
}

void BM_HoverWedgeEightPills(benchmark::State& state) {
    runHoverBody(state, SelectionStyle::wedge, "drill", false, HoverPath::allPills);
}

void BM_HoverRing2Petal(benchmark::State& state) {
    runHoverBody(state, SelectionStyle::precise, "satellite", true, HoverPath::petal);
}

void BM_HoverCentredPetal(benchmark::State& state) {
    runHoverBody(state, SelectionStyle::precise, "centered", true, HoverPath::petal);
}

void BM_HoverAcrossTheArc(benchmark::State& state) {
    runHoverBody(state, SelectionStyle::precise, "drill", false, HoverPath::acrossArc);
}

BENCHMARK(BM_HoverPreciseOnePill);
BENCHMARK(BM_HoverPreciseEightPills);
BENCHMARK(BM_HoverWedgeOnePill);
BENCHMARK(BM_HoverWedgeEightPills);
BENCHMARK(BM_HoverRing2Petal);
BENCHMARK(BM_HoverCentredPetal);
BENCHMARK(BM_HoverAcrossTheArc);

}  // namespace
