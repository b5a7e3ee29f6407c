/*
 * Checks the motion maths in three parts: timing curves by value, and two springs stepped in a
 * loop. A spring holds a position, a velocity and a target, and each step moves the first two on
 * by 1/120 s until a snap writes the target itself. That exact landing lets the loops compare
 * doubles with ==.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "KestramondCore/layout/FlipSpring.h"
#include "KestramondCore/layout/HouseSpring.h"
#include "KestramondCore/layout/TimingCurve.h"

namespace kestramond {
namespace {

TEST(TimingCurve, PresetsRunFromZeroToOneAndClampTheirTime) {
    struct Case {
        std::string name;
        TimingCurve curve;
    };
    const Case cases[] = {{"easeIn", TimingCurve::easeIn},
                          {"easeOut", TimingCurve::easeOut},
                          {"easeInEaseOut", TimingCurve::easeInEaseOut}};
    for (const auto& c : cases) {
        EXPECT_NEAR(c.curve.value(0), 0, 1e-12) << c.name;
        EXPECT_NEAR(c.curve.value(1), 1, 1e-12) << c.name;
        EXPECT_EQ(c.curve.value(-0.5), c.curve.value(0)) << c.name;
        EXPECT_EQ(c.curve.value(2), c.curve.value(1)) << c.name;
        // NaN compares false with every number, so a plain min/max clamp could let it through; it
        // has to read as time 0.
        EXPECT_EQ(c.curve.value(std::nan("")), c.curve.value(0)) << c.name;
    }
    EXPECT_NEAR(TimingCurve::easeInEaseOut.value(0.5), 0.5, 1e-9);
    EXPECT_LT(TimingCurve::easeIn.value(0.5), 0.5);
    EXPECT_GT(TimingCurve::easeOut.value(0.5), 0.5);
}

TEST(TimingCurve, ReversedIsTheTimeReversedCurve) {
    EXPECT_EQ(TimingCurve::easeIn.reversed(), TimingCurve::easeOut);
    EXPECT_NE(TimingCurve::easeIn, TimingCurve::easeOut);
    EXPECT_EQ(TimingCurve::easeInEaseOut.reversed(), TimingCurve::easeInEaseOut);
    const TimingCurve odd(0.1, 0.7, 0.3, 0.2);
    EXPECT_EQ(odd.reversed().reversed(), odd);
    // At t = 0.1 the reversed curve is held against 1 - odd.value(0.9).
    for (double t : {0.1, 0.3, 0.8})
        EXPECT_NEAR(odd.reversed().value(t), 1 - odd.value(1 - t), 1e-9) << t;
}

TEST(HouseSpring, SnapsOntoItsTargetWhenClose) {
    double value = 0.9995, velocity = 0.01;
    // With a time step of 0 nothing can move, so the change from 0.9995 to 1 comes from the snap
    // alone.
    HouseSpring::step(value, velocity, 1, HouseSpring::omega, HouseSpring::zeta, 0);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(velocity, 0);
    EXPECT_TRUE(HouseSpring::settled(value, velocity, 1));

    double nan = std::nan(""), v = 0;
    HouseSpring::step(nan, v, 1, HouseSpring::omega, HouseSpring::zeta, 1.0 / 120);
    EXPECT_TRUE(std::isnan(nan));
    // A NaN value doesn't count as settled, so a loop that waits for settled() needs its own
    // limit.
    EXPECT_FALSE(HouseSpring::settled(nan, 0, 1));
}

TEST(HouseSpring, OvershootsAndLandsOnTheSixtySixthStep) {
    EXPECT_NEAR(HouseSpring::omega, 2 * std::numbers::pi / HouseSpring::response, 1e-12);
    double value = 0, velocity = 0, peak = 0;
    int steps = 0;
    while (!(value == 1 && velocity == 0) && steps < 1000) {
        HouseSpring::step(value, velocity, 1, HouseSpring::omega, HouseSpring::zeta, 1.0 / 120);
        peak = std::max(peak, value);
        ++steps;
    }
    // 66 steps of 1/120 s make 0.55 s.
    EXPECT_EQ(steps, 66);
    EXPECT_NEAR(peak, 1.04, 0.005);
}

TEST(FlipSpring, TurnsWithoutOvershootAndSnapsOnTheCallAfterLanding) {
    FlipSpring s{0, 0, 1};
    double highest = 0;
    int integrating = 0;
    while (!(s.t == 1 && s.v == 0) && integrating < 1000) {
        // Read before the step, because a settled state snaps in that step and must not count as
        // integrating.
        const bool willSnap = s.isSettled();
        s.step(1.0 / 120);
        if (!willSnap) ++integrating;
        if (s.t < 1) highest = std::max(highest, s.t);
        EXPECT_LE(s.t, 1);
    }
    EXPECT_EQ(integrating, 43);
    EXPECT_NEAR(highest, 0.9992, 0.0001);
}

TEST(FlipSpring, SettledStateSnapsInsteadOfIntegrating) {
    FlipSpring near{0.9995, 0.01, 1};
    near.step(1.0 / 120);
    EXPECT_EQ(near, (FlipSpring{1, 0, 1}));

    // Same distance as above but three times the speed: closeness alone does not settle the
    // spring.
    FlipSpring moving{0.9995, 0.03, 1};
    moving.step(1.0 / 120);
    EXPECT_NE(moving.t, 1);
    EXPECT_NE(moving.v, 0);
}

TEST(FlipSpring, RetargetKeepsPositionAndVelocity) {
    FlipSpring s{0.6, 3, 1};
    s.retarget(0);
    EXPECT_EQ(s, (FlipSpring{0.6, 3, 0}));
    s.step(1.0 / 120);
    EXPECT_LT(s.v, 3);
}

}  // namespace
}  // namespace kestramond
