/*
 * Tests the confirm bubble that sits beside a pill along its spoke. The geometry comes first, then
 * the verdict on each pointer step, then the arrow keys. The verdict measures against the yes line
 * and corridor derived from the pill size, so changing a length moves the limits used by its rows.
 */
#include "KestramondCore/input/GrammarEngine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kestramond {
namespace {

using IC = GrammarEngine::InlineConfirm;
using Point = platform::Point;

// The lengths hang together: reach is 54 + 20 = 74, slide is 54 − 20 = 34, and the reach from rest
// adds both to 108. Halfway, slid gives 100 + 0.5 × 34 = 117.
TEST(InlineConfirm, GeometryOfAFortyPointPill) {
    EXPECT_EQ(IC::offset(40), 54);
    EXPECT_EQ(IC::hitRadius(40), 26);
    EXPECT_EQ(IC::hitRadius(40), GrammarEngine::Hit::pill(40));
    EXPECT_EQ(IC::yesLine(40), 36);
    EXPECT_EQ(IC::reach(40), 74);
    EXPECT_EQ(IC::slide(40), 34);
    EXPECT_EQ(IC::reachFromRest(40), 108);
    EXPECT_EQ(IC::slid(100, 40, 0.5), 117);

    // At a distance of 0.0005 the direction would be noise, so a fixed unit vector to the right is
    // returned.
    EXPECT_EQ(IC::spoke({10, 10}, {10.0005, 10}), (Point{1, 0})) << "too close to say";
    EXPECT_EQ(IC::spoke({0, 0}, {0, -10}), (Point{0, -1}));
    // Half of the offset 54 is 27, added along the spoke: 10 + 27 = 37.
    EXPECT_EQ(IC::confirmCenter({10, 10}, {0, 1}, 40, 0.5), (Point{10, 37}));

    EXPECT_TRUE(IC::hitsPill(26, 0, 40));
    EXPECT_FALSE(IC::hitsPill(26.5, 0, 40));
    // The point is taken from the pill's centre, so the limit is 54 + 26 = 80, inclusive.
    EXPECT_TRUE(IC::hitsConfirm(80, 0, {1, 0}, 40)) << "26 beyond the bubble's centre";
    EXPECT_FALSE(IC::hitsConfirm(80.5, 0, {1, 0}, 40));
    EXPECT_EQ(IC::along(3, 4, {0, 1}), 4);
}

// A commit needs a step over the yes line, from 36 or less to beyond it, inside the corridor and
// past the grace. Missing any of these gives a hover, so a pointer that starts beyond the line
// cannot confirm by resting there.
TEST(InlineConfirm, Verdict) {
    using V = IC::Verdict;
    struct Case {
        const char* name;
        double dx, dy, projection;
        std::optional<double> prevAlong;
        bool pastGrace;
        V expected;
    };
    // Spoke (1, 0), pill 40: yes line at 36, corridor half-width 32, spoke length 100, so a
    // projection below 60 has come back by more than a pill.
    const Case cases[] = {
        {"before the grace it never retracts", -50, 0, 50, std::nullopt, false, V::hover(false)},
        {"before the grace it never commits", 40, 0, 140, 30, false, V::hover(true)},
        {"back inward", -50, 0, 50, 30, true, V::retract()},
        {"crossing the yes line", 40, 0, 140, 30, true, V::commitConfirm()},
        {"from exactly on the line", 37, 0, 137, 36, true, V::commitConfirm()},
        {"already beyond the line", 40, 0, 140, 37, true, V::hover(true)},
        {"no previous step", 40, 0, 140, std::nullopt, true, V::hover(true)},
        {"inside the corridor", 40, 31, 140, 30, true, V::commitConfirm()},
        {"on the corridor's edge", 40, 32, 140, 30, true, V::hover(false)},
        {"resting on the pill", 0, 0, 100, 0, true, V::hover(false)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IC::verdict(c.dx, c.dy, {1, 0}, 40, c.projection, 100, c.prevAlong, c.pastGrace),
                  c.expected)
            << c.name;

    // The flag inside a hover takes part in equality; otherwise the table could not tell the two
    // hovers apart.
    EXPECT_NE(V::hover(true), V::hover(false));
    EXPECT_TRUE(IC::returnConfirms(true, false));
    EXPECT_FALSE(IC::returnConfirms(true, true));
    EXPECT_FALSE(IC::returnConfirms(false, false));
}

// The angle to the spoke picks the verdict, and another pill in that direction matters only in
// between: it takes the key at 60°, but not at 0° or 180°.
TEST(InlineConfirm, ArrowKeys) {
    using K = IC::KeyVerdict;
    // Unit vector at an angle in degrees, so rows can be written as angles off the spoke.
    auto dir = [](double deg) {
        return Point{std::cos(deg * M_PI / 180), std::sin(deg * M_PI / 180)};
    };
    struct Case {
        const char* name;
        Point direction;
        bool anotherPill;
        K expected;
    };
    // The spoke points along 0°.
    const Case cases[] = {
        {"along the spoke", dir(0), false, K::confirm},
        {"along the spoke at another pill", dir(0), true, K::confirm},
        {"60° off", dir(60), false, K::confirm},
        {"60° off at another pill", dir(60), true, K::elsewhere},
        {"square to the spoke", dir(90), false, K::elsewhere},
        {"100° off", dir(100), false, K::elsewhere},
        {"120° off", dir(120), false, K::cancel},
        {"opposite", {-1, 0}, true, K::cancel},
        {"no direction", {0, 0}, false, K::ignore},
        {"a longer vector", {0, 5}, false, K::elsewhere},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IC::key(c.direction, {1, 0}, c.anotherPill), c.expected) << c.name;
}

}  // namespace
}  // namespace kestramond
