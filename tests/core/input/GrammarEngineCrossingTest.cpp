/*
 * Tests how a pointer step is judged against the ring. A commit needs the step to pass the arc and
 * to head outward, with the hand's own direction taking precedence over the step when it is known.
 * Further checks cover the angle of a step, how far a throw follows the hand, and the two inward
 * moves that close a satellite or an open folder. Points are offsets from the ring centre, except
 * in the satellite test, which uses frame coordinates.
 */
#include "KestramondCore/input/GrammarEngine.h"
#include "tests/core/input/Polar.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kestramond {
namespace {

using testpolar::at;

using Point = platform::Point;


// A pointer step from `prev` to `curr` (offsets from the ring centre) with the hand's direction.
struct StepCase {
    const char* name;
    Point prev, curr;
    // Empty means the direction is taken from the step itself, prev to curr.
    std::optional<Point> hand;
    bool expected;
};

TEST(GrammarEngineCrossing, CommitArc) {
    // This overload takes squared distances but a plain radius. The start may lie on the arc and
    // the end must be beyond it, so consecutive steps cannot both count the same crossing.
    EXPECT_TRUE(GrammarEngine::crossingCommit(100 * 100, 101 * 101, 100)) << "from on the arc";
    EXPECT_FALSE(GrammarEngine::crossingCommit(101 * 101, 102 * 102, 100)) << "already outside";
    EXPECT_FALSE(GrammarEngine::crossingCommit(99 * 99, 100 * 100, 100)) << "onto the arc";

    // Passing the arc is not enough. The step from (−30, −90) to (30, −96) goes from about 94.9 to
    // 100.6, but runs nearly along the arc and is refused. The row after it is just as sideways,
    // yet commits because the hand points outward.
    const StepCase cases[] = {
        {"straight out", {0, -95}, {0, -105}, std::nullopt, true},
        {"inward", {0, -105}, {0, -95}, std::nullopt, false},
        {"out but sideways", {-30, -90}, {30, -96}, std::nullopt, false},
        {"the hand says outward", {-30, -90}, {1, -101}, Point{0, -1}, true},
        {"the hand says sideways", {0, -95}, {0, -105}, Point{1, 0}, false},
        {"stays inside", {0, -80}, {0, -90}, std::nullopt, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GrammarEngine::crossingCommit(c.prev, c.curr, 100, c.hand), c.expected) << c.name;
}

// The limit lies between 45° and 55° off the spoke. A step must be longer than 0.5, and a pointer
// at the centre has no spoke, so even a hand direction cannot help there.
TEST(GrammarEngineCrossing, Outward) {
    const StepCase cases[] = {
        {"at the centre", {0, 0}, {0, 0.0005}, Point{0, 1}, false},
        {"a step of 0.5 is too short", {100, 0}, {100.5, 0}, std::nullopt, false},
        {"a step of 0.6 will do", {100, 0}, {100.6, 0}, std::nullopt, true},
        {"45° off the spoke", Point{100, 0} - at(45, 10), {100, 0}, std::nullopt, true},
        {"55° off the spoke", Point{100, 0} - at(55, 10), {100, 0}, std::nullopt, false},
        {"a hand too short falls back to the step", {100, 0}, {110, 0}, Point{0, 0.0005}, true},
        {"the hand wins over the step", {100, 0}, {110, 0}, Point{-1, 0}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GrammarEngine::crossingIsOutward(c.prev, c.curr, c.hand), c.expected) << c.name;
}

// The angle is taken against the spoke at the end of the step, not at its start: from (60, −10) to
// (60, 0) it is exactly 90°. Without a step or without a spoke there is no angle.
TEST(GrammarEngineCrossing, AngleOfStep) {
    struct Case {
        const char* name;
        Point prev, curr;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"radial out", {50, 0}, {60, 0}, 0},
        {"tangential", {60, -10}, {60, 0}, 90},
        {"radial in", {70, 0}, {60, 0}, 180},
        {"no step", {60, 0}, {60, 0}, std::nullopt},
        {"at the centre", {10, 0}, {0, 0}, std::nullopt},
    };
    for (const auto& c : cases) {
        auto angle = GrammarEngine::crossingAngleDeg(c.prev, c.curr);
        // An assert, because the comparison below reads both values and must not run when just one
        // of them exists.
        ASSERT_EQ(angle.has_value(), c.expected.has_value()) << c.name;
        if (angle) {
            EXPECT_NEAR(*angle, *c.expected, 1e-9) << c.name;
        }
    }
}

// The radius is the hand's distance clamped between the arc at 100 and the limit at 150. Following
// begins on the arc itself, so 100 counts and 99.5 does not.
TEST(GrammarEngineCrossing, ThrowFollowsTheHandUpToTheArc) {
    EXPECT_EQ(GrammarEngine::throwRadius(50, 100, 150), 100);
    EXPECT_EQ(GrammarEngine::throwRadius(120, 100, 150), 120);
    EXPECT_EQ(GrammarEngine::throwRadius(200, 100, 150), 150);
    EXPECT_TRUE(GrammarEngine::throwFollowsHand(100, 100));
    EXPECT_FALSE(GrammarEngine::throwFollowsHand(99.5, 100));
}

TEST(GrammarEngineCrossing, RetreatClosesSatellite) {
    struct Case {
        const char* name;
        Point cursor;
        // For grace, true means that it is over. Closing needs it over and the tether not armed.
        bool tether, grace, expected;
    };
    // Frame centre 100, orbit 60, pill hit radius 20: the retreat line lies 40 from the centre.
    const Case cases[] = {
        {"inside the line", {130, 100}, false, true, true},
        {"on the line", {140, 100}, false, true, false},
        {"tether armed", {130, 100}, true, true, false},
        {"grace still running", {130, 100}, false, false, false},
    };
    // A cursor at (130, 100) is 30 from the centre, inside the line at 40, and closes; at (140,
    // 100) it is on the line and does not.
    for (const auto& c : cases)
        EXPECT_EQ(GrammarEngine::retreatClosesSatellite(c.cursor, 100, 60, 20, c.tether, c.grace),
                  c.expected)
            << c.name;
}

// Position, motion and speed must all agree that the hand is heading back to the hub. The slot
// radius bounds the distance to the hub: at 90 the cursor is near enough for 100 but not for 80.
TEST(GrammarEngineCrossing, RetractInwardClose) {
    struct Case {
        const char* name;
        Point cursor;
        std::optional<Point> motion;
        double speed;
        // Decides what an empty motion means: a refusal when true, no objection when false.
        bool motionRequired;
        double slotRadius;
        bool expected;
    };
    // The hub at the origin, the open folder at (100, 0) (0°): inward points to 180°. Wedge 30°,
    // least speed 100.
    const Case cases[] = {
        {"straight in", {90, 0}, Point{-1, 0}, 200, true, 100, true},
        {"59° off inward", {90, 0}, at(180 + 59, 1), 200, true, 100, true},
        {"61° off inward", {90, 0}, at(180 + 61, 1), 200, true, 100, false},
        {"no motion where it is required", {90, 0}, std::nullopt, 200, true, 100, false},
        {"no motion, position and speed decide", {90, 0}, std::nullopt, 200, false, 100, true},
        {"too slow", {90, 0}, Point{-1, 0}, 99, true, 100, false},
        {"on the folder", {98.5, 0}, Point{-1, 0}, 200, true, 100, false},
        {"not yet near the hub", {90, 0}, Point{-1, 0}, 200, true, 80, false},
        {"outside the wedge", {90, 10}, Point{-1, 0}, 200, true, 100, false},
    };
    // The position is judged from the folder, not the hub. The cursor (90, 10) is offset by (−10,
    // 10), which is 45° off inward and outside the 30° wedge. Motion has more room, since 59°
    // still passes.
    for (const auto& c : cases)
        EXPECT_EQ(GrammarEngine::retractInwardClose(c.cursor, {100, 0}, {0, 0}, 0, c.slotRadius, 30,
                                                    c.motion, c.speed, 100, c.motionRequired),
                  c.expected)
            << c.name;
}

}  // namespace
}  // namespace kestramond
