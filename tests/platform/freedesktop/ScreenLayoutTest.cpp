// Screens and points of the Linux desktops in the program's coordinates.
#include <gtest/gtest.h>

#include "Platform/freedesktop/ScreenLayout.h"

namespace platform::freedesktop {
namespace {

// This test verifies screens from monitors: the primary first with its origin at zero, the others
// measured from its bottom left (y up), the work area cutting visible frames, scale 1, and 60
// frames per second where the desktop tells none; and points turned between the coordinates.
TEST(ScreenLayout, MonitorsBecomeScreensFromThePrimarysBottomLeft) {
    const std::vector<Monitor> monitors{
        {Rect(0, 0, 1280, 1024), false, 70, 75.02},
        {Rect(1280, 200, 1920, 1080), true, 71, 0},
    };
    const auto laid = screensOf(monitors, Rect(0, 30, 3200, 1250));
    ASSERT_EQ(laid.screens.size(), 2u);
    const Screen& primary = laid.screens[0];
    EXPECT_EQ(primary.frame, Rect(0, 0, 1920, 1080));
    EXPECT_EQ(primary.visibleFrame, Rect(0, 0, 1920, 1080));
    EXPECT_EQ(primary.displayID, 71u);
    EXPECT_EQ(primary.maximumFramesPerSecond, 60);
    EXPECT_EQ(primary.backingScaleFactor, 1);
    const Screen& left = laid.screens[1];
    EXPECT_EQ(left.frame, Rect(-1280, 256, 1280, 1024));
    EXPECT_EQ(left.visibleFrame, Rect(-1280, 256, 1280, 994)) << "a panel across its top";
    EXPECT_EQ(left.maximumFramesPerSecond, 75);

    const Layout& layout = laid.layout;
    EXPECT_EQ(layout.toDisplay({1380, 300}), Point(100, 100));
    EXPECT_EQ(layout.displayToRoot({100, 100}), Point(1380, 300));
    EXPECT_EQ(layout.toGlobal({1380, 300}), Point(100, 980));
    EXPECT_EQ(layout.globalToRoot(Rect(100, 880, 50, 100)), Rect(1380, 300, 50, 100));
    EXPECT_EQ(layout.toGlobal(Rect(1380, 300, 50, 100)), Rect(100, 880, 50, 100));

    // Without a primary the first monitor is the primary; without monitors there are no screens.
    EXPECT_EQ(screensOf({{Rect(0, 0, 800, 600), false, 1, 0}}, std::nullopt).screens[0].frame,
              Rect(0, 0, 800, 600));
    EXPECT_TRUE(screensOf({}, std::nullopt).screens.empty());
}

}  // namespace
}  // namespace platform::freedesktop
