/*
 * Checks how the ring's frame rate is chosen and how a governor can overrule that choice. A Travel
 * value says what is moving, and a set flag asks for the fast pace unless the Governor is capped
 * after too many late frames. The governor keeps its state between calls, so each test feeds it
 * frames in rising time order and then reads capped() and hold(). The last test covers a separate
 * matter, the clamp on the time step.
 */
#include "KestramondCore/layout/FramePace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kestramond {
namespace {

using Pace = FramePace::Pace;
using Travel = FramePace::Travel;
using Governor = FramePace::Governor;

TEST(FramePace, AnythingTravellingMakesTheRingFast) {
    Travel onScreen;
    onScreen.onScreen = true;
    EXPECT_EQ(FramePace::pace(onScreen), Pace::fast);
    EXPECT_EQ(FramePace::pace(Travel{}), Pace::calm);
    EXPECT_EQ(FramePace::range(Pace::fast), (FramePace::Range{80, 120, 120}));
    EXPECT_EQ(FramePace::range(Pace::calm), (FramePace::Range{60, 60, 60}));

    Travel glide;
    glide.recenterGlide = true;
    glide.compass = true;
    // The names come back in a fixed order, not the order of setting: recenterGlide is set first
    // here but listed second.
    EXPECT_EQ(glide.names(), (std::vector<std::string>{"compass", "recenterGlide"}));
    EXPECT_FALSE(glide.writesRingEachFrame());
    // Flags are filled by position. A twelfth field in Travel would keep its default here and go
    // untested.
    Travel all{true, true, true, true, true, true, true, true, true, true, true};
    EXPECT_EQ(all.names(),
              (std::vector<std::string>{"emergence", "frameRun", "springs", "folderClose",
                                        "layerFlight", "compass", "tear", "windowCard",
                                        "recenterGlide", "arranging", "onScreen"}));
    Travel springs;
    springs.springs = true;
    EXPECT_TRUE(springs.writesRingEachFrame());
    EXPECT_TRUE(Travel{}.names().empty());

    EXPECT_EQ(FramePace::calmRuns(), (std::set<std::string>{"confirmHold", "folderDwell"}));
}

TEST(FramePace, CappedGovernorHoldsTheRingCalm) {
    Governor g;
    for (double t : {0.0, 0.1, 0.2}) g.frame(t, true);
    ASSERT_TRUE(g.capped());
    Travel all{true, true, true, true, true, true, true, true, true, true, true};
    EXPECT_EQ(FramePace::pace(all, g), Pace::calm);
    EXPECT_EQ(FramePace::pace(all, Governor{}), Pace::fast);
}

TEST(FramePace, ThreeLateFramesInsideTheWindowCap) {
    struct Case {
        std::string name;
        std::vector<double> lateAt;
        bool capped;
    };
    // The window is 0.25 s long and includes its edge, so a span of 0.25 still caps while 0.26
    // does not.
    const Case cases[] = {
        {"the oldest sits on the window's edge", {0.00, 0.10, 0.25}, true},
        {"the oldest has left the window", {0.00, 0.10, 0.26}, false},
        {"two are not enough", {0.00, 0.10}, false},
    };
    for (const auto& c : cases) {
        Governor g;
        for (double t : c.lateAt) g.frame(t, true);
        EXPECT_EQ(g.capped(), c.capped) << c.name;
        EXPECT_EQ(g.hold(), 1.0) << c.name;
    }
    // On-time frames between the late ones do not reset the window.
    Governor g;
    for (auto [t, late] : std::vector<std::pair<double, bool>>{
             {0, true}, {0.05, false}, {0.1, true}, {0.15, false}, {0.2, true}})
        g.frame(t, late);
    EXPECT_TRUE(g.capped());
}

TEST(FramePace, CapIgnoresLateFramesAndEndsAfterItsHold) {
    Governor g;
    for (double t : {10.0, 10.1, 10.2}) g.frame(t, true);
    ASSERT_TRUE(g.capped());
    // The cap began at 10.2 with a hold of 1 s, so it lasts until 11.2. Late frames in between
    // must not prolong it.
    for (double t : {10.3, 10.5, 10.9, 11.1}) {
        g.frame(t, true);
        EXPECT_TRUE(g.capped()) << t;
    }
    g.frame(11.2, true);  // a full hold after the cap began: lifts it, and records nothing
    EXPECT_FALSE(g.capped());
    // Had 11.2 been counted, these two would make three late frames within 0.1 s and cap again at
    // once.
    g.frame(11.25, true);
    g.frame(11.3, true);
    EXPECT_FALSE(g.capped()) << "the frame that lifted the cap was not counted";
}

TEST(FramePace, QuickRecapsDoubleTheHoldAndLateOnesReset) {
    Governor g;
    double t = 10;
    // Sends three late frames 0.1 s apart so that the cap begins exactly at the given time. The
    // governor must be uncapped before the first of them, since late frames during a cap are not
    // recorded.
    auto capAt = [&](double at) {
        g.frame(at - 0.2, true);
        g.frame(at - 0.1, true);
        g.frame(at, true);
        EXPECT_TRUE(g.capped()) << at;
    };
    capAt(t);
    EXPECT_EQ(g.hold(), 1);
    g.frame(t + 1, false);  // uncap at 11.0
    ASSERT_FALSE(g.capped());
    capAt(11.25);  // 0.25 s after the cap ended
    EXPECT_EQ(g.hold(), 2);
    // With the hold now 2 s, the cap from 11.25 ends at 13.25. The next one starts at 13.5, holds
    // 4 s and ends at 17.5.
    g.frame(13.25, false);
    ASSERT_FALSE(g.capped());
    capAt(13.5);
    EXPECT_EQ(g.hold(), 4);
    g.frame(17.5, false);
    capAt(17.75);
    EXPECT_EQ(g.hold(), 4) << "the hold never passes its maximum";
    g.frame(21.75, false);
    ASSERT_FALSE(g.capped());
    capAt(22.5);  // 0.75 s after: past probation
    EXPECT_EQ(g.hold(), 1);
}

TEST(FramePace, IsLateOnlyBeyondOneAndAHalfFrames) {
    // One and a half frames at 120 Hz are 1.5 / 120 = 0.0125 s, and the limit itself is not late.
    EXPECT_FALSE(Governor::isLate(0.0125, 1.0 / 120));
    EXPECT_TRUE(Governor::isLate(0.0126, 1.0 / 120));
    EXPECT_TRUE(Governor::isLate(0.026, 1.0 / 60));
}

TEST(FrameStep, StepIsClampedToTheStallLimitAndTheFirstFrame) {
    struct Case {
        std::string name;
        double gap;
        bool first;
        double expected;
    };
    // Bad gaps become 0 instead of being passed on: a negative step would run motion backwards,
    // and a NaN would spread into whatever it is added to.
    const Case cases[] = {
        {"a stall", 0.2, false, 0.05},
        {"a stall on the first frame", 0.2, true, 1.0 / 120},
        {"a normal frame", 0.008, false, 0.008},
        {"a gap backwards", -0.01, false, 0},
        {"a gap that is not a number", std::nan(""), false, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(FrameStep::dt(c.gap, c.first), c.expected) << c.name;
}

}  // namespace
}  // namespace kestramond
