// The landing queries over the contacts' landing stamps, and the two per-frame feeds.
#include <gtest/gtest.h>

#include "TrackpadFixture.h"

namespace kestramond {
namespace {

using platform::Point;
using Contacts = std::vector<TouchMonitor::Contact>;

class LandingTest : public testing::TrackpadFixture {
protected:
    // Contacts 1, 2, … landed `ages` seconds ago; the first `down` of them touch now.
    void landed(const std::vector<double>& ages, int down) {
        std::lock_guard guard(TouchMonitor::lock);
        TouchMonitor::landingStamp.clear();
        TouchMonitor::touchingIDs.clear();
        const double now = clock().uptime();
        for (std::size_t i = 0; i < ages.size(); ++i) {
            const int id = static_cast<int>(i) + 1;
            TouchMonitor::landingStamp.set(id, now - ages[i]);
            if (id <= down) TouchMonitor::touchingIDs.insert(id);
        }
    }
    std::vector<double> speeds() {
        settle();
        std::vector<double> out;
        for (const auto& s : FlickScope::shared().fingerSamples) out.push_back(s.speed);
        return out;
    }
};

// This test verifies the three queries on tables of landing ages: the cluster window of 0.35 s
// (inclusive) over stamps younger than 1 s, among the contacts down or all; the fresh set of 4
// (2 with finger taps wanted) within 0.35 s; the tightest run of n landings.
TEST_F(LandingTest, Queries) {
    struct Case {
        const char* name;
        std::vector<double> ages;
        int down;
        bool wanted;
        int cluster;
        int clusterDown;
        bool fresh;
        double span2;
        double span4;
    } cases[] = {
        {"none", {}, 0, false, 0, 0, false, 0, 0},
        {"one", {0.1}, 1, true, 1, 1, false, 0, 0},
        {"0.35 apart cluster", {0.5, 0.15}, 2, true, 2, 2, false, 0.35, 0},
        {"1.0 old is gone, 0.35 old is fresh", {1.0, 0.35, 0.35}, 3, true, 2, 2, true, 0, 0},
        {"lifted contacts do not count among the down",
         {0.1, 0.1, 0.1},
         1,
         false,
         3,
         1,
         false,
         0,
         0},
        {"four within 0.35", {0.3, 0.2, 0.1, 0}, 4, false, 4, 4, true, 0.1, 0.3},
        {"three within 0.35 are not fresh", {0.3, 0.2, 0.1}, 3, false, 3, 3, false, 0.1, 0},
        {"three within 0.35 are fresh for finger taps",
         {0.3, 0.2, 0.1},
         3,
         true,
         3,
         3,
         true,
         0.1,
         0},
        {"the tightest run", {0.9, 0.5, 0.45, 0.1}, 4, false, 2, 2, false, 0.05, 0.8},
    };
    for (const auto& c : cases) {
        landed(c.ages, c.down);
        TouchMonitor::anyFingerTapWanted = c.wanted;
        EXPECT_EQ(TouchMonitor::landingCluster(false), c.cluster) << c.name;
        EXPECT_EQ(TouchMonitor::landingCluster(true), c.clusterDown) << c.name;
        std::lock_guard guard(TouchMonitor::lock);
        EXPECT_EQ(TouchMonitor::freshLandingSetLocked(), c.fresh) << c.name;
        EXPECT_NEAR(TouchMonitor::landingClusterSpanLocked(2), c.span2, 1e-9) << c.name;
        EXPECT_NEAR(TouchMonitor::landingClusterSpanLocked(4), c.span4, 1e-9) << c.name;
        EXPECT_EQ(TouchMonitor::landingClusterSpanLocked(1), 0) << c.name;
    }
}

// This test verifies the finger-speed feed: a sample per frame 1 ms to 0.25 s after the last
// (exclusive), the largest move of a contact seen in both; a frame outside that range still
// becomes the reference; an empty frame sends speed 0 and leaves no reference for the next.
TEST_F(LandingTest, FingerSpeedSamples) {
    auto feed = [](Contacts contacts) { TouchMonitor::feedFingerSpeed(contacts); };
    feed({{1, {0.5, 0.5}}, {2, {0.2, 0.2}}});
    advance(0.01);
    feed({{1, {0.51, 0.5}}, {2, {0.2, 0.2}}, {3, {0.9, 0.9}}});
    advance(0.3);
    feed({{1, {0.6, 0.5}}});
    advance(0.0005);
    feed({{1, {0.7, 0.5}}});
    advance(0.02);
    feed({{1, {0.71, 0.5}}});
    advance(0.02);
    feed({});
    advance(0.02);
    feed({{1, {0.71, 0.5}}});
    const auto got = speeds();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_NEAR(got[0], 1400, 1e-6);
    EXPECT_NEAR(got[1], 700, 1e-6);
    EXPECT_EQ(got[2], 0);
}

// This test verifies the lone finger's travel: it adds up while exactly one contact stays, stops
// when another joins, and starts again without a jump when it is alone again.
TEST_F(LandingTest, OneFingerTravel) {
    auto feed = [](Contacts contacts) { TouchMonitor::feedOneFinger(contacts); };
    auto sum = [] {
        std::lock_guard guard(TouchMonitor::lock);
        return TouchMonitor::oneFingerSum;
    };
    feed({{1, {0.5, 0.5}}});
    feed({{1, {0.51, 0.49}}});
    EXPECT_NEAR(sum().x, 14, 1e-9);
    EXPECT_NEAR(sum().y, -14, 1e-9);
    feed({{1, {0.52, 0.49}}, {2, {0.2, 0.2}}});
    feed({{1, {0.6, 0.49}}});
    feed({{1, {0.61, 0.49}}});
    EXPECT_NEAR(sum().x, 28, 1e-9);
    feed({{2, {0.62, 0.49}}});
    EXPECT_NEAR(sum().x, 28, 1e-9) << "another finger: a new start";
}

}  // namespace
}  // namespace kestramond
