/*
 * Tests how pills come out of the hub and go back in. A spring drives a progress value from 0 at
 * the hub to 1 on the orbit, and the size functions turn that value into visibility, scale,
 * roundness and face opacity. The time for the way back sets the length of the veil's close, so
 * the spring, the vanish point and the veil must stay in step.
 */
#include "KestramondCore/input/GrammarEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestramond {
namespace {

using Spring = GrammarEngine::EmergenceSpring;
using Size = GrammarEngine::EmergenceSize;
using Veil = GrammarEngine::VeilMotion;

TEST(EmergenceSpring, StepsSemiImplicitlyAndSettles) {
    Spring::State s{0, 0};
    // A step of 1/16 is exact in binary, which keeps rounding out of the comparison.
    Spring::step(s, 1, 0.0625);
    // The velocity is updated first and the value moves with the new velocity.
    EXPECT_DOUBLE_EQ(s.velocity, 0.0625 * Spring::stiffness);
    // Moving with the old velocity would leave the value at 0.
    EXPECT_DOUBLE_EQ(s.value, 0.0625 * s.velocity);

    // A spring at rest on its target must stay exactly there, or the frame loop would not see it
    // as still.
    Spring::State rest{1, 0};
    Spring::step(rest, 1, 1.0 / 120);
    EXPECT_EQ(rest, (Spring::State{1, 0}));
    EXPECT_TRUE(Spring::isStill(rest, 1));

    Spring::State near{0.9995, 0.01};
    Spring::step(near, 1, 1.0 / 1200);
    EXPECT_EQ(near, (Spring::State{1, 0})) << "snaps to the target once close and slow";

    // Opening from the hub overshoots a little and comes to rest on the orbit.
    Spring::State open{0, 0};
    double highest = 0;
    int frames = 0;
    // The cap of 600 frames is five seconds at 120 a second; a spring that does not settle then
    // fails the check instead of hanging the test.
    while (!Spring::isStill(open, 1) && frames < 600) {
        Spring::step(open, 1, 1.0 / 120);
        highest = std::max(highest, open.value);
        ++frames;
    }
    EXPECT_TRUE(Spring::isStill(open, 1));
    // Overshoot is wanted here, so a change that damps the spring fully would fail.
    EXPECT_GT(highest, 1);
    EXPECT_LE(highest, Spring::ceiling);
}

// Both states are close to a bound and moving fast, so a single step would carry the value past
// it. It is held at 1.2 above and 0 below.
TEST(EmergenceSpring, ValueStaysWithinItsBounds) {
    Spring::State up{1.19, 50};
    Spring::step(up, 1, 1.0 / 60);
    EXPECT_EQ(up.value, 1.2);
    Spring::State down{0.01, -50};
    Spring::step(down, 0, 1.0 / 60);
    EXPECT_EQ(down.value, 0);
}

// The gap is inner edge × t − hub radius, so at 0.4 it is 80 × 0.4 − 30 = 2. Opening needs more
// than 4 and closing more than 20, which hides pills earlier on the way back.
TEST(EmergenceSize, ShownAndClear) {
    struct Case {
        const char* name;
        double t;
        bool closing, expected;
    };
    // Hub radius 30, orbit 100, pill 40: inner edge 80, rest gap 50.
    const Case cases[] = {
        {"opening, gap 2", 0.4, false, false},
        {"opening, gap 6", 0.45, false, true},
        {"closing, gap 26", 0.7, true, true},
        {"closing, gap 18", 0.6, true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Size::shown(c.t, 30, 100, 40, c.closing), c.expected) << c.name;
    // The rest gap is 80 − 78 = 2, which could not exceed the clearance of 4 even on the orbit.
    // Such a pill is shown from the start, as it would otherwise stay hidden.
    EXPECT_TRUE(Size::shown(0, 78, 100, 40, false)) << "a rest gap within the clearance";

    // Solves the gap for t: (30 + 4) / 80 when opening, (30 + 20) / 80 when closing. With a hub of
    // 60 the rest gap is just 20, so the answer is 0.
    EXPECT_DOUBLE_EQ(Size::shownFrom(30, 100, 40, false), 34.0 / 80);
    EXPECT_DOUBLE_EQ(Size::shownFrom(30, 100, 40, true), 50.0 / 80);
    EXPECT_EQ(Size::shownFrom(60, 100, 40, true), 0);

    EXPECT_TRUE(Size::clear(0, 4, false));
    EXPECT_FALSE(Size::clear(4, 50, false));
    EXPECT_TRUE(Size::clear(4.5, 50, false));
    EXPECT_FALSE(Size::clear(20, 50, true));
    EXPECT_TRUE(Size::clear(20.5, 50, true));
}

TEST(EmergenceSize, GrowthRoundnessAndFace) {
    struct Case {
        double t, hubOverPill, size, roundness;
    };
    // Growth ends at t = 0.35. Halfway, at 0.175, the size is 0.5 + 0.5 × 0.5 = 0.75 and the
    // roundness 0.5. Both t and the hub ratio are clamped to 0 to 1 first, so a ratio of −1 starts
    // from 0.
    const Case cases[] = {
        {0, 0.5, 0.5, 1},  {0.175, 0.5, 0.75, 0.5}, {0.35, 0.5, 1, 0},     {1, 0.5, 1, 0},
        {-1, 0.5, 0.5, 1}, {0.175, 1.5, 1, 0.5},    {0.175, -1, 0.5, 0.5},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(Size::fromHub(c.t, c.hubOverPill), c.size) << c.t << " " << c.hubOverPill;
        EXPECT_DOUBLE_EQ(Size::roundness(c.t), c.roundness) << c.t;
    }
    EXPECT_EQ(Size::petal(-0.25), 0);
    EXPECT_EQ(Size::petal(0.5), 0.5);

    // The face fades in between a gap of 4 and the rest gap: (14 − 4) / (24 − 4) = 0.5. A rest gap
    // of 4 or less leaves no range to divide by, so the face is simply full.
    EXPECT_EQ(Size::faceIn(0, 4), 1);
    EXPECT_EQ(Size::faceIn(0, 3), 1);
    EXPECT_EQ(Size::faceIn(4, 24), 0);
    EXPECT_EQ(Size::faceIn(14, 24), 0.5);
    EXPECT_EQ(Size::faceIn(30, 24), 1);
    EXPECT_EQ(Size::faceIn(0, 24), 0);
}

TEST(EmergenceSize, CloseTimeAndVeil) {
    EXPECT_EQ(Size::closeTime(0.25, 0.5), 0) << "already below";
    // A lower end value takes longer to reach from the same start.
    double toHalf = Size::closeTime(1, 0.5), toFifth = Size::closeTime(1, 0.2);
    EXPECT_GT(toHalf, 0);
    EXPECT_GT(toFifth, toHalf);
    EXPECT_EQ(Size::closeTime(1, -1), 2) << "a value never reached stops at two seconds";

    // Hub 30, orbit 100, pill 40: pills vanish at 50 / 80 × 0.7 = 0.4375.
    EXPECT_DOUBLE_EQ(GrammarEngine::HubSwallow::vanishAt(30, 100, 40), 0.4375);
    EXPECT_EQ(GrammarEngine::HubSwallow::vanishAt(60, 100, 40), 0);

    double vanish = GrammarEngine::HubSwallow::vanishAt(30, 100, 40);
    // From the vanish point or below there is nothing left to wait for, so only the lead remains.
    EXPECT_EQ(Veil::closeLength(vanish, 30, 100, 40, 1), Veil::lead);
    EXPECT_EQ(Veil::closeLength(0.25, 30, 100, 40, 1), Veil::lead);
    double atOne = Veil::closeLength(1, 30, 100, 40, 1);
    EXPECT_DOUBLE_EQ(atOne, Size::closeTime(1, vanish) + Veil::lead);
    // Speed divides the closing time but not the lead, which is why the lead is taken off both
    // sides.
    EXPECT_DOUBLE_EQ(Veil::closeLength(1, 30, 100, 40, 2) - Veil::lead, (atOne - Veil::lead) / 2);
    // Zero and NaN must end up at the same length as 0.01: the first would divide by zero, and the
    // second slips through ordinary comparisons. An infinite speed leaves just the lead.
    double slowest = Veil::closeLength(1, 30, 100, 40, 0.01);
    EXPECT_EQ(Veil::closeLength(1, 30, 100, 40, 0), slowest);
    EXPECT_EQ(Veil::closeLength(1, 30, 100, 40, std::nan("")), slowest);
    EXPECT_EQ(Veil::closeLength(1, 30, 100, 40, std::numeric_limits<double>::infinity()),
              Veil::lead);

    // Without a vanish point the close runs to 0.
    EXPECT_EQ(Veil::closeLength(0, 60, 100, 40, 1), Veil::lead);
    EXPECT_DOUBLE_EQ(Veil::closeLength(1, 60, 100, 40, 1), Size::closeTime(1, 0) + Veil::lead);

    // The same closing time as the veil, with slack in place of the lead.
    EXPECT_DOUBLE_EQ(GrammarEngine::VeilClose::safetyNet(1, 30, 100, 40, 1),
                     atOne - Veil::lead + GrammarEngine::VeilClose::slack);
}

// The four numbers are the control points of a cubic Bézier curve. Grow slows towards its end and
// shrink starts slowly, while both fades ease at either end.
TEST(VeilMotion, Curves) {
    EXPECT_EQ(Veil::fadeIn, TimingCurve(0.42, 0, 0.58, 1));
    EXPECT_EQ(Veil::grow, TimingCurve(0, 0, 0.58, 1));
    EXPECT_EQ(Veil::fadeOut, TimingCurve(0.42, 0, 0.58, 1));
    EXPECT_EQ(Veil::shrink, TimingCurve(0.42, 0, 1, 1));
}

}  // namespace
}  // namespace kestramond
