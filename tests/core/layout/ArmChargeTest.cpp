/*
 * Checks how holding and pulling an armed item turn into visible strain. Hold time and pull
 * distance give a tension from 0 to 1, sample() bundles the three values, and offset() turns such
 * a sample and a spoke angle into a displacement. That displacement is a wobble, whose frequency
 * rises with the hold, plus a reach along the spoke that grows with the pull.
 */
#include "KestramondCore/layout/ArmCharge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/core/layout/LayoutTestSupport.h"

namespace kestramond {
namespace {

using testing::near;

TEST(ArmCharge, TensionGrowsWithHoldAndPull) {
    struct Case {
        const char* name;
        double held, tear, expected;
    };
    // The hold part is squared, so half of the 2.4 ramp gives 0.5² = 0.25, while the pull part is
    // linear, 110 / 220 = 0.5. The result is capped at 1.
    const Case cases[] = {
        {"nothing yet", 0, 0, 0},
        {"half the ramp held", 1.2, 0, 0.25},
        {"half the full pull", 0, 110, 0.5},
        {"ramp complete", 2.4, 0, 1},
        {"full pull", 0, 220, 1},
        {"a negative pull counts as none", 1.2, -30, 0.25},
        {"held past the ramp", 9, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ArmCharge::tension(c.held, c.tear), c.expected, 1e-12) << c.name;
}

TEST(ArmCharge, SampleFloorsTimeAndTear) {
    // Negative time and a NaN pull both become 0, so neither gets into the stored sample.
    EXPECT_EQ(ArmCharge::sample(-1, std::nan("")), (ArmCharge::Sample{0, 0, 0}));
    EXPECT_EQ(ArmCharge::sample(1.2, 110),
              (ArmCharge::Sample{ArmCharge::tension(1.2, 110), 1.2, 110}));
}

TEST(ArmCharge, ReachStartsAfterTheSlackAndApproachesItsLimit) {
    EXPECT_EQ(ArmCharge::reach(20), 0);
    EXPECT_EQ(ArmCharge::reach(-5), 0);
    // The first 20 points of pull give no reach. Beyond them it rises ever more slowly towards 36,
    // which even 1000 points do not attain.
    EXPECT_NEAR(ArmCharge::reach(100), 25.395306180836137, 1e-9);
    EXPECT_LT(ArmCharge::reach(1000), 36);
    EXPECT_GT(ArmCharge::reach(1000), 35.99);
}

TEST(ArmCharge, JitterFrequencyRampsAndPhaseIsContinuous) {
    EXPECT_EQ(ArmCharge::frequency(-1), 6);
    EXPECT_DOUBLE_EQ(ArmCharge::frequency(1.2), 12);
    EXPECT_EQ(ArmCharge::frequency(5), 18);
    EXPECT_EQ(ArmCharge::phase(-1), 0);
    // The frequency climbs evenly from 6 to 18 over 2.4, so the ramp averages 12 and makes 12 ×
    // 2.4 = 28.8 turns. After it, each further unit of time adds 18 turns.
    const double ramp = 2 * std::numbers::pi * 28.8;
    EXPECT_NEAR(ArmCharge::phase(2.4), ramp, 1e-9);
    // A jump in phase where the ramp ends would show as a jolt, so a point just past it must agree
    // with the end of the ramp.
    EXPECT_NEAR(ArmCharge::phase(2.4 + 1e-9), ramp, 1e-6);
    EXPECT_NEAR(ArmCharge::phase(3.4), ramp + 2 * std::numbers::pi * 18, 1e-9);
}

TEST(ArmCharge, OffsetIsJitterPlusSpokePull) {
    EXPECT_EQ(ArmCharge::offset(ArmCharge::Sample::idle, 0.3), platform::Size());
    EXPECT_EQ(ArmCharge::jitter(1, 0), platform::Point());
    // At time 0 the phase is 0, so only the phase offsets of the wobble remain.
    const platform::Size still(2.4 * 0.3 * std::sin(1.1),
                               2.4 * (0.7 * std::sin(2.3) + 0.3 * std::sin(0.4)));
    // The pull is 0 here, so the angle of 0.7 has no effect and only the wobble is left.
    EXPECT_TRUE(near(ArmCharge::offset({1, 0, 0}, 0.7), still));
    // A pull of 100 points down the spoke straight down adds the reach along +y.
    EXPECT_TRUE(near(ArmCharge::offset({1, 0, 100}, std::numbers::pi / 2),
                     platform::Size(still.width, still.height + 25.395306180836137), 1e-9));
}

}  // namespace
}  // namespace kestramond
