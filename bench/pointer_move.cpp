// The grammar's work on one pointer move over an open ring: a ring of 8 pills with a folder of 7
// petals open, the hand's direction, a crossing of the commit arc and a flick verdict. The move
// must allocate nothing; "allocs_per_move" shows it.
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "KestramondCore/input/GrammarEngine.h"
#include "KestramondCore/input/RadialDirection.h"

#include "bench/AllocationCount.h"

namespace {

using kestramond::GrammarEngine;
using kestramond::RadialDirection;
using platform::Point;

constexpr int kPills = 8;
constexpr int kPetals = 7;
constexpr double kOrbit = 120, kPillSize = 44, kHubSize = 56;
constexpr double kFolderDeg = 0;   // the open folder is pill 2, at the right
constexpr double kSatFrame = 300;  // the satellite frame's side
constexpr double kSatOrbit = 90;   // petals' orbit inside it
constexpr double kSamplePeriod = 1.0 / 120;

// Everything the controller keeps across moves, owned by the caller.
struct Session {
    std::optional<std::vector<int>> slots;
    std::vector<int> disabled{5};
    std::array<double, kPetals> petalAngles{};
    std::vector<RadialDirection::Sample> fast, slow;
    std::vector<Point> path;
    Point prev{0, 0};
    double now = 0;
    std::size_t step = 0;

    Session() {
        for (int i = 0; i < kPetals; ++i) petalAngles[i] = kFolderDeg - 60 + 20.0 * i;
        fast.reserve(64);
        slow.reserve(256);
        // A hand that sweeps round the ring while swinging in and out across the commit arc.
        for (int i = 0; i < 1024; ++i) {
            double a = i * 2 * M_PI / 256, r = 110 + 70 * std::sin(i * 2 * M_PI / 64);
            path.push_back({r * std::cos(a), r * std::sin(a)});
        }
    }

    // Keeps the sample lists to their windows without giving memory back.
    static void push(std::vector<RadialDirection::Sample>& samples, RadialDirection::Sample s,
                     double window) {
        if (samples.size() == samples.capacity()) {
            std::size_t old = 0;
            while (old < samples.size() && samples[old].t < s.t - window) ++old;
            samples.erase(samples.begin(), samples.begin() + static_cast<long>(old));
            if (samples.size() == samples.capacity()) samples.erase(samples.begin());
        }
        samples.push_back(s);
    }
};

// One pointer move: what the controller asks of the grammar.
int move(Session& s) {
    Point p = s.path[s.step++ % s.path.size()];
    s.now += kSamplePeriod;
    Session::push(s.fast, {p.x, p.y, s.now}, RadialDirection::fastWindow);
    Session::push(s.slow, {p.x, p.y, s.now}, RadialDirection::slowWindow);

    double pillHitR = GrammarEngine::Hit::pill(kPillSize);
    double hubR = GrammarEngine::Hit::hub(kHubSize);
    double r2 = p.x * p.x + p.y * p.y;

    // Root hit: precise first, then the wedge once near the orbit.
    std::optional<int> root;
    if (r2 > hubR * hubR) {
        auto nearest = GrammarEngine::nearestRootPill(p.x, p.y, kPills, false, kOrbit, s.slots);
        if (nearest && nearest->d2 <= pillHitR * pillHitR) {
            root = nearest->index;
        } else if (r2 >= (kOrbit - pillHitR) * (kOrbit - pillHitR)) {
            root = GrammarEngine::rootWedgeHit(p.x, p.y, kPills, false, hubR * hubR, kOrbit,
                                               pillHitR, 400, false, 4, s.slots);
        }
    }
    root = GrammarEngine::hitRespectingDisabled(root, s.disabled);

    // The open folder's petals, in the satellite frame centred on the folder pill.
    Point folder{kOrbit, 0};
    Point cursor = p - folder + Point{kSatFrame / 2, kSatFrame / 2};
    auto petal =
        GrammarEngine::petalPreciseHit(cursor, kSatFrame / 2, kSatOrbit, s.petalAngles, pillHitR);
    if (!petal)
        petal = GrammarEngine::petalWedgeHit(cursor, kSatFrame / 2, s.petalAngles, 20,
                                             kSatOrbit - pillHitR);

    // Direction, crossing and verdict.
    auto hand = RadialDirection::handDirection(s.fast, s.slow, s.now);
    double arcR = GrammarEngine::commitArcRadius(kOrbit, pillHitR);
    bool crossed = GrammarEngine::crossingCommit(s.prev, p, arcR, hand);
    auto angle = GrammarEngine::crossingAngleDeg(s.prev, p);
    bool retract = GrammarEngine::retractInwardClose(p, folder, {0, 0}, kFolderDeg, kOrbit, 40,
                                                     hand, 300, 150, false);
    auto verdict =
        GrammarEngine::flickVerdict(false, crossed, "crossing", r2 <= arcR * arcR, false);
    s.prev = p;

    return (root ? *root : -1) + (petal ? *petal : -1) * 16 + (crossed ? 256 : 0) +
           (retract ? 512 : 0) + static_cast<int>(verdict) * 1024 + (angle ? 4096 : 0);
}

void BM_PointerMove(benchmark::State& state) {
    Session session;
    for (int i = 0; i < 512; ++i) move(session);  // fill the sample lists to their steady size

    long before = bench::allocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(move(session));
    long allocated = bench::allocationCount() - before;

    state.SetItemsProcessed(state.iterations());
    state.counters["allocs_per_move"] =
        static_cast<double>(allocated) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PointerMove);

}  // namespace
