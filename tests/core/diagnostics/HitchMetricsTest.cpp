/*
 * Checks the figures drawn from two parallel lists, when each frame arrived and when it was due. A
 * frame's lateness is its stamp measured against the target of the frame before it, and the ratio,
 * drops, histogram and causes all build on that. Attribution then charges late frames to the
 * labelled mark whose window they fall in, and the summary ranks those labels. Times are in
 * seconds, while lateness totals and ratios are in milliseconds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "KestramondCore/diagnostics/HitchMetrics.h"

namespace kestramond {
namespace {

// One frame period in seconds, about 8.33 ms.
constexpr double P = 1.0 / 120;

// A 120 Hz series whose frame i is due one period after its stamp.
struct Series {
    std::vector<double> stamps;
    std::vector<double> targets;
    // The next frame arrives `lateBy` seconds after this frame's target.
    void frame(double lateBy = 0) {
        // The first frame has no target before it, so it lands at 0 and its lateBy is ignored.
        const double t = stamps.empty() ? 0 : targets.back() + lateBy;
        stamps.push_back(t);
        targets.push_back(t + P);
    }
};

TEST(HitchMetricsTest, OnTimeFramesHaveNoLatenessRatioOrDrops) {
    const std::vector<double> stamps{0, P, 2 * P};
    const std::vector<double> targets{P, 2 * P, 3 * P};
    // Three frames give two values, since the first frame has no earlier target to be late
    // against.
    EXPECT_EQ(HitchMetrics::lateness(stamps, targets), (std::vector<double>{0, 0}));
    EXPECT_EQ(HitchMetrics::ratio(stamps, targets), 0);
    EXPECT_EQ(HitchMetrics::droppedCount(stamps, targets), 0);
    EXPECT_EQ(HitchMetrics::latenessHistogram(stamps, targets), HitchMetrics::Histogram{});
}

TEST(HitchMetricsTest, DropsCountWholePeriodsOfLateness) {
    struct Case {
        double period;
        double late;
        int dropped;
    } cases[] = {
        {P, 2.5 * P, 2}, {P, 1.0 * P, 1}, {P, 0.99 * P, 0}, {0, 1, 0}, {-P, 1, 0},
    };
    // The period is the first frame's target minus its stamp, and the second stamp is that target
    // plus the lateness. Lateness is rounded down to whole periods, so 2.5 gives 2 and 0.99 gives
    // 0. A period of zero or less counts no drops, as there is nothing valid to divide by.
    for (const Case& c : cases) {
        const std::vector<double> stamps{0, c.period + c.late};
        const std::vector<double> targets{c.period, c.period + c.late + P};
        EXPECT_EQ(HitchMetrics::droppedCount(stamps, targets), c.dropped)
            << "period " << c.period << " late " << c.late;
    }
}

TEST(HitchMetricsTest, RatioIsLatenessPerSecondAndZeroWithoutASpan) {
    Series s;
    s.frame();
    s.frame(0.010);  // 10 ms late
    s.frame();
    // The span runs from first to last stamp: two periods plus 10 ms, about 26.7 ms, so the ratio
    // is about 375 ms per second.
    const double span = s.stamps.back() - s.stamps.front();
    EXPECT_NEAR(HitchMetrics::ratio(s.stamps, s.targets), 10 / span, 1e-6);
    // One frame, or two with the same stamp, has no span, and the result is 0 where a plain
    // division would fail.
    EXPECT_EQ(HitchMetrics::ratio(std::vector<double>{1.0}, std::vector<double>{1.0 + P}), 0);
    EXPECT_EQ(HitchMetrics::ratio({1.0, 1.0}, {2.0, 2.0}), 0);
    EXPECT_EQ(HitchMetrics::ratio({0, 1, 2}, {1, 2}), 0);  // lists of unequal length
    // The gap form: 2 gaps of 20 ms over a budget of 8 ms in 40 ms.
    EXPECT_DOUBLE_EQ(HitchMetrics::hitchMs({20, 20}, 8), 24);
    // 24 ms of excess over 40 ms of gaps is 24 / 0.04 = 600 ms per second.
    EXPECT_DOUBLE_EQ(HitchMetrics::ratio(std::vector<double>{20, 20}, 8), 600);
    EXPECT_EQ(HitchMetrics::ratio(std::vector<double>{}, 8), 0);
}

TEST(HitchMetricsTest, BandsIncludeTheirUpperBound) {
    using B = HitchMetrics::Band;
    // NaN compares false with every bound, so it must end up in the worst band and not pass as
    // good.
    struct Case {
        double ratio;
        B band;
    } cases[] = {{0, B::good},     {5, B::good},    {5.0001, B::notice},
                 {10, B::notice},  {10.5, B::poor}, {std::numeric_limits<double>::quiet_NaN(), B::poor}};
    for (const Case& c : cases) EXPECT_EQ(HitchMetrics::band(c.ratio), c.band) << c.ratio;
    EXPECT_TRUE(HitchMetrics::meetsStandard(5));
    EXPECT_FALSE(HitchMetrics::meetsStandard(5.01));
}

TEST(HitchMetricsTest, HistogramBoundsBelongToTheHigherBucket) {
    // Targets at 0, so each next stamp is the frame's lateness itself.
    const std::vector<double> stamps{0, 0.0005, 0.001, 0.0039, 0.004, 0.008, 0.016, 0};
    const std::vector<double> targets(stamps.size(), 0.0);
    // The latenesses are 0.5, 1, 3.9, 4, 8, 16 and 0 ms. The bounds are 1, 4, 8 and 16, and the
    // on-time frame is in no bucket. The mass is weighted by time and includes the 4 ms frame: 4 +
    // 8 + 16 = 28 out of 33.4.
    const HitchMetrics::Histogram h = HitchMetrics::latenessHistogram(stamps, targets);
    EXPECT_EQ(h.buckets, (std::array<int, 5>{1, 2, 1, 1, 1}));
    EXPECT_NEAR(h.massOverFourMs, 28.0 / 33.4, 1e-6);
}

TEST(HitchMetricsTest, DropCausesSplitByBusyTimeOverThePeriod) {
    Series s;
    s.frame();
    s.frame(2 * P);  // drops 2
    s.frame(P);      // drops 1
    s.frame();
    // The first slow frame's interval was all busy, the second's only half.
    const std::vector<double> busy{0, 3 * P, 3.5 * P, 3.5 * P};
    // The busy figures are running totals, so a frame's share is the difference of two neighbours.
    // 3 P covers a whole period and its 2 drops count as busy; 0.5 P does not, and its single drop
    // goes to the other side. A list that does not match the frames in length gives no causes at
    // all.
    EXPECT_EQ(HitchMetrics::dropCauses(s.stamps, s.targets, busy), (HitchMetrics::DropCauses{2, 1}));
    // Without busy figures (a tracer that never ran) every drop was held elsewhere.
    const std::vector<double> idle(4, 0.0);
    EXPECT_EQ(HitchMetrics::dropCauses(s.stamps, s.targets, idle), (HitchMetrics::DropCauses{0, 3}));
    EXPECT_EQ(HitchMetrics::dropCauses(s.stamps, s.targets, {0}), (HitchMetrics::DropCauses{}));
}

// Frames every 10 ms from 0 to 1 s, each 1 ms late.
Series steadilyLate() {
    Series s;
    for (int i = 0; i <= 100; ++i) {
        s.stamps.push_back(i * 0.01);
        s.targets.push_back((i + 1) * 0.01 - 0.001);
    }
    return s;
}

TEST(HitchMetricsTest, MarksOwnTheirWindowCutAtTheNextMark) {
    const Series s = steadilyLate();
    // A window lasts 0.35 s unless the next mark or the last stamp ends it sooner, and time
    // outside the windows goes to the dash label. In the first row b runs from 0.1 to 0.2, a from
    // 0.2 to 0.55, and 1 - 0.45 = 0.55 is left over. Marks may come unsorted. A mark that shares
    // its instant with a later one gets no window and no entry.
    struct Case {
        const char* name;
        std::vector<HitchMetrics::Mark> marks;
        std::map<std::string, double> spans;
    } cases[] = {
        {"two marks 0.1 s apart", {{0.2, "a"}, {0.1, "b"}}, {{"b", 0.1}, {"a", 0.35}, {"\u2014", 0.55}}},
        {"the last stamp cuts the window", {{0.8, "a"}}, {{"a", 0.2}, {"\u2014", 0.8}}},
        {"only the last of one instant", {{0.3, "a"}, {0.3, "b"}}, {{"b", 0.35}, {"\u2014", 0.65}}},
        {"repeated labels add up", {{0.0, "x"}, {0.5, "x"}}, {{"x", 0.7}, {"\u2014", 0.3}}},
        {"no marks", {}, {{"\u2014", 1.0}}},
    };
    for (const Case& c : cases) {
        const HitchMetrics::Attribution a = HitchMetrics::attribute(s.stamps, s.targets, c.marks);
        std::map<std::string, double> spans;
        int count = 0;
        for (const auto& [label, charge] : a) {
            spans[label] = charge.span;
            count += charge.count;
        }
        // The loop below looks up expected labels alone, so an unexpected extra label shows up
        // just in this size check.
        ASSERT_EQ(spans.size(), c.spans.size()) << c.name;
        for (const auto& [label, span] : c.spans) EXPECT_NEAR(spans[label], span, 1e-9) << c.name << " " << label;
        EXPECT_EQ(count, 100) << c.name;  // every frame after the first is charged once
    }
}

TEST(HitchMetricsTest, LateFramesAreChargedToTheWindowTheirStampFallsIn) {
    Series s;
    for (int i = 0; i < 120; ++i) s.frame(i == 60 ? 0.020 : 0);  // frame 61 arrives 20 ms late
    // The mark lies two frames before the late one. That frame arrives 2 P + 20 ms, about 37 ms,
    // after it, well within the window. "open" keeps an entry with a count of 0, because on-time
    // frames are not counted.
    const double fire = s.stamps[58];
    const HitchMetrics::Attribution a =
        HitchMetrics::attribute(s.stamps, s.targets, {{s.stamps[0], "open"}, {fire, "fire"}});
    ASSERT_TRUE(a.contains("fire"));
    EXPECT_EQ(a.at("fire").count, 1);
    EXPECT_NEAR(a.at("fire").ms, 20, 1e-6);
    EXPECT_EQ(a.at("open").count, 0);
    EXPECT_EQ(HitchMetrics::attributionSummary(a).rfind("fire ", 0), 0u);
    EXPECT_TRUE(HitchMetrics::attribute({0, 0}, {P, P}, {{0, "a"}}).empty());
}

TEST(HitchMetricsTest, SummaryRanksByRateOverAFlooredSpanAndKeepsFour) {
    // The rate divides by at least 0.05 s, so a tiny window cannot dominate without limit: 20 ms
    // over 0.01 s ranks as 400 and not 2000, though the real span is printed. Four labels are
    // kept, so "e" drops out behind "d".
    HitchMetrics::Attribution a;
    a["tiny"] = {20, 1, 0.01};
    a["b"] = {30, 3, 0.2};
    a["c"] = {10, 2, 0.35};
    a["d"] = {5, 1, 1.0};
    a["e"] = {1, 1, 1.0};
    a["quiet"] = {0, 0, 0.3};
    EXPECT_EQ(HitchMetrics::attributionSummary(a),
              "tiny 400ms/s (1 in 0.0s) \u00B7 b 150ms/s (3 in 0.2s) \u00B7 c 29ms/s (2 in 0.3s) "
              "\u00B7 d 5ms/s (1 in 1.0s)");
    EXPECT_EQ(HitchMetrics::attributionSummary({}), "");
}

}  // namespace
}  // namespace kestramond
