/*
 * Checks two sets of rules for quick swipes: how far a point must be shifted to keep its room from
 * the screen edges, and whether an action is held back or run when the key is released.
 */
#include <gtest/gtest.h>

#include "KestramondCore/input/QuickSwipeEdge.h"
#include "KestramondCore/input/QuickSwipeHold.h"

namespace kestramond {
namespace {

// The result is the shift to add, not the new point: at x = 5 with a room of 30 it is 25. A width
// of 40 cannot give 30 on both sides, so the point goes to the middle, 120, a shift of 115 from 5.
// Bounds may start below zero: -1990 moves by 20 to -1970.
TEST(QuickSwipeEdge, PullInside) {
    struct Case {
        const char* name;
        platform::Point point;
        platform::Rect bounds;
        platform::Point expected;
    };
    // The room is 30.
    const Case cases[] = {
        {"near the left edge", {5, 500}, {0, 0, 1000, 800}, {25, 0}},
        {"near the top right", {990, 790}, {0, 0, 1000, 800}, {-20, -20}},
        {"well inside", {500, 400}, {0, 0, 1000, 800}, {0, 0}},
        {"exactly the room away", {30, 770}, {0, 0, 1000, 800}, {0, 0}},
        {"narrower than twice the room goes to the middle", {5, 500}, {100, 0, 40, 800}, {115, 0}},
        {"offset bounds", {-1990, 50}, {-2000, 0, 1000, 800}, {20, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuickSwipeEdge::pullInside(c.point, 30, c.bounds), c.expected) << c.name;

    EXPECT_EQ(QuickSwipeEdge::toastRoom(40), 30);
    EXPECT_TRUE(QuickSwipeEdge::settleGlidesToHub(QuickSwipeEdge::Outcome::nothing));
    EXPECT_FALSE(QuickSwipeEdge::settleGlidesToHub(QuickSwipeEdge::Outcome::opened));
    EXPECT_FALSE(QuickSwipeEdge::settleGlidesToHub(QuickSwipeEdge::Outcome::fired));
    EXPECT_TRUE(QuickSwipeEdge::hangs(true, true, true));
    EXPECT_FALSE(QuickSwipeEdge::hangs(true, true, false));
}

TEST(QuickSwipeHold, HoldAndRelease) {
    using R = QuickSwipeHold::AtRelease;
    // Each refusal below changes one flag of this accepted call.
    EXPECT_TRUE(QuickSwipeHold::holds(true, true, false));
    EXPECT_FALSE(QuickSwipeHold::holds(true, true, true)) << "the pill opens a surface";
    EXPECT_FALSE(QuickSwipeHold::holds(true, false, false)) << "the key came up";
    EXPECT_FALSE(QuickSwipeHold::holds(false, true, false)) << "switched off";

    // A count of 0 runs at once even with the flag set; the countdown needs both a count and the
    // flag.
    EXPECT_EQ(QuickSwipeHold::atRelease(0, true), R::run);
    EXPECT_EQ(QuickSwipeHold::atRelease(3, false), R::run);
    EXPECT_EQ(QuickSwipeHold::atRelease(3, true), R::countdown);
}

}  // namespace
}  // namespace kestramond
