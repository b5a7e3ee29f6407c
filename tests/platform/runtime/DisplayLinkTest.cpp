#include "Platform/runtime/DisplayLink.h"
#include "Platform/runtime/DisplayLinkInput.h"

#include <memory>
#include <vector>

#include "Platform/appkit/Screen.h"
#include "Platform/appkit/Window.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/ui/NativeView.h"

namespace platform {
namespace {

class DisplayLinkTest : public testing::PlatformFixture {
protected:
    ui::NativeView view;
    std::vector<double> ticks;
    std::shared_ptr<DisplayLink> make() {
        return DisplayLink::make(view, [this](DisplayLink& link) {
            ticks.push_back(link.timestamp());
            EXPECT_NEAR(link.targetTimestamp() - link.timestamp(), link.frameInterval(), 1e-12);
        });
    }
};

// This test verifies the simulated frames: one per 1/120 s at a preferred 120, one per 1/60 s at
// 60, none before it is added or after it is invalidated; a jump of the clock is one late frame.
TEST_F(DisplayLinkTest, TicksAtTheWantedRateAndSkipsMissedFrames) {
    auto link = make();
    link->setPreferredFrameRateRange({80, 120, 120});
    advance(1.0 / 120);
    EXPECT_TRUE(ticks.empty());
    link->addToMainRunLoop();
    EXPECT_EQ(DisplayLink::liveCount(), 1);
    for (int i = 0; i < 4; ++i) advance(1.0 / 120);
    EXPECT_EQ(ticks.size(), 4u);
    clock().setUptime(clock().uptime() + 0.3);
    runUntilIdle();
    EXPECT_EQ(ticks.size(), 5u);
    link->setPreferredFrameRateRange({60, 60, 60});
    ticks.clear();
    advance(0.1);
    EXPECT_GE(ticks.size(), 5u);
    EXPECT_LE(ticks.size(), 7u);
    link->invalidate();
    EXPECT_EQ(DisplayLink::liveCount(), 0);
    ticks.clear();
    advance(0.1);
    EXPECT_TRUE(ticks.empty());
}

// This test verifies a frame wanted at once: a running link ticks now and its next tick comes a
// whole interval later; a link not added, paused or invalidated does not tick.
TEST_F(DisplayLinkTest, AFrameAtOnceTicksNowAndMovesTheNextOne) {
    auto link = make();
    link->setPreferredFrameRateRange({120, 120, 120});
    link->fireNow();
    EXPECT_TRUE(ticks.empty()) << "not added";
    link->addToMainRunLoop();
    advance(0.004);
    link->fireNow();
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_EQ(ticks[0], clock().uptime());
    advance(1.0 / 120 - 0.001);
    EXPECT_EQ(ticks.size(), 1u) << "the refresh that was due comes a frame after the tick";
    advance(0.002);
    EXPECT_EQ(ticks.size(), 2u);
    link->setPaused(true);
    link->fireNow();
    EXPECT_EQ(ticks.size(), 2u) << "paused";
    link->setPaused(false);
    runUntilIdle();
    link->invalidate();
    const std::size_t before = ticks.size();
    link->fireNow();
    EXPECT_EQ(ticks.size(), before) << "invalidated";
    EXPECT_EQ(DisplayLink::liveCount(), 0);
}

// This test verifies frames the user's input asks for: a link at 60 frames a second that has
// ticked ticks at once when input comes a frame at 120 after its tick, and its next tick comes a
// whole interval later; input sooner than that, a link that never ticked and a paused link tick
// nothing.
TEST_F(DisplayLinkTest, InputTicksALinkThatTickedAFrameAgoAtOnce) {
    auto link = make();
    link->setPreferredFrameRateRange({60, 60, 60});
    link->addToMainRunLoop();
    fireDisplayLinksForInput();
    EXPECT_TRUE(ticks.empty()) << "its first frame is its owner's";
    advance(1.0 / 60);
    ASSERT_EQ(ticks.size(), 1u);
    advance(0.004);
    fireDisplayLinksForInput();
    EXPECT_EQ(ticks.size(), 1u) << "less than a frame at 120 after the tick";
    advance(0.005);
    fireDisplayLinksForInput();
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_EQ(ticks[1], clock().uptime());
    advance(1.0 / 60 - 0.001);
    EXPECT_EQ(ticks.size(), 2u) << "the refresh that was due comes a whole interval after";
    advance(0.002);
    EXPECT_EQ(ticks.size(), 3u);
    link->setPaused(true);
    advance(0.02);
    fireDisplayLinksForInput();
    EXPECT_EQ(ticks.size(), 3u) << "paused";
    link->invalidate();
}

// This test verifies which windows a live link may change unasked: the one holding its view,
// every one for a screen's link or a view in no window, none once the link is paused or gone.
TEST_F(DisplayLinkTest, ALinkTicksForTheWindowOfItsView) {
    Window ring(Rect(0, 0, 100, 100), StyleMask::borderless, BackingStore::buffered, false);
    Window veil(Rect(0, 0, 100, 100), StyleMask::borderless, BackingStore::buffered, false);
    auto content = std::make_shared<ui::NativeView>();
    auto inner = std::make_shared<ui::NativeView>();
    content->addSubview(inner);
    ring.setContentView(content);
    auto link = DisplayLink::make(*inner, [](DisplayLink&) {});
    EXPECT_FALSE(DisplayLink::ticksFor(ring)) << "not added";
    link->addToMainRunLoop();
    EXPECT_TRUE(DisplayLink::ticksFor(ring));
    EXPECT_FALSE(DisplayLink::ticksFor(veil));
    inner->removeFromSuperview();
    EXPECT_TRUE(DisplayLink::ticksFor(veil)) << "a view in no window may draw anywhere next";
    content->addSubview(inner);
    link->setPaused(true);
    EXPECT_FALSE(DisplayLink::ticksFor(ring)) << "paused";
    link->setPaused(false);
    inner.reset();
    ring.setContentView(nullptr);
    content.reset();
    EXPECT_TRUE(DisplayLink::ticksFor(veil)) << "its view gone";
    link->invalidate();
    EXPECT_FALSE(DisplayLink::ticksFor(ring));
    auto screenLink = DisplayLink::make(*Screen::main(), [](DisplayLink&) {});
    screenLink->addToMainRunLoop();
    EXPECT_TRUE(DisplayLink::ticksFor(ring));
    EXPECT_TRUE(DisplayLink::ticksFor(veil));
    screenLink->invalidate();
}

// This test verifies that a preference above the screen's maximum runs at the maximum.
TEST_F(DisplayLinkTest, NeverFasterThanTheScreen) {
    auto link = make();
    link->setPreferredFrameRateRange({80, 240, 240});
    EXPECT_NEAR(link->frameInterval(), 1.0 / 120, 1e-12);
}

}  // namespace
}  // namespace platform
