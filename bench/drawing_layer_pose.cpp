// Posing 500 sprite layers as the bands do: compare with what was set last, write only what
// changed, inside one transaction with actions off. "unchanged" poses the same values again (no
// write expected); "changed" moves and fades every layer. Prints microseconds, layer writes and
// allocations per pass. Also the perspective warp of a 224 px square.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "Platform/drawing/Layer.h"
#include "Platform/drawing/LayerRenderer.h"
#include "Platform/drawing/Transaction.h"
#include "Platform/runtime/Clock.h"

#include "bench/AllocationCount.h"

namespace {

using platform::Point;
using platform::Rect;
using platform::Transform3D;
using platform::drawing::Layer;
using platform::drawing::Transaction;

// The values last written to one layer. NAN equals nothing and -1 lies outside the opacities that
// pose computes, so the first pose writes both. The transform starts at its default and is written
// once a pose differs from it.
struct PoseShown {
    Point position{NAN, NAN};
    float opacity = -1;
    Transform3D transform;
};

// Entry i of shown mirrors layer i. The two lists must stay the same length, and a write to a
// layer that skips its entry would make later comparisons wrong.
struct PoseBand {
    std::shared_ptr<Layer> root = Layer::make();
    std::vector<std::shared_ptr<Layer>> layers;
    std::vector<PoseShown> shown;

    PoseBand() {
        for (int i = 0; i < 500; ++i) {
            auto l = Layer::make();
            l->bounds = Rect{0, 0, 56, 56};
            root->addSublayer(l);
            layers.push_back(l);
        }
        shown.resize(layers.size());
    }

    void pose(double phase) {
        // Lives until the end of the pass, so the writes to all 500 layers fall into one
        // transaction. Actions are switched off after it opens so that the setting applies to this
        // transaction and the writes start no implicit animations.
        Transaction t;
        Transaction::setDisableActions(true);
        for (std::size_t i = 0; i < layers.size(); ++i) {
            // Layers sit 0.0125 radians apart on a circle of radius 150. The last is 499 * 0.0125
            // = 6.24 radians past the first, just short of a full turn, so no two share a place.
            const double a = static_cast<double>(i) * 0.0125 + phase;
            const Point p{200 + 150 * std::cos(a), 200 + 150 * std::sin(a)};
            // Opacity and scale depend on the phase alone and are the same for every layer. The
            // cast comes before the comparison, because an uncast double would rarely equal the
            // stored float.
            const float o = static_cast<float>(0.5 + 0.5 * std::cos(phase));
            const Transform3D tr = Transform3D::scale(1 + 0.1 * std::sin(phase), 1, 1);
            PoseShown& s = shown[i];
            Layer& l = *layers[i];
            // Exact comparison is enough here: the same phase goes through the same arithmetic and
            // gives the same values.
            if (s.position != p) {
                l.position = p;
                s.position = p;
            }
            if (s.opacity != o) {
                l.opacity = o;
                s.opacity = o;
            }
            if (s.transform != tr) {
                l.transform = tr;
                s.transform = tr;
            }
        }
    }
};

void runLayerPose(benchmark::State& state, bool changing) {
    platform::ManualClock clock;
    platform::Clock::install(&clock);
    PoseBand band;
    // Writes the starting values before the totals are read. The phase below must start at the
    // same 0.1, or the first unchanged pass would write.
    band.pose(0.1);
    double phase = 0.1, seconds = 0;
    long passes = 0;
    const auto writesBefore = Layer::writes();
    const long allocsBefore = bench::allocationCount();
    for (auto _ : state) {
        // A step of 0.01 radians moves each layer about 1.5 points along the circle. With
        // position, opacity and transform, a changed pass makes up to 3 * 500 = 1,500 assignments.
        if (changing) phase += 0.01;
        const auto start = std::chrono::steady_clock::now();
        band.pose(phase);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++passes;
    }
    const double n = static_cast<double>(passes);
    state.counters["us_per_pass"] = seconds * 1e6 / n;
    state.counters["writes_per_pass"] = static_cast<double>(Layer::writes() - writesBefore) / n;
    state.counters["allocs_per_pass"] =
        static_cast<double>(bench::allocationCount() - allocsBefore) / n;
    platform::Clock::install(nullptr);
}

void BM_LayerPoseUnchanged(benchmark::State& state) {
    runLayerPose(state, false);
}
BENCHMARK(BM_LayerPoseUnchanged);

void BM_LayerPoseChanged(benchmark::State& state) {
    runLayerPose(state, true);
}
BENCHMARK(BM_LayerPoseChanged);

// Times the rendering of one turned card. Its 112 points at scale 2 give the 224 px square, and a
// margin of 24 points on each side centres it in the 160 point root.
void BM_PerspectiveWarp(benchmark::State& state) {
    platform::ManualClock clock;
    platform::Clock::install(&clock);
    auto root = Layer::make();
    auto card = Layer::make();
    {
        // The block closes the transaction before the loop, so the setup is not part of the
        // timing.
        Transaction t;
        Transaction::setDisableActions(true);
        root->setFrame({0, 0, 160, 160});
        card->setFrame({24, 24, 112, 112});
        card->backgroundColor = platform::drawing::Color::rgb(0.2, 0.5, 0.9);
        // The turn comes first because it gives the card the depth that the perspective then acts
        // on.
        card->transform = Transform3D::rotation(35 * std::numbers::pi / 180, 0, 1, 0)
                              .concatenating(Transform3D::perspective(300));
        root->addSublayer(card);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::drawing::renderLayer(*root, {160, 160}, 2));
    platform::Clock::install(nullptr);
}
BENCHMARK(BM_PerspectiveWarp);

}  // namespace
