/*
 * Checks how the pills of a ring are placed, from the rules for one pill up to whole layouts. The
 * RingLayout tests fix where a pill's target goes and what a reaction or a charge adds to it. The
 * RootLayout tests then pass a RootState to place, which gives one entry per row. A pill's drawn
 * position is its target scaled by its clock, plus an offset that is not scaled. Row positions are
 * relative to the hub at (0, 0), with y growing downward.
 */
#include "KestramondCore/layout/RootLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "KestramondCore/input/GrammarEngine.h"
#include "tests/core/layout/LayoutTestSupport.h"

namespace kestramond {
namespace {

using platform::Point;
using platform::Size;
using testing::near;
using testing::pillId;

// Lean comes before tear, tear before confirm, and carry before glide. An input that has no
// effect, such as a lean of 0 or less or a zero carry, steps aside for a later rule instead of
// blocking it.
TEST(RingLayout, RootTargetTakesTheFirstRuleThatApplies) {
    struct Case {
        std::string name;
        Point rest;
        std::optional<double> lean;
        std::optional<RingLayout::Tear> tear;
        std::optional<double> confirmOut;
        std::optional<Point> carry;
        std::optional<RootGlide> glide;
        Point expected;
    };
    // At progress 0 this tear adds only its drift, so a rest of (100, 0) gives (105, -5). That
    // makes it easy to see in the result whether the tear or another rule won.
    const RingLayout::Tear tear{{300, 300}, 0, {5, -5}};
    const RootGlide glide{{0, 0}, 0.25};
    // Half way from (100, 0) to (300, 300) is (200, 150), and the drift makes it (205, 145). Tear
    // and glide may overshoot: a glide of 1.25 from 80 toward 0 covers 100 and ends at -20, while
    // a lean stops at the centre. Confirm sets the distance from the centre to 140 and keeps the
    // direction, which a pill at the centre does not have.
    const Case cases[] = {
        {"nothing moves it", {100, 0}, {}, {}, {}, {}, {}, {100, 0}},
        {"lean beats tear", {100, 0}, 0.5, tear, {}, {}, {}, {50, 0}},
        {"a lean of 0 is no lean", {100, 0}, 0, tear, {}, {}, {}, {105, -5}},
        {"a negative lean is no lean", {100, 0}, -1, {}, {}, {}, {}, {100, 0}},
        {"a lean past 1 stops at the centre", {100, 0}, 2.5, {}, {}, {}, {}, {0, 0}},
        {"tear half way plus drift",
         {100, 0},
         {},
         RingLayout::Tear{{300, 300}, 0.5, {5, -5}},
         {},
         {},
         {},
         {205, 145}},
        {"tear beyond its point",
         {100, 0},
         {},
         RingLayout::Tear{{200, 0}, 1.5, {}},
         {},
         {},
         {},
         {250, 0}},
        {"confirm slides along the spoke", {0, 100}, {}, {}, 140, {}, {}, {0, 140}},
        {"confirm at the centre stays", {0, 0}, {}, {}, 140, {}, {}, {0, 0}},
        {"tear beats confirm", {0, 100}, {}, tear, 140, {}, {}, {5, 95}},
        {"zero carry lets the glide apply", {80, 0}, {}, {}, {}, Point(0, 0), glide, {60, 0}},
        {"carry beats glide", {80, 0}, {}, {}, {}, Point(10, 0), glide, {90, 0}},
        {"glide past its point", {80, 0}, {}, {}, {}, {}, RootGlide{{0, 0}, 1.25}, {-20, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(
            near(RingLayout::rootTarget(c.rest, c.lean, c.tear, c.confirmOut, c.carry, c.glide),
                 c.expected))
            << c.name;
    }
}

TEST(RingLayout, ReactionOffsetPullsTheFiredPillOutOrTowardItsAim) {
    const auto fired = pillId(1);
    struct Case {
        std::string name;
        double pulse;
        bool undo;
        bool inPlace;
        std::optional<Point> aim;
        platform::Uuid id;
        Point rest;
        Size expected;
    };
    // The full push is 34 for a pill size of 40, and half the lead gives 34 * 0.78236 = 26.6. With
    // an aim, the pill goes to its own distance plus 34 in the aim's direction: 134 along (0, 200)
    // is (0, 134), an offset of (-100, 134) from (100, 0). An aim nearer than the pill gives no
    // offset, and one almost on the origin falls back to the straight push. At pulse 1 the push is
    // gone unless undo holds it.
    const Case cases[] = {
        {"at the end of the lead", 0.22, false, false, {}, fired, {100, 0}, {34, 0}},
        {"held out until the reaction ends", 0.9, false, false, {}, fired, {100, 0}, {34, 0}},
        {"half way through the lead",
         0.11,
         false,
         false,
         {},
         fired,
         {100, 0},
         {26.600320211982947, 0}},
        {"before the fire", -0.1, false, false, {}, fired, {100, 0}, {0, 0}},
        {"mid reaction", 0.5, false, false, {}, fired, {100, 0}, {34, 0}},
        {"reacting in place does not move", 0.5, false, true, {}, fired, {100, 0}, {0, 0}},
        {"a finished reaction", 1, false, false, {}, fired, {100, 0}, {0, 0}},
        {"undo keeps it out at any pulse", 3, true, false, {}, fired, {100, 0}, {34, 0}},
        {"another pill does not react", 0.5, false, false, {}, pillId(2), {100, 0}, {0, 0}},
        {"a pill at the centre does not react", 0.5, false, false, {}, fired, {0.5, 0.5}, {0, 0}},
        {"reaching toward a farther aim",
         0.5,
         false,
         false,
         Point(0, 200),
         fired,
         {100, 0},
         {-100, 134}},
        {"an aim nearer than the pill holds it",
         0.5,
         false,
         false,
         Point(0, 50),
         fired,
         {100, 0},
         {0, 0}},
        {"an aim at the origin is ignored",
         0.5,
         false,
         false,
         Point(3, 0),
         fired,
         {100, 0},
         {34, 0}},
    };
    for (const auto& c : cases) {
        FanReaction r;
        r.firedID = fired;
        r.pulse = c.pulse;
        r.undo = c.undo;
        r.inPlace = c.inPlace;
        r.aim = c.aim;
        // The empty fourth argument puts the origin at (0, 0). No pill is armed here, so the
        // result is the push or reach alone.
        EXPECT_TRUE(near(RingLayout::reactionOffset(r, 40, c.id, {}, c.rest), c.expected, 1e-9))
            << c.name;
    }
}

TEST(RingLayout, ChargeMovesOnlyTheArmedPillAwayFromTheOrigin) {
    FanReaction r;
    r.armedID = pillId(1);
    r.charge = {1, 0, 100};
    const Size armed = RingLayout::chargeOffset(r, pillId(1), {}, {0, 100});
    // The pill at (0, 100) lies straight below the origin, which is an angle of pi / 2 when y
    // grows downward.
    EXPECT_TRUE(near(armed, ArmCharge::offset(r.charge, std::numbers::pi / 2)));
    EXPECT_GT(armed.height, 25);
    EXPECT_EQ(RingLayout::chargeOffset(r, pillId(2), {}, {0, 100}), Size());
    // Less than a point from the origin the pill has no usable direction, so the offset is exactly
    // zero.
    EXPECT_EQ(RingLayout::chargeOffset(r, pillId(1), {}, {0.5, 0.5}), Size());
    // The charge is measured from the origin it is given, not from the hub.
    EXPECT_TRUE(near(RingLayout::chargeOffset(r, pillId(1), {50, 50}, {50, 150}), armed));
    // Without tension even the armed pill stays where it is.
    r.charge.tension = 0;
    EXPECT_EQ(RingLayout::chargeOffset(r, pillId(1), {}, {0, 100}), Size());
    // The reaction offset carries the charge too.
    r.charge.tension = 1;
    // No pill has fired in this reaction, so the sum of push and charge is the charge alone.
    EXPECT_TRUE(near(RingLayout::reactionOffset(r, 40, pillId(1), {}, {0, 100}), armed));
}

TEST(RingLayout, HubPointAndLerp) {
    EXPECT_EQ(RingLayout::hubPoint({0.5, -0.25}, 80), Point(40, -20));
    // Progress is not clamped: 1.5 goes half a length past the end, the same overshoot the tear
    // and glide cases expect.
    EXPECT_EQ(RingLayout::lerp({0, 0}, {10, 20}, 1.5), Point(15, 30));
}

// Seats of a ring of n pills on the frame orbit: pill 0 straight up, clockwise, and never closer
// than the pill size plus 8 points to its neighbour.
TEST(RootLayout, SeatsAndFrameOrbitForOneToTwelvePills) {
    const double orbit = 60, pill = 40;
    // Up to seven pills fit on the orbit of 60: at seven, neighbours are 2 * 60 * sin(180 / 7
    // degrees) = 52.1 apart, more than the 48 needed. From eight on the orbit grows to keep 48, so
    // eight need 24 / sin(22.5 degrees) = 62.715. A single pill has no neighbour and stays at 60.
    const double expectedOrbit[] = {60,
                                    60,
                                    60,
                                    60,
                                    60,
                                    60,
                                    60,
                                    62.71502231406607,
                                    70.17130560391409,
                                    77.66563145999496,
                                    85.18717278922136,
                                    92.72887932375056};
    for (int n = 1; n <= 12; ++n) {
        const double r = RingLayout::frameOrbit(orbit, pill, n);
        EXPECT_NEAR(r, expectedOrbit[n - 1], 1e-9) << n << " pills";
        RootState state;
        state.pillSize = pill;
        state.emerged = 1;
        for (int i = 0; i < n; ++i) {
            // The engine's angle is in degrees and must be turned into radians for cos and sin.
            // Pill 0 comes out at -90 degrees, which is (0, -r).
            const double a =
                GrammarEngine::pillAngleDeg(i, n, false, std::nullopt) * std::numbers::pi / 180;
            state.rows.push_back(
                {pillId(static_cast<std::uint8_t>(i)), {r * std::cos(a), r * std::sin(a)}});
        }
        const auto placed = RootLayout::place(state);
        ASSERT_EQ(placed.size(), static_cast<std::size_t>(n));
        EXPECT_TRUE(near(placed[0].drawn, {0, -r}, 1e-9)) << n << " pills";
        // Fully emerged and with no input, a pill is drawn at its rest with no rounding at all,
        // hence the exact comparison.
        for (int i = 0; i < n; ++i) EXPECT_EQ(placed[i].drawn, placed[i].rest);
        if (n >= 2) {
            // Clockwise in a y-down view: the second pill lies to the right of the first.
            EXPECT_GT(placed[1].drawn.x, 0) << n << " pills";
            // From eight pills on the spacing is 48 up to rounding, so the small allowance keeps
            // the bound from failing on the last digits.
            EXPECT_GE(placed[0].drawn.distance(placed[1].drawn), pill + 8 - 1e-9) << n << " pills";
        }
    }
}

TEST(RootLayout, NoRowsPlaceNothing) {
    // An empty row list is valid input and gives an empty result.
    EXPECT_TRUE(RootLayout::place(RootState{}).empty());
}

TEST(RootLayout, InputsApplyOnlyToTheirOwnRow) {
    RootState state;
    state.pillSize = 40;
    state.emerged = 1;
    state.rows = {{pillId(1), {100, 0}},
                  {pillId(2), {0, 100}},
                  {pillId(3), {-100, 0}},
                  {pillId(4), {0, -100}}};
    state.lean = RootLean{pillId(1), 0.5};
    state.confirm = RootSlide{pillId(2), 140};
    // Pill 3 also has a finished glide to the centre below. The carry wins, so it ends at (-110,
    // 0) and not at (0, 0). The carry for pill 9 matches no row and must not add an entry.
    state.carry = {{pillId(3), {-10, 0}}, {pillId(9), {1, 1}}};
    state.glides = {{pillId(4), {{0, 0}, 0.5}}, {pillId(3), {{0, 0}, 1}}};
    // Pill 8 has no row either, so this tear must leave the four real pills alone.
    state.tear = RootTear{pillId(8), {300, 300}, 1, {}};
    const auto placed = RootLayout::place(state);
    ASSERT_EQ(placed.size(), 4u);
    const Point expected[] = {{50, 0}, {0, 140}, {-110, 0}, {0, -50}};
    for (std::size_t i = 0; i < 4; ++i) {
        // Entries keep the order of the rows, so placed[i] can be paired with rows[i]. The
        // reported rest stays the row's own even when the target has moved.
        EXPECT_EQ(placed[i].id, state.rows[i].id);
        EXPECT_EQ(placed[i].rest, state.rows[i].rest);
        EXPECT_TRUE(near(placed[i].target, expected[i])) << i;
        EXPECT_TRUE(near(placed[i].drawn, expected[i])) << i;
    }
}

// The fired pill's clock is held at 1 while undo is set, or while the ring departs with its
// reaction still live. That keeps it fully out at 100 + 34 = 134 while the others fold in.
// Otherwise it follows emergence, and the push is added unscaled: half out with a live reaction
// gives 50 + 34 = 84, not 67.
TEST(RootLayout, ClockFollowsEmergenceExceptForTheReactingPill) {
    struct Case {
        std::string name;
        double emerged;
        bool departing;
        double pulse;
        bool undo;
        double firedClock;
        Point firedDrawn;
    };
    // The fired pill rests at (100, 0) with pill size 40; a live reaction pushes it 34 points out.
    const Case cases[] = {
        {"folded in, no undo", 0, false, 1, false, 0, {0, 0}},
        {"folded in, undo window open", 0, false, 0.5, true, 1, {134, 0}},
        {"undo at a finished pulse", 0, false, 1, true, 1, {134, 0}},
        {"departing with a live reaction", 0.3, true, 0.5, false, 1, {134, 0}},
        {"departing after the reaction", 0.3, true, 1, false, 0.3, {30, 0}},
        {"half out, reaction live, not departing", 0.5, false, 0.5, false, 0.5, {84, 0}},
    };
    for (const auto& c : cases) {
        RootState state;
        state.pillSize = 40;
        state.rows = {{pillId(1), {100, 0}}, {pillId(2), {0, 100}}};
        state.emerged = c.emerged;
        state.departing = c.departing;
        state.reaction.firedID = pillId(1);
        state.reaction.pulse = c.pulse;
        state.reaction.undo = c.undo;
        const auto placed = RootLayout::place(state);
        EXPECT_DOUBLE_EQ(placed[0].clock, c.firedClock) << c.name;
        EXPECT_TRUE(near(placed[0].drawn, c.firedDrawn)) << c.name;
        // The second pill neither fired nor moved, so it shows the plain emergence in every case.
        EXPECT_DOUBLE_EQ(placed[1].clock, c.emerged) << c.name;
        EXPECT_TRUE(near(placed[1].drawn, Point(0, 100 * c.emerged))) << c.name;
    }
}

// The carry joins the target before emergence scales it. Adding it after the scaling would give 50
// + 20 + 34 = 104.
TEST(RootLayout, OffsetIsMeasuredFromTheUnscaledTarget) {
    RootState state;
    state.pillSize = 40;
    state.emerged = 0.5;
    state.rows = {{pillId(1), {100, 0}}};
    state.carry = {{pillId(1), {20, 0}}};
    state.reaction.firedID = pillId(1);
    state.reaction.pulse = 0.5;
    const auto placed = RootLayout::place(state);
    // target (120, 0); pushed out to 120 + 34: offset 34 added to 60.
    EXPECT_TRUE(near(placed[0].drawn, {94, 0}));
}

TEST(RootLayout, BufferOverloadReusesTheCallersList) {
    RootState state;
    state.pillSize = 40;
    state.emerged = 1;
    state.rows = {{pillId(1), {100, 0}}, {pillId(2), {0, 100}}};
    // The list starts with three entries for two rows, so the call must drop the old content and
    // not append to it or leave a stale tail.
    std::vector<RootPlaced> out{RootPlaced{}, RootPlaced{}, RootPlaced{}};
    RootLayout::place(state, out);
    EXPECT_EQ(out, RootLayout::place(state));
}

}  // namespace
}  // namespace kestramond
