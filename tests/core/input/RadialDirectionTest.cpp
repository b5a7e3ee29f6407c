/*
 * Checks how hand motion is turned into a direction and compared with a spoke of the ring.
 * Alignment is the cosine between motion and spoke, and two thresholds on it mean outward and
 * returning inward. The direction itself comes from timed samples, with a short reading preferred
 * over a longer one.
 */
#include "KestramondCore/input/RadialDirection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kestramond {
namespace {

using RD = RadialDirection;

TEST(RadialDirection, Alignment) {
    // No motion must give 0, which is neither outward nor inward, and not the NaN of a division by
    // zero length.
    EXPECT_EQ(RD::alignment(0, 0, 1), 0) << "no motion";
    EXPECT_DOUBLE_EQ(RD::alignment(3, 0, 0), 1);
    EXPECT_DOUBLE_EQ(RD::alignment(3, 0, M_PI), -1);
    // y grows with the spoke angle: a spoke at 90° points along +y.
    EXPECT_NEAR(RD::alignment(0, 5, M_PI / 2), 1, 1e-12);

    // Alignment of a unit motion at this angle with the spoke at 0°, so it equals the cosine of
    // the angle.
    auto off = [](double deg) {
        return RD::alignment(std::cos(deg * M_PI / 180), std::sin(deg * M_PI / 180), 0);
    };
    EXPECT_TRUE(RD::isOutward(off(45)));
    EXPECT_FALSE(RD::isOutward(off(55)));
    EXPECT_FALSE(RD::isOutward(RD::outwardOpens)) << "the bound itself is not outward";
    EXPECT_TRUE(RD::isReturningInward(off(100)));
    // Drifting slightly backwards is not yet a return: -0.1 is about 96°, while 100° gives about
    // -0.17 and counts.
    EXPECT_FALSE(RD::isReturningInward(-0.1));
    // The threshold and the angle are two constants for one limit and must be changed together.
    EXPECT_NEAR(RD::outwardOpens, std::cos(RD::outwardMaxAngleDeg * M_PI / 180), 1e-15);
}

// Samples from now minus window onwards are kept, the edge included, and the first kept is
// subtracted from the last. The distance must exceed 2 pt and the result has length 1. The times
// are sums of powers of two, so the edge comparison is exact.
TEST(RadialDirection, HandDirectionReadsTheWindowsEnds) {
    using S = RD::Sample;
    struct Case {
        const char* name;
        std::vector<S> samples;
        double now, window;
        std::optional<platform::Point> expected;
    };
    const Case cases[] = {
        // The first sample is too old; only the last two count.
        {"window keeps the last two",
         {{0, 0, 0.875}, {10, 0, 0.9375}, {10, 10, 1}},
         1,
         0.0625,
         platform::Point{0, 1}},
        {"only the ends count",
         {{0, 0, 1}, {50, 50, 1}, {0, 3, 1}},
         1,
         0.25,
         platform::Point{0, 1}},
        {"one sample", {{0, 0, 1}}, 1, 0.25, std::nullopt},
        {"exactly 2 pt", {{0, 0, 0.75}, {2, 0, 1}}, 1, 0.25, std::nullopt},
        {"2.01 pt", {{0, 0, 0.75}, {2.01, 0, 1}}, 1, 0.25, platform::Point{1, 0}},
        {"the window's edge is kept", {{0, 0, 0.75}, {-5, 0, 1}}, 1, 0.25, platform::Point{-1, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RD::handDirection(c.samples, c.now, c.window), c.expected) << c.name;
}

TEST(RadialDirection, FastReadingFallsBackToSlow) {
    using S = RD::Sample;
    const std::vector<S> fastMoved1{{0, 0, 0.9375}, {1, 0, 1}};
    const std::vector<S> fastMoved5{{0, 0, 0.9375}, {0, -5, 1}};
    const std::vector<S> slowMoved10{{0, 0, 0.75}, {-10, 0, 1}};
    // The fast samples moved only 1 pt, too little to read, so the slow ones decide. In the next
    // call 5 pt is enough and the slow reading is ignored.
    EXPECT_EQ(RD::handDirection(fastMoved1, slowMoved10, 1), (platform::Point{-1, 0}));
    EXPECT_EQ(RD::handDirection(fastMoved5, slowMoved10, 1), (platform::Point{0, -1}));
    EXPECT_EQ(RD::handDirection(fastMoved1, fastMoved1, 1), std::nullopt);
}

}  // namespace
}  // namespace kestramond
