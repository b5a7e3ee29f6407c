/*
 * Checks the watch that reports when a kind's recent median has drifted far above its fixed
 * baseline. Each kind keeps its own window of ten values and its own armed state, and a report
 * returns the median as a multiple of the baseline.
 */
#include <gtest/gtest.h>

#include "KestramondCore/diagnostics/PerfDrift.h"

namespace kestramond {
namespace {

TEST(PerfDriftTest, MedianAveragesAnEvenCount) {
    EXPECT_EQ(PerfDrift::median({}), 0);
    EXPECT_EQ(PerfDrift::median({3, 1, 2}), 2);
    EXPECT_EQ(PerfDrift::median({4, 1, 3, 2}), 2.5);
    EXPECT_EQ(PerfDrift::kindFromString("arrange"), PerfDrift::Kind::arrange);
    EXPECT_EQ(PerfDrift::kindFromString("Ring"), std::nullopt);
}

TEST(PerfDriftTest, ADriftIsReportedOnceAndReArmsBelowOneAndAHalfBaselines) {
    PerfDrift::Watch w;
    const double high = 2 * PerfDrift::baseline(PerfDrift::Kind::ring);  // 36
    // Four values are too few for a verdict, however high they are.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(w.add(PerfDrift::Kind::ring, 1000), std::nullopt) << i;
    EXPECT_EQ(w.median(PerfDrift::Kind::arrange), std::nullopt);
    const std::optional<double> fifth = w.add(PerfDrift::Kind::ring, high);
    ASSERT_TRUE(fifth);
    // The result comes from the median, not from the newest value: four 1000s and one 36 have the
    // median 1000.
    EXPECT_DOUBLE_EQ(*fifth, 1000 / 18.0);
    EXPECT_EQ(w.add(PerfDrift::Kind::ring, 1000), std::nullopt);  // already drifting
    // Low values bring the median under 27 ms/s (1.5 × 18): re-armed, then a new drift reports.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(w.add(PerfDrift::Kind::ring, 20), std::nullopt);
    EXPECT_EQ(w.median(PerfDrift::Kind::ring), 20);
    std::optional<double> again;
    // Five 40s among the ten values give a median of 30, too low to report; the sixth makes it 40.
    for (int i = 0; i < 6 && !again; ++i) again = w.add(PerfDrift::Kind::ring, 40);
    ASSERT_TRUE(again);
    EXPECT_NEAR(*again, 40 / 18.0, 1e-9);
    // The other kind has its own baseline and window.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(w.add(PerfDrift::Kind::arrange, 60), std::nullopt);
}

TEST(PerfDriftTest, TheEleventhValuePushesOutTheFirst) {
    PerfDrift::Watch w;
    for (int i = 1; i <= 11; ++i) w.add(PerfDrift::Kind::arrange, i);
    EXPECT_EQ(w.recent[PerfDrift::Kind::arrange], (std::vector<double>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(w.median(PerfDrift::Kind::arrange), 6.5);
}

}  // namespace
}  // namespace kestramond
