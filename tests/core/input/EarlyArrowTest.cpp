/*
 * Checks the rules that hide, extend and reveal an early arrow, called as plain functions with no
 * state between them.
 */
#include "KestramondCore/input/EarlyArrow.h"

#include <gtest/gtest.h>

namespace kestramond {
namespace {

TEST(EarlyArrow, HideExtendAndReveal) {
    using V = EarlyArrow::Verdict;
    EXPECT_EQ(EarlyArrow::onArrow(false, 0.98), V::none);
    EXPECT_EQ(EarlyArrow::onArrow(false, 0.97), V::hide);
    EXPECT_EQ(EarlyArrow::onArrow(true, 1), V::extend);
    EXPECT_EQ(EarlyArrow::onArrow(true, 0), V::extend);

    // What counts is the first time minus the second: 0.3 and 0.5 reveal, 0.25 does not, and
    // neither does a negative difference.
    EXPECT_TRUE(EarlyArrow::revealsBefore(0.3, 0));
    EXPECT_TRUE(EarlyArrow::revealsBefore(2.5, 2));
    EXPECT_FALSE(EarlyArrow::revealsBefore(2.25, 2));
    EXPECT_FALSE(EarlyArrow::revealsBefore(1.5, 2)) << "an event after now";

    EXPECT_FALSE(EarlyArrow::hidesAfterAim(true));
    EXPECT_TRUE(EarlyArrow::hidesAfterAim(false));
    EXPECT_EQ(EarlyArrow::revealOutcome(true), QuickSwipeEdge::Outcome::opened);
    EXPECT_EQ(EarlyArrow::revealOutcome(false), QuickSwipeEdge::Outcome::nothing);
    EXPECT_FALSE(EarlyArrow::pointerMayMove(true));
}

}  // namespace
}  // namespace kestramond
