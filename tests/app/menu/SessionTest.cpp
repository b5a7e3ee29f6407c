// The ring session end to end: a trigger typed on the simulated keyboard opens the ring in its
// panel under the pointer, the display link reveals it, a move is heard, a click elsewhere closes
// it and the panel parks; the next open is warm.

#include <memory>

#include <gtest/gtest.h>

#include "Kestramond/hand/RingHand.h"
#include "Kestramond/session/RingClock.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/appkit/EventMonitor.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/runtime/DisplayLink.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimInput.h"
#include "Platform/testing/Probe.h"
#include "SessionFixture.h"

namespace kestramond {
namespace {

using platform::sim::AppActivated;
using platform::sim::OwnAppActivated;
using platform::sim::PointerWarped;

class session : public testing::SessionFixture {};

// This test verifies the whole first session of a launched application, step by step.
TEST_F(session, TriggerOpensRevealsListensClosesAndParks) {
    warmFireSurfaces = true;  // a user's launch, the library column's pull included
    launch();
    ASSERT_TRUE(ring().panel());
    EXPECT_EQ(panel().alphaValue(), 0);
    EXPECT_EQ(panel().frame().minY(), 60000);
    // The ring's four, and the library column's pull, which watches scrolls from its prewarm on.
    EXPECT_EQ(platform::EventMonitor::count(), 5u);
    const auto warpsBefore = journal().effects<PointerWarped>().size();

    std::vector<platform::UserInfo> shown;
    platform::NotificationCenter::default_().addObserver(
        "KestramondMenuDidShow",
        [&](const platform::Notification& n) { shown.push_back(n.userInfo); });
    journal().clear();
    const platform::Point pointer = desktop().pointer();
    // The links other surfaces keep (the tether's, since its launch warm-up).
    const int linksBefore = platform::DisplayLink::liveCount();

    // (1) The main chord.
    const std::size_t mark = lineCount();
    typeMainChord();
    ASSERT_TRUE(ring().isVisible());
    auto show = linesWith("[LIFECYCLE] show (contextOnlyMode=false) gesture→shown=", mark);
    ASSERT_EQ(show.size(), 1u);
    EXPECT_TRUE(show[0].ends_with("ms")) << show[0];
    EXPECT_EQ(HotkeyManager::triggeredAt.load(), 0);
    auto move = linesWith("[PANELPOS] open move: was=(", mark);
    ASSERT_EQ(move.size(), 1u);
    EXPECT_NE(move[0].find(",60000) → "), std::string::npos) << move[0];
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ((shown[0]), (platform::UserInfo{{"lane", std::string("main")},
                                              {"source", std::string("hotkey")}}));
    const platform::Rect frame = panel().frame();
    EXPECT_DOUBLE_EQ(frame.midX(), pointer.x);
    EXPECT_DOUBLE_EQ(frame.midY(), pointer.y);
    EXPECT_EQ(panel().level(), 101);
    EXPECT_TRUE(panel().isKeyWindow());
    EXPECT_TRUE(panel().isVisible());
    EXPECT_TRUE(journal().effects<OwnAppActivated>().empty());
    EXPECT_TRUE(journal().effects<AppActivated>().empty());
    EXPECT_TRUE(journal().effects<PointerWarped>().empty());
    ASSERT_TRUE(ring().ringClock().frameLink());
    EXPECT_EQ(ring().ringClock().frameLink()->preferredFrameRateRange(),
              (platform::FrameRateRange{80, 120, 120}));
    EXPECT_TRUE(engine().menuIsOpen());
    (void)warpsBefore;

    // (2) Four frames: the cold mask releases at the third and reveals at the fourth.
    const std::size_t beforeFrames = lineCount();
    frames(3);
    EXPECT_LT(panel().alphaValue(), 1);
    frames(1);
    auto released = linesWith(
        "[OPEN] cold mask released after 3 frames (steady=yes), revealed one "
        "frame after the re-pulse | [REVEAL] origin=(",
        beforeFrames);
    EXPECT_EQ(released.size(), 1u);
    EXPECT_EQ(panel().alphaValue(), 1);
    platform::testing::snapshotPng(*ring().ringComposition().liveHostView(), "open");

    // (3) A move over the panel: one hover pass.
    const int hoversBefore = ring().ringHand().hoverCallsForTesting();
    input().moveTo({pointer.x + 30, pointer.y + 10});
    settle();
    EXPECT_EQ(ring().ringHand().hoverCallsForTesting(), hoversBefore + 1);

    // (4) A right click elsewhere closes.
    const std::size_t beforeClose = lineCount();
    input().moveTo({40, 120});
    input().mouseDown(true);
    input().mouseUp(true);
    settle();
    EXPECT_FALSE(ring().isVisible());
    auto dismissed = linesWith("[LIFECYCLE] dismiss reason=unspecified after=", beforeClose);
    ASSERT_EQ(dismissed.size(), 1u);
    EXPECT_TRUE(dismissed[0].ends_with("ms"));
    EXPECT_EQ(platform::EventMonitor::count(), 1u) << "the library's pull stays";
    EXPECT_FALSE(engine().menuIsOpen());
    EXPECT_FALSE(panel().isKeyWindow());

    // (5) The close plays, then the panel parks and the clock stops.
    advance(0.26);
    EXPECT_EQ(linesWith("[CLOSE] the band's close played ", beforeClose).size(), 1u);
    EXPECT_EQ(linesWith("[PARK] origin=(", beforeClose).size(), 1u);
    EXPECT_EQ(panel().alphaValue(), 0);
    EXPECT_EQ(panel().frame().minY(), 60000);
    EXPECT_FALSE(ring().ringClock().frameLink());
    EXPECT_EQ(platform::DisplayLink::liveCount(), linksBefore);

    // (6) A later trigger opens warm: revealed by a frame right after the show, before the
    // next refresh.
    advance(2);
    input().moveTo(pointer);
    const std::size_t beforeAgain = lineCount();
    const double chordAt = clock().uptime();
    typeMainChord();
    ASSERT_TRUE(ring().isVisible());
    runUntilIdle();
    EXPECT_EQ(clock().uptime(), chordAt) << "no time passed";
    EXPECT_EQ(linesWith("[REVEAL] via=warmFrame origin=(", beforeAgain).size(), 1u);
    EXPECT_EQ(panel().alphaValue(), 1);
}

// This test verifies that a warm open's first frame goes out with the show: before any time
// passes the ring is revealed at the first step of this open's emergence (its start is blank),
// and the next step comes a whole frame later, at the clock's cadence.
TEST_F(session, AWarmOpenDrawsItsFirstStepAtOnce) {
    launch();
    openMain();
    frames(120);
    ring().dismiss(false, "reset");
    advance(1);
    ASSERT_EQ(panel().alphaValue(), 0) << "parked";

    const double chordAt = clock().uptime();
    typeMainChord();
    ASSERT_TRUE(ring().isVisible());
    runUntilIdle();
    ASSERT_EQ(clock().uptime(), chordAt) << "no time passed";
    EXPECT_EQ(panel().alphaValue(), 1);
    const KestramondModel& m = *ring().model();
    EXPECT_EQ(m.primedPulse.peek(), m.emergePulse.peek()) << "this open's emergence runs";
    const double first = m.emergence.bodyT();
    EXPECT_GT(first, 0) << "the first step, not the blank start";
    EXPECT_LT(first, 0.1) << "the first step, not what the last ring left";
    platform::testing::snapshotPng(*ring().ringComposition().liveHostView(), "warm-first-frame");

    const std::shared_ptr<platform::DisplayLink> link = ring().ringClock().frameLink();
    ASSERT_TRUE(link);
    const double interval = link->frameInterval();
    advance(interval * 0.9);
    EXPECT_EQ(m.emergence.bodyT(), first) << "no frame before the next refresh";
    advance(interval * 0.2);
    EXPECT_GT(m.emergence.bodyT(), first) << "the second step a frame later";
}

// This test verifies an open at the left edge: the panel is kept on screen and the pointer glides
// onto its hub in warps, and the landing is heard once.
TEST_F(session, AnEdgeOpenGlidesThePointerToTheHub) {
    launch();
    input().moveTo({5, 491});
    settle();
    journal().clear();
    const std::size_t mark = lineCount();
    typeMainChord();
    ASSERT_TRUE(ring().isVisible());
    const platform::Rect frame = panel().frame();
    EXPECT_GT(frame.midX(), 5);
    EXPECT_EQ(linesWith("[MTRACK] edge-open glide d=(", mark).size(), 1u);
    const int hoversBefore = ring().ringHand().hoverCallsForTesting();
    advance(0.3);
    auto warps = journal().effects<PointerWarped>();
    ASSERT_FALSE(warps.empty());
    const platform::Point hubCG = ScreenSpace::toQuartz({frame.midX(), frame.midY()});
    EXPECT_NEAR(warps.back().to.x, hubCG.x, 0.01);
    EXPECT_NEAR(warps.back().to.y, hubCG.y, 0.01);
    EXPECT_EQ(ring().ringHand().hoverCallsForTesting(), hoversBefore + 1);
    EXPECT_EQ(linesWith("[MTRACK] glide LANDED warps=", mark).size(), 1u);
}

// This test verifies that an opened ring settles within a second: the emergence has played out,
// the ring is presented and the panel is fully shown. Its picture is the ring as a user sees it.
TEST_F(session, AnOpenedRingSettlesWithinASecond) {
    launch();
    typeMainChord();
    ASSERT_TRUE(ring().isVisible());
    frames(120);
    ASSERT_TRUE(ring().model());
    EXPECT_NEAR(ring().model()->emergence.bodyT(), 1, 0.001);
    EXPECT_TRUE(ring().model()->isPresented.peek());
    EXPECT_EQ(panel().alphaValue(), 1);
    platform::testing::snapshotPng(*ring().ringComposition().liveHostView(), "open-settled");
}

// This test verifies a quick swipe at the right edge: the ring hangs past the edge, transparent and
// without a glide, then settles inside 0.2 s later and is revealed at the next frame.
TEST_F(session, AQuickSwipeAtTheEdgeHangsThenSettles) {
    launch();
    input().moveTo({1505, 491});
    settle();
    HotkeyManager::lastOpen = HotkeyManager::LastOpen{"control", "flick"};
    const std::size_t mark = lineCount();
    ring().triggerDown(TriggerStep::Lane::main);
    runUntilIdle();
    ASSERT_TRUE(ring().quickSwipeHang());
    EXPECT_EQ(linesWith("[QSEDGE] the ring hangs past the edge by (", mark).size(), 1u);
    EXPECT_TRUE(linesWith("[MTRACK] edge-open glide", mark).empty());
    frames(6);
    EXPECT_EQ(panel().alphaValue(), 0);
    advance(0.2);
    EXPECT_FALSE(ring().quickSwipeHang());
    EXPECT_EQ(
        linesWith("[QSEDGE] nothing happened in 200 ms — the ring settles inside (", mark).size(),
        1u);
    frames(1);
    EXPECT_EQ(linesWith("[REVEAL] via=hangSettled origin=(", mark).size(), 1u);
    EXPECT_EQ(panel().alphaValue(), 1);
}

}  // namespace
}  // namespace kestramond
