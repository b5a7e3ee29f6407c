// The last five ring opens, and how old each one reads.

#include <gtest/gtest.h>

#include "Kestramond/diagnostics/OpenHistory.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond {
namespace {

class OpenHistoryTest : public platform::testing::PlatformFixture {};

// Seconds are cut, so 59.9 reads 59s. Minutes and hours are rounded: 89 s is 1.48 minutes and
// reads 1m, 90 s reads 2m, and 3599 s reads 60m because hours start at 3600. A stamp in the future
// keeps its minus sign.
TEST_F(OpenHistoryTest, AgesReadInSecondsMinutesAndHours) {
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {{0, "0s ago"},       {59.9, "59s ago"},   {60, "1m ago"},   {89, "1m ago"},
                 {90, "2m ago"},      {3599, "60m ago"},   {3600, "1h ago"}, {5399, "1h ago"},
                 {5400, "2h ago"},    {-3, "-3s ago"}};
    const platform::Date now = clock().now();
    for (const Case& c : cases)
        EXPECT_EQ(OpenHistory::coarseAge(platform::Date{now.secondsSince1970 - c.seconds}, now), c.text)
            << c.seconds;
}

TEST_F(OpenHistoryTest, KeepsTheLastFiveOpens) {
    // Opens fall at seconds 0 to 6 and are read at 7, so the kept ones are 2 to 6.
    for (int i = 0; i < 7; ++i) {
        OpenHistory::note();
        advance(1);
    }
    ASSERT_EQ(OpenHistory::stamps.size(), 5u);
    EXPECT_EQ(OpenHistory::coarseAge(OpenHistory::stamps.front(), clock().now()), "5s ago");
    EXPECT_EQ(OpenHistory::coarseAge(OpenHistory::stamps.back(), clock().now()), "1s ago");
}

}  // namespace
}  // namespace kestramond
