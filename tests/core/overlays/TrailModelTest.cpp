#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "KestramondCore/overlays/TrailBuffer.h"
#include "KestramondCore/overlays/TrailGate.h"
#include "KestramondCore/overlays/TrailGeometry.h"

namespace kestramond {
namespace {

using platform::Point;
using Author = TrailSample::Author;

// This test verifies the feed's rules: more than 2 pt from the last sample, time never going
// back, and the cap of 2000 evicting the oldest.
TEST(TrailBuffer, FeedKeepsDistanceTimeAndCap) {
    TrailBuffer b;
    EXPECT_TRUE(b.feed({0, 0}, 10, Author::hand));
    EXPECT_FALSE(b.feed({0, 0}, 11, Author::hand)) << "the same point";
    EXPECT_FALSE(b.feed({2, 0}, 11, Author::hand)) << "exactly 2 pt";
    EXPECT_TRUE(b.feed({2.01, 0}, 9, Author::glide)) << "2.01 pt";
    EXPECT_DOUBLE_EQ(b.points.back().t, 10) << "an earlier time takes the last sample's";

    TrailBuffer full;
    for (int i = 0; i <= 2000; ++i) full.feed({i * 3.0, 0}, i, Author::hand);
    ASSERT_EQ(full.points.size(), 2000u);
    EXPECT_DOUBLE_EQ(full.points.front().point.x, 3) << "the first sample was evicted";
}

// This test verifies pruning: one expired sample stays before the alive ones, an age equal to
// the lifetime is expired, all expired empties the buffer.
TEST(TrailBuffer, PruneKeepsOneExpiredSample) {
    struct Case {
        const char* name;
        int count;
        double now;
        std::size_t left;
        bool changed;
    };
    // Samples at t = 0, 1, 2, ... with a lifetime of 3.
    const Case cases[] = {
        {"first alive at 6", 10, 8, 5, true},
        {"first alive at 1", 4, 3.5, 4, false},
        {"all expired", 4, 10, 0, true},
        {"empty", 0, 10, 0, false},
        {"age equal to the lifetime", 3, 4, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrailBuffer b;
        for (int i = 0; i < c.count; ++i) b.feed({i * 10.0, 0}, i, Author::hand);
        EXPECT_EQ(b.prune(3, c.now), c.changed);
        EXPECT_EQ(b.points.size(), c.left);
    }
    // The first alive sample at index 5 (t = 5, now = 7.5): index 4 stays in front.
    TrailBuffer b;
    for (int i = 0; i < 8; ++i) b.feed({i * 10.0, 0}, i, Author::hand);
    b.prune(3, 7.5);
    ASSERT_EQ(b.points.size(), 4u);
    EXPECT_DOUBLE_EQ(b.points.front().t, 4);
}

TEST(TrailBuffer, ClearHandKeepsGlidesInOrder) {
    TrailBuffer b;
    b.feed({0, 0}, 0, Author::hand);
    b.feed({10, 0}, 1, Author::glide);
    b.feed({20, 0}, 2, Author::hand);
    b.feed({30, 0}, 3, Author::glide);
    b.clearHand();
    ASSERT_EQ(b.points.size(), 2u);
    EXPECT_DOUBLE_EQ(b.points[0].point.x, 10);
    EXPECT_DOUBLE_EQ(b.points[1].point.x, 30);
}

// This test verifies the gate's order: feature, glide, window, editing.
TEST(TrailGate, VerdictsInOrder) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        TrailGate::Context context;
        const char* verdict;
    };
    const Case cases[] = {
        {{false, false, true, inf, 0.55, true, false}, "deny:featureOff"},
        {{true, false, true, inf, 0.55, true, true}, "deny:gliding"},
        {{true, false, false, 1, 0.55, false, true}, "deny:outsideWindow"},
        {{true, false, true, inf, 0.55, false, true}, "deny:editing"},
        {{true, false, false, 0.55, 0.55, false, false}, "deny:outsideWindow"},
        {{true, false, false, 0.54, 0.55, false, false}, "allow"},
        {{true, true, false, inf, 0.55, false, false}, "allow"},
    };
    for (const Case& c : cases) EXPECT_EQ(TrailGate::handFeed(c.context).text(), c.verdict);
    EXPECT_FALSE(TrailGate::sessionDraws(true, false));
    EXPECT_TRUE(TrailGate::sessionDraws(true, true));
    EXPECT_TRUE(TrailGate::sessionDraws(false, false));
    EXPECT_TRUE(TrailGate::draws(Author::glide, false, true));
    EXPECT_FALSE(TrailGate::draws(Author::hand, false, true));
}

TEST(TrailGeometry, ScalesAndWidths) {
    EXPECT_DOUBLE_EQ(TrailGeometry::bodyScale(45, 0, 0.55), 0.6);
    EXPECT_DOUBLE_EQ(TrailGeometry::bodyScale(45, 0.55, 0.55), 0.5);
    EXPECT_DOUBLE_EQ(TrailGeometry::bodyScale(45, 1, 0.55), 0.5);
    EXPECT_DOUBLE_EQ(TrailGeometry::bodyScale(45, 0, 0), 0.5) << "no lifetime: no freshness";
    EXPECT_DOUBLE_EQ(TrailGeometry::bodyScale(200, 0, 0.55), 1);
    EXPECT_DOUBLE_EQ(TrailGeometry::width(10, 0, 1), 6) << "the tail is 60 % of the head";
    EXPECT_DOUBLE_EQ(TrailGeometry::width(10, 1, 0.5), 5);
}

TEST(TrailGeometry, ResampleSplitsWholeSteps) {
    const Point seven[] = {{0, 0}, {7, 0}};
    const auto r = TrailGeometry::resample(seven, 3);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_DOUBLE_EQ(r[1].x, 3.5);
    EXPECT_DOUBLE_EQ(r[2].x, 7);
    const Point two[] = {{0, 0}, {2, 0}, {2, 0.0001}};
    EXPECT_EQ(TrailGeometry::resample(two, 3).size(), 2u) << "short: whole; tiny: skipped";
    EXPECT_EQ(TrailGeometry::resample(seven, 0).size(), 2u);
}

// This test verifies the arc smoothing's reach (radius 24 at step 3: 8, σ 4) on a corner: the
// ends stay, an interior point is the Gaussian mean of its shrinking window.
TEST(TrailGeometry, SmoothAlongArcKeepsEndsAndUsesTheReach) {
    const Point corner[] = {{0, 0}, {60, 0}, {60, 60}};
    const auto base = TrailGeometry::resample(corner, 3);
    const auto s = TrailGeometry::smoothAlongArc(corner, 3, 24);
    ASSERT_EQ(s.size(), base.size());
    EXPECT_EQ(s.front(), base.front());
    EXPECT_EQ(s.back(), base.back());
    // The corner point (index 20) sees 8 on each side with σ = 4.
    double sx = 0, sy = 0, sw = 0;
    for (int o = -8; o <= 8; ++o) {
        const double w = std::exp(-(o * o) / 32.0);
        sx += base[static_cast<std::size_t>(20 + o)].x * w;
        sy += base[static_cast<std::size_t>(20 + o)].y * w;
        sw += w;
    }
    EXPECT_NEAR(s[20].x, sx / sw, 1e-9);
    EXPECT_NEAR(s[20].y, sy / sw, 1e-9);
    // Index 1 sees only its neighbours.
    const double w1 = std::exp(-1 / 32.0);
    EXPECT_NEAR(s[1].x, (base[0].x * w1 + base[1].x + base[2].x * w1) / (1 + 2 * w1), 1e-9);
}

TEST(TrailGeometry, DrawnPathEndsOnTheExpiredSegment) {
    const TrailSample two[] = {{{0, 0}, 0, Author::hand}, {{10, 0}, 1, Author::hand}};
    auto p = TrailGeometry::drawnPath(two, 1, 1.5);  // cut at 0.5
    ASSERT_EQ(p.size(), 2u);
    EXPECT_DOUBLE_EQ(p[0].x, 5);
    EXPECT_DOUBLE_EQ(p[1].x, 10);
    const TrailSample same[] = {{{0, 0}, 1, Author::hand}, {{10, 0}, 1, Author::hand}};
    EXPECT_EQ(TrailGeometry::tailPoint(same[0], same[1], 0.5, 1.6), (Point{10, 0}));
    EXPECT_TRUE(TrailGeometry::drawnPath(two, 1, 5).empty());
}

}  // namespace
}  // namespace kestramond
