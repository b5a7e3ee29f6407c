// The open ring's input end to end: a pointer move, a left press and a firm press on the ring
// panel reach the hover door, the click dispatch and the pressure handler through the session's
// monitors and callbacks.

#include <gtest/gtest.h>

#include "Kestramond/hand/RingHand.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/session/RingGeometry.h"
#include "Platform/sim/SimInput.h"
#include "SessionFixture.h"

namespace kestramond {
namespace {

class RingInputSession : public testing::SessionFixture {};

// This test verifies that a move over the open ring passes the hover door, that a pressure step
// on the panel reaches the firm-press handler, and that a press on a pill after the opening
// gesture is dispatched as a click on that pill.
TEST_F(RingInputSession, MovesPressesAndPressureReachTheRing) {
    launch();
    openMain();
    frames(40);
    const std::optional<platform::Point> pill = ring().ringGeometry().pillScreenPoint(0);
    ASSERT_TRUE(pill);
    const int hovers = ring().ringHand().hoverCallsForTesting();
    input().moveTo(*pill);
    settle();
    EXPECT_GT(ring().ringHand().hoverCallsForTesting(), hovers);
    EXPECT_EQ(ring().ringHand().hoverEntry().probeLastHover, *pill);
    StandInCalls::clear();
    const std::size_t mark = lineCount();
    // The pressure first: the click fires the pill and closes the ring.
    input().pressure(1);
    settle();
    EXPECT_EQ(linesWith("[PRESS] stage", mark), std::vector<std::string>{"[PRESS] stage 0 → 1"});
    input().mouseDown();
    input().mouseUp();
    settle();
    const auto clicks = linesWith("[CLICK]", mark);
    ASSERT_FALSE(clicks.empty());
    EXPECT_TRUE(clicks.back().starts_with("[CLICK] PILL 0 ") ||
                clicks.back().starts_with("[CLICK] WEDGE pill 0 "))
        << clicks.back();
}

}  // namespace
}  // namespace kestramond
