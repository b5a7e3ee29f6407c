/*
 * Tests which pill, petal or circle a pointer is on. The root ring is hit by wedges limited by the
 * hub and a maximum reach, satellites either by exact circles or by wedges, and the remaining
 * helpers give nearest pills, disabled pills and hit radii. Angles run clockwise from the right
 * because y points down, and pill 0 of a full ring sits at the top. Results are indices, empty
 * when nothing is hit.
 */
#include "KestramondCore/input/GrammarEngine.h"
#include "tests/core/input/Polar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kestramond {
namespace {

using testpolar::at;

using Point = platform::Point;
using HitSlots = std::optional<std::vector<int>>;

// The offset `r` points from the centre at ring angle `deg` (y down).

TEST(GrammarEngineHit, RootWedge) {
    struct Case {
        const char* name;
        Point pointer;
        int count;
        bool pair;
        // The hub radius is passed squared, 1600 for 40, while the reach is a plain distance. The
        // hub's edge still belongs to the hub; the reach itself still belongs to the pill.
        double hubR2, maxReach;
        bool infinite;
        double forgiveness;
        // Maps each pill to a seat on a ring of eight: seat 4 lies half a turn from the top, at
        // 90°. An empty optional differs from an empty table, since a table of any length switches
        // to the narrower wedge.
        HitSlots slots;
        std::optional<int> expected;
    };
    // Orbit 100, pill hit radius 30: the pill's half angle is asin(0.3) ≈ 17.46°, narrower than
    // the half wedge of eight pills (20.5°), so it is the tolerance.
    const Case cases[] = {
        {"on pill 2's axis", at(0, 100), 8, false, 1600, 200, false, 4, std::nullopt, 2},
        {"17° off pill 0", at(-90 + 17, 100), 8, false, 1600, 200, false, 4, std::nullopt, 0},
        {"18° off pill 0", at(-90 + 18, 100), 8, false, 1600, 200, false, 4, std::nullopt,
         std::nullopt},
        {"17° off the other way", at(-90 - 17, 100), 8, false, 1600, 200, false, 4, std::nullopt,
         0},
        {"wraps past 180°", at(180 + 17, 100), 8, false, 1600, 200, false, 4, std::nullopt, 6},
        {"inside the hub", at(0, 30), 8, false, 1600, 200, false, 4, std::nullopt, std::nullopt},
        {"on the hub's edge", at(0, 40), 8, false, 1600, 200, false, 4, std::nullopt, std::nullopt},
        {"on the reach", {200, 0}, 8, false, 1600, 200, false, 4, std::nullopt, 2},
        {"beyond the reach", at(0, 250), 8, false, 1600, 200, false, 4, std::nullopt, std::nullopt},
        {"infinite reach", at(0, 250), 8, false, 1600, 200, true, 4, std::nullopt, 2},
        {"no pills", at(0, 100), 0, false, 1600, 200, false, 4, std::nullopt, std::nullopt},
        // With a big forgiveness the half wedge decides: 360 / 3 × 0.5 − 2 = 58° without a
        // slot table, 20.5° with one of any length.
        {"wide wedge without a table", at(-90 + 25, 100), 3, false, 1600, 200, false, 40,
         std::nullopt, 0},
        {"any table narrows the wedge", at(-90 + 25, 100), 3, false, 1600, 200, false, 40,
         HitSlots{std::vector<int>{}}, std::nullopt},
        {"table seats the pill", at(90, 100), 3, false, 1600, 200, false, 4, HitSlots{{4}}, 0},
        {"pair layout left", at(180, 100), 2, true, 1600, 200, false, 4, std::nullopt, 0},
        {"many pills: no negative tolerance",
         {0, -100},
         200,
         false,
         1600,
         200,
         false,
         4,
         std::nullopt,
         0},
    };
    // With eight pills the spacing is 45°, so pill 2 is at −90 + 2 × 45 = 0°. With 200 pills the
    // half wedge would be 360 / 200 × 0.5 − 2 = −1.1°; it is raised to 0, so that a pointer right
    // on the axis still hits.
    for (const auto& c : cases)
        EXPECT_EQ(
            GrammarEngine::rootWedgeHit(c.pointer.x, c.pointer.y, c.count, c.pair, c.hubR2, 100, 30,
                                        c.maxReach, c.infinite, c.forgiveness, c.slots),
            c.expected)
            << c.name;

    // A pill's half angle comes from its hit radius divided by the orbit, so an orbit of 0 has to
    // be turned away first.
    EXPECT_EQ(GrammarEngine::rootWedgeHit(0, -100, 8, false, 0, 0, 30, 200, false, 4, std::nullopt),
              std::nullopt)
        << "no orbit";
}

TEST(GrammarEngineHit, NearestRootPillAndDisabled) {
    EXPECT_EQ(GrammarEngine::nearestRootPill(0, 0, 0, false, 100, std::nullopt), std::nullopt);

    // Pill 0 is at (0, −100), 10 away, and the result carries the squared distance of 100.
    auto near = GrammarEngine::nearestRootPill(0, -90, 8, false, 100, std::nullopt);
    ASSERT_TRUE(near);
    EXPECT_EQ(near->index, 0);
    EXPECT_NEAR(near->d2, 100, 1e-9);

    near = GrammarEngine::nearestRootPill(110, 0, 8, false, 100, std::nullopt);
    ASSERT_TRUE(near);
    EXPECT_EQ(near->index, 2);

    // Between the two pills of the pair layout both are as near: the first index wins.
    near = GrammarEngine::nearestRootPill(0, 0, 2, true, 100, std::nullopt);
    ASSERT_TRUE(near);
    EXPECT_EQ(near->index, 0);

    // A disabled pill that is hit becomes no hit; the search does not move on to a neighbour.
    const std::vector<int> disabled{1, 3};
    EXPECT_EQ(GrammarEngine::hitRespectingDisabled(3, disabled), std::nullopt);
    EXPECT_EQ(GrammarEngine::hitRespectingDisabled(2, disabled), 2);
    EXPECT_EQ(GrammarEngine::hitRespectingDisabled(std::nullopt, disabled), std::nullopt);
}

TEST(GrammarEngineHit, Petals) {
    // A satellite frame 200 wide: its centre is (100, 100); petals orbit at 50, y down.
    Point c = GrammarEngine::petalCenter(90, 50, 100);
    EXPECT_NEAR(c.x, 100, 1e-9);
    EXPECT_NEAR(c.y, 150, 1e-9);

    const std::vector<double> angles{0, 90, 180};
    struct Case {
        const char* name;
        Point cursor;
        double hitR;
        std::optional<int> expected;
    };
    // The circle includes its rim: petal 0 is at (150, 100), exactly 20 from (170, 100). At (130,
    // 130) petals 0 and 1 are equally far, about 36, and list order settles it.
    const Case precise[] = {
        {"exactly hitR from petal 0", {170, 100}, 20, 0},
        {"just beyond", {170.01, 100}, 20, std::nullopt},
        {"petal 2", {45, 105}, 20, 2},
        // Hit circles this large overlap: the earlier petal in the list wins.
        {"overlap goes to the earlier", {130, 130}, 60, 0},
    };
    for (const auto& p : precise)
        EXPECT_EQ(GrammarEngine::petalPreciseHit(p.cursor, 100, 50, angles, p.hitR), p.expected)
            << p.name;

    struct WedgeCase {
        const char* name;
        std::vector<double> angles;
        Point cursor;
        std::optional<int> expected;
    };
    // A step of 45° reaches 24.75° either side of a petal; the inner edge is 30.
    const WedgeCase wedges[] = {
        {"on the axis", {0}, Point{100, 100} + at(0, 60), 0},
        {"24° off", {0}, Point{100, 100} + at(24, 60), 0},
        {"25.5° off", {0}, Point{100, 100} + at(25.5, 60), std::nullopt},
        {"overlap goes to the earlier", {45, 0}, Point{100, 100} + at(22.5, 60), 0},
        {"angles wrap", {170}, Point{100, 100} + at(-175, 60), 0},
        {"on the inner edge", {0}, {130, 100}, std::nullopt},
        {"just past the inner edge", {0}, {130.5, 100}, 0},
    };
    for (const auto& w : wedges)
        EXPECT_EQ(GrammarEngine::petalWedgeHit(w.cursor, 100, w.angles, 45, 30), w.expected)
            << w.name;
}

TEST(GrammarEngineHit, CirclesAndRadii) {
    const std::vector<Point> centers{{0, 0}, {10, 0}};
    // The point is 6 from the first centre and 4 from the second. The first circle containing it
    // wins, not the nearest, so the order of the centres matters.
    EXPECT_EQ(GrammarEngine::preciseContact({6, 0}, centers, 6), 0);
    EXPECT_EQ(GrammarEngine::preciseContact({7, 0}, centers, 6), 1);
    EXPECT_EQ(GrammarEngine::preciseContact({20, 0}, centers, 6), std::nullopt);
    // A 3-4-5 triangle puts the point exactly on the rim, which counts as inside.
    EXPECT_TRUE(GrammarEngine::hitCircle({3, 4}, {0, 0}, 5));
    EXPECT_FALSE(GrammarEngine::hitCircle({3, 4.01}, {0, 0}, 5));

    // Hub and pill take a diameter and add a margin to its half: 30 + 4, 30 + 6 for a click, and
    // 20 + 6 for a pill.
    EXPECT_EQ(GrammarEngine::Hit::hub(60), 34);
    EXPECT_EQ(GrammarEngine::Hit::hubClick(60), 36);
    EXPECT_EQ(GrammarEngine::Hit::pill(40), 26);
    // The arc lies outside the pills' hit circles: 100 + 26 leaves 8 more to reach 134.
    EXPECT_EQ(GrammarEngine::commitArcRadius(100, 26), 134);
}

}  // namespace
}  // namespace kestramond
