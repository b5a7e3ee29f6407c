// One frame of the open ring's layout: a root ring of 8 pills, a folder open on 7 petals, and
// the hit test of one pointer position. Per frame the layout fills buffers kept across frames,
// so the steady state allocates nothing; the "allocs/frame" counter shows it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "KestramondCore/input/GrammarEngine.h"
#include "KestramondCore/layout/FanLayout.h"
#include "KestramondCore/layout/RootLayout.h"
#include "bench/AllocationCount.h"

namespace {

using namespace kestramond;
using platform::Point;

// Builds a repeatable id from a small number, so a row can be named again later without keeping
// its id. Root pills use 0 to 7 and petals 100 to 106, so the two sets can't collide.
platform::Uuid pillId(std::uint8_t n) {
    platform::Uuid::Bytes b{};
    b[0] = 0xA0;
    b[15] = n;
    return platform::Uuid(b);
}

struct RingFrame {
    RootState root;
    FanState fan;
};

// Builds the input both benchmarks lay out. The seats are worked out around the origin, so scaling
// a seat moves it straight outwards or inwards from the ring's centre.
RingFrame makeFrame(FanStyle style) {
    constexpr int pills = 8, petals = 7;
    constexpr double pill = 40;
    const double orbit = RingLayout::frameOrbit(100, pill, pills);
    RingFrame f;
    f.root.pillSize = pill;
    f.root.emerged = 1;
    for (int i = 0; i < pills; ++i) {
        // The angle comes in degrees and std::cos and std::sin take radians, hence the factor pi /
        // 180.
        const double a =
            GrammarEngine::pillAngleDeg(i, pills, false, std::nullopt) * std::numbers::pi / 180;
        f.root.rows.push_back(
            {pillId(static_cast<std::uint8_t>(i)), {orbit * std::cos(a), orbit * std::sin(a)}});
    }
    // Only pill 5 has an entry in the carry map, so the layout meets rows both with and without
    // one.
    f.root.carry.emplace(pillId(5), Point(6, -3));
    f.root.reaction.armedID = pillId(2);
    f.root.reaction.charge = ArmCharge::sample(0.8, 60);

    // Row 2 is also the pill armed above, so the open folder is the armed root pill.
    const int folder = 2;
    const double folderDeg = GrammarEngine::pillAngleDeg(folder, pills, false, std::nullopt);
    f.fan.phase = FanState::Phase::open;
    f.fan.style = style;
    f.fan.folderDeg = folderDeg;
    // Reads the seat from the rows, so it has to come after the loop that fills them.
    f.fan.folderSeat = f.root.rows[folder].rest;
    f.fan.orbit = orbit;
    f.fan.pillSize = pill;
    // The straight distance between neighbouring seats: eight pills stand 45 degrees apart, and
    // the chord is twice the orbit times the sine of half that angle. An orbit of 100 would give
    // about 76.5. The 8 has to agree with the pill count.
    f.fan.rootChord = 2 * orbit * std::sin(std::numbers::pi / 8);
    f.fan.count = petals;
    for (int i = 0; i < petals; ++i)
        f.fan.rows.push_back({pillId(static_cast<std::uint8_t>(100 + i)), i});
    // A point on the same ray as the folder's seat, a fifth farther from the centre.
    f.fan.pullOut = f.fan.folderSeat * 1.2;
    f.fan.openT = 0.8;
    f.fan.folderEmerged = 1;
    // Id 103 is petal row 3, the middle one of seven.
    f.fan.reaction.armedID = pillId(103);
    f.fan.reaction.charge = ArmCharge::sample(1.1, 40);
    return f;
}

void BM_RingFrame(benchmark::State& state) {
    const RingFrame frame = makeFrame(state.range(0) == 0 ? FanStyle::centered : FanStyle::arc);
    std::vector<RootPlaced> placed;
    FanPicture picture;
    // Lies on the ray through the folder's seat at 1.9 times its distance, so the pointer is
    // beyond the folder on the outer side.
    const Point pointer = frame.fan.folderSeat * 1.9;
    // One frame to size the buffers; every later frame reuses them.
    RootLayout::place(frame.root, placed);
    FanLayout::place(frame.fan, picture);

    // Read after the sizing frame, so the first growth of the buffers stays out of the count.
    const long before = bench::allocationCount();
    for (auto _ : state) {
        RootLayout::place(frame.root, placed);
        FanLayout::place(frame.fan, picture);
        // With pills of 40 the second argument is 24.
        auto hit = picture.petalHit(pointer, frame.fan.pillSize * 0.6);
        benchmark::DoNotOptimize(placed.data());
        benchmark::DoNotOptimize(picture.petals.data());
        benchmark::DoNotOptimize(hit);
    }
    const long allocations = bench::allocationCount() - before;
    // The divisor is held at 1 or more, so it can't be zero.
    state.counters["allocs/frame"] =
        static_cast<double>(allocations) /
        static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RingFrame)->Arg(0)->Arg(1)->ArgName("arc")->Unit(benchmark::kNanosecond);

// The same frame through the calls that return fresh lists, for comparison.
void BM_RingFrameFreshLists(benchmark::State& state) {
    // Uses the centered style only, so its result compares with the run of BM_RingFrame whose
    // argument is 0.
    const RingFrame frame = makeFrame(FanStyle::centered);
    const Point pointer = frame.fan.folderSeat * 1.9;
    const long before = bench::allocationCount();
    for (auto _ : state) {
        // Both results are local to the iteration, so no buffer carries over to the next frame and
        // each frame pays for its own lists.
        auto placed = RootLayout::place(frame.root);
        auto picture = FanLayout::place(frame.fan);
        auto hit = picture.petalHit(pointer, frame.fan.pillSize * 0.6);
        benchmark::DoNotOptimize(placed.data());
        benchmark::DoNotOptimize(hit);
    }
    state.counters["allocs/frame"] =
        static_cast<double>(bench::allocationCount() - before) /
        static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_RingFrameFreshLists)->Unit(benchmark::kNanosecond);

}  // namespace
