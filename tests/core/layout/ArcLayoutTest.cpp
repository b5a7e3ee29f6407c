/*
 * Checks how items are set along an arc and how many of them fit into a given span. Both functions
 * turn lengths into radians by dividing by the radius, so a radius of zero or less has to be
 * caught first. A last test covers the threshold at which a ring counts as open.
 */
#include "KestramondCore/layout/ArcLayout.h"

#include <gtest/gtest.h>

#include <string>

namespace kestramond {
namespace {

TEST(ArcLayout, AnglesCentreTheRunOnZero) {
    struct Case {
        std::string name;
        std::vector<double> advances;
        double tracking, radius;
        std::vector<double> expected;
    };
    // Each angle is the item's centre, measured from the middle of the run and divided by the
    // radius. With tracking 2 the run is 22 long with centres at 5 and 17, so (5 − 11) / 10 =
    // -0.6. Tracking lies between items only, which is why the single item stays at 0.
    const Case cases[] = {
        {"two items", {10, 10}, 0, 10, {-0.5, 0.5}},
        {"two items with tracking", {10, 10}, 2, 10, {-0.6, 0.6}},
        {"a single item", {7}, 3, 10, {0}},
        {"uneven items", {10, 20, 10}, 0, 20, {-0.75, 0, 0.75}},
        {"no radius", {10, 10}, 0, 0, {}},
        {"negative radius", {10, 10}, 0, -5, {}},
        {"nothing to set", {}, 0, 10, {}},
    };
    for (const auto& c : cases) {
        const auto got = ArcLayout::angles(c.advances, c.tracking, c.radius);
        // Stops the test on a size mismatch, since the loop below indexes both vectors.
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.expected[i], 1e-12) << c.name;
    }
}

TEST(ArcLayout, FittingCountsLeadingItemsWithinTheSpan) {
    struct Case {
        std::string name;
        std::vector<double> advances;
        double tracking, radius, maxSpan;
        int expected;
    };
    // The span limit is inclusive: three items take 30 / 10 = 3 and fit. With tracking 5, two
    // items take (10 + 5 + 10) / 10 = 2.5, so no tracking is counted after the last one.
    const Case cases[] = {
        {"two fit", {10, 10, 10}, 0, 10, 2, 2},
        {"all fit exactly", {10, 10, 10}, 0, 10, 3, 3},
        {"not even the first", {10, 10, 10}, 0, 10, 0.5, 0},
        {"tracking counts", {10, 10, 10}, 5, 10, 2.5, 2},
        {"no radius", {10, 10, 10}, 0, 0, 100, 0},
        {"nothing", {}, 0, 10, 100, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ArcLayout::fitting(c.advances, c.tracking, c.radius, c.maxSpan), c.expected)
            << c.name;
}

TEST(RingOpen, FireBeforeTheOpeningFinishesIsSolo) {
    EXPECT_TRUE(RingOpen::fireIsSolo(0.979));
    EXPECT_FALSE(RingOpen::fireIsSolo(0.98));
    EXPECT_FALSE(RingOpen::fireIsSolo(1));
}

}  // namespace
}  // namespace kestramond
