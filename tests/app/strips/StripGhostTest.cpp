#include "Kestramond/strips/StripGhost.h"

#include <gtest/gtest.h>

#include "Platform/appkit/AppKitTypes.h"
#include "Platform/testing/PlatformFixture.h"
#include "tests/app/strips/StripsDesk.h"

namespace kestramond {
namespace {

using platform::Rect;

class StripGhostTest : public platform::testing::PlatformFixture {
protected:
    StripGhost& ghost() { return StripGhost::shared(); }
    std::shared_ptr<platform::Panel> strip() {
        auto panel = std::make_shared<platform::Panel>(
            Rect{300, 300, 200, 80}, platform::StyleMask::nonactivatingPanel,
            platform::BackingStore::buffered, false);
        panel->orderFrontRegardless();
        return panel;
    }
};

// This test verifies the ghost window: click-through at the strips' level, framed 2 points
// outside the landing, ordered in below the carried strip, a frame set only when it changes,
// and hidden again by `hide`.
TEST_F(StripGhostTest, ShowsBelowTheCarriedStrip) {
    ghost().hide();  // no window yet: nothing happens
    EXPECT_EQ(ghost().panel(), nullptr);
    const auto carried = strip();
    ghost().show({100, 100, 100, 30}, 20, false, *carried);
    platform::Panel* panel = ghost().panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->frame(), Rect(98, 98, 104, 34));
    EXPECT_EQ(panel->level(), 100);
    EXPECT_TRUE(panel->ignoresMouseEvents());
    EXPECT_EQ(panel->identifier(), "StripGhost");
    EXPECT_EQ(panel->collectionBehavior(), 321u);
    EXPECT_EQ(ghost().model().line.peek(), 1.5);

    ghost().show({100, 100, 100, 30}, 20, true, *carried);
    EXPECT_EQ(ghost().model().line.peek(), 3);
    ghost().hide();
    EXPECT_FALSE(panel->isVisible());
    ghost().prewarm();  // built already: nothing happens
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(ghost().panel(), panel);
}

// This test verifies the prewarm: the window is built off screen, transparent, then ordered out
// with its alpha back on the next main-queue turn.
TEST_F(StripGhostTest, PrewarmBuildsOffScreen) {
    ghost().prewarm();
    platform::Panel* panel = ghost().panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->frame(), Rect(-4000, -4000, 120, 60));
    EXPECT_EQ(panel->alphaValue(), 0);
    runUntilIdle();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->alphaValue(), 1);
}

// This test draws a latched ghost (thick line) for people to look at.
TEST_F(StripGhostTest, Picture) {
    const auto carried = strip();
    ghost().show({100, 100, 160, 42}, 20, true, *carried);
    advance(0.2);
    EXPECT_TRUE(testing::stripsDeskPng(*ghost().panel(), "ghost"));
}

}  // namespace
}  // namespace kestramond
