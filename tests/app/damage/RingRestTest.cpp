// A still ring costs no frames: once it has settled its frame clock rests and no timer wakes the
// program at frame rate; the next change (a hover, the pointer moving over a pill) wakes it at
// once, and the rest shows in the frame record as neither a late frame nor a gap.

#include <gtest/gtest.h>

#include <algorithm>

#include "../menu/SessionFixture.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/log/FrameMeter.h"
#include "Kestramond/session/RingClock.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/view/ArrangeAimPass.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/runtime/DisplayLink.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/sim/SimInput.h"
#include "Platform/ui/ControlTypes.h"

namespace kestramond {
namespace {

class RingRest : public testing::SessionFixture {
protected:
    bool resting() { return ring().ringClock().isResting(); }
    // No timer of the main loop is due within two frames.
    bool noFrameRateTimer() {
        const auto next = platform::RunLoop::main().nextTimerUptime();
        return !next || *next - clock().uptime() > 2.0 / 120;
    }
};

// This test verifies the rest: an open ring that has settled ticks no more and leaves no timer
// due at frame rate; a hover wakes its clock in the same turn, and it rests again once the hover
// has played out.
TEST_F(RingRest, ASettledRingRestsAndAHoverWakesIt) {
    launchOnboarded();
    typeMainChord();
    ASSERT_TRUE(ring().isVisible());
    EXPECT_FALSE(resting()) << "the emergence ticks";
    frames(240);
    ASSERT_TRUE(resting());
    EXPECT_EQ(platform::DisplayLink::liveCount(), 0);
    EXPECT_TRUE(noFrameRateTimer());
    const double stamp = ring().ringClock().frameLink()->timestamp();
    frames(120);
    EXPECT_EQ(ring().ringClock().frameLink()->timestamp(), stamp) << "a resting clock ticks not";

    ring().model()->hoveredSlice = 1;
    runUntilIdle();
    EXPECT_FALSE(resting()) << "a hover wakes the clock";
    frames(1);
    EXPECT_GT(ring().ringClock().frameLink()->timestamp(), stamp);
    frames(240);
    EXPECT_TRUE(resting()) << "the hover played out";
    EXPECT_TRUE(ring().isVisible());
}

// This test verifies that the pointer moving onto another pill wakes the clock through the
// input path, and that the frame record counts no late frame across the rests.
TEST_F(RingRest, ThePointerWakesItAndTheRestIsNoLateFrame) {
    launchOnboarded();
    typeMainChord();
    ASSERT_TRUE(ring().isVisible());
    frames(240);
    ASSERT_TRUE(resting());
    frames(600);
    const auto pill = ring().ringGeometry().pillScreenPoint(2);
    ASSERT_TRUE(pill);
    input().moveTo(*pill);
    runUntilIdle();
    EXPECT_FALSE(resting()) << "the pointer wakes the clock";
    frames(240);
    EXPECT_TRUE(resting());
    EXPECT_EQ(ring().model()->hoveredSlice.peek(), 2);
    const FrameMeter::Session& session = FrameMeter::shared().sessions.back();
    ASSERT_TRUE(session.isOpen());
    const std::vector<double> gaps = session.gapsMs();
    ASSERT_FALSE(gaps.empty());
    EXPECT_LT(*std::max_element(gaps.begin(), gaps.end()), 20.0)
        << "the rests are no gaps in the record";
    EXPECT_EQ(HitchMetrics::droppedCount(session.stamps, session.targets), 0);
}

// This test verifies that arranging, and editing a pill over the arranged ring, cost no frames
// once nothing moves: the clock rests in arrange mode and under the pill editor, a pass the aims
// wait for wakes it, and it rests again once that has played out.
TEST_F(RingRest, ArrangingAndEditingOverTheRingRestWhileNothingMoves) {
    launchOnboarded();
    typeMainChord();
    ASSERT_TRUE(ring().isVisible());
    frames(240);
    ring().arrangeMode().enterArrangeMode("test");
    ASSERT_TRUE(ring().model()->editArrangeMode.peek());
    frames(600);
    EXPECT_TRUE(resting()) << "an arranged ring that stands still";
    EXPECT_TRUE(noFrameRateTimer());

    const platform::Uuid id = ring().model()->slices.peek().at(0).id;
    ring().editMode().presentPillEditor(id, std::nullopt);
    runUntilIdle();
    frames(600);
    EXPECT_TRUE(resting()) << "the pill editor open over the arranged ring";
    EXPECT_TRUE(noFrameRateTimer());
    const double stamp = ring().ringClock().frameLink()->timestamp();
    frames(120);
    EXPECT_EQ(ring().ringClock().frameLink()->timestamp(), stamp);

    ArrangeAimPass::dirty = true;
    runUntilIdle();
    EXPECT_FALSE(resting()) << "a pass the aims wait for wakes the clock";
    frames(1);
    EXPECT_GT(ring().ringClock().frameLink()->timestamp(), stamp);
    EXPECT_FALSE(ArrangeAimPass::dirty);
    frames(240);
    EXPECT_TRUE(resting());
    EXPECT_TRUE(ring().isVisible());
}

}  // namespace
}  // namespace kestramond
