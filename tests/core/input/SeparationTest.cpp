/*
 * Checks how long after an act further movement still counts as its momentum. Each act has its own
 * grace, and a crossing commit gets a longer one while the hand is unsettled.
 */
#include "KestramondCore/input/Separation.h"

#include <gtest/gtest.h>

namespace kestramond {
namespace {

TEST(Separation, Momentum) {
    using A = Separation::Act;
    struct Case {
        const char* name;
        A act;
        double since;
        bool settled, expected;
    };
    // Bounds are inclusive: 0.6 is still momentum for a parked fire, 0.61 is not. At 0.5 the
    // settled flag alone decides a crossing commit, and 0.8125 is past its unsettled bound of 0.8.
    // A negative time lies before the act and never counts here.
    const Case cases[] = {
        {"crossing commit, unsettled hand", A::crossingCommit, 0.5, false, true},
        {"crossing commit, settled hand", A::crossingCommit, 0.5, true, false},
        {"crossing commit, unsettled bound", A::crossingCommit, 0.8, false, true},
        {"crossing commit, past it", A::crossingCommit, 0.8125, false, false},
        {"parked fire at its grace", A::parkedFire, 0.6, true, true},
        {"parked fire past it", A::parkedFire, 0.61, true, false},
        {"arm pill at once", A::armPill, 0, false, true},
        {"crossing pass at its grace", A::crossingPass, 0.25, true, true},
        {"close by retreat past its grace", A::closeByRetreat, 0.3125, false, false},
        {"before the act", A::armPill, -0.25, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Separation::isMomentum(c.act, c.since, c.settled), c.expected) << c.name;

    EXPECT_EQ(Separation::grace(A::openAnother), 0.3);
    EXPECT_EQ(Separation::grace(A::retractClose), 0.25);
    EXPECT_EQ(Separation::unsettledGrace(A::crossingCommit), 0.8);
    // Zero here means that a parked fire has no longer allowance for an unsettled hand.
    EXPECT_EQ(Separation::unsettledGrace(A::parkedFire), 0);
}

}  // namespace
}  // namespace kestramond
