// The simulated screens' picture places this program's windows as a window server does: a frame
// between pixels puts the window's own picture on the nearest whole pixels, never resampled.
#include <gtest/gtest.h>

#include <memory>

#include "Platform/appkit/AppKitTypes.h"
#include "Platform/appkit/Views.h"
#include "Platform/appkit/Window.h"
#include "Platform/drawing/Color.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimScreenPicture.h"
#include "Platform/testing/PlatformFixture.h"

namespace platform::sim {
namespace {

using ScreenPictureTest = platform::testing::PlatformFixture;

TEST_F(ScreenPictureTest, AWindowBetweenPixelsStandsOnWholePixelsAtItsOwnSize) {
    // A white panel with one black column of a point, its frame a few tenths off the pixels.
    Panel panel({100.3, 200.6, 40.8, 30.2}, StyleMask::borderless, BackingStore::buffered, false);
    auto content = std::make_shared<LayerView>(Rect(0, 0, 40.8, 30.2));
    content->layer().backgroundColor = drawing::Color::white(1);
    auto column = std::make_shared<LayerView>(Rect(10, 0, 1, 30.2));
    column->layer().backgroundColor = drawing::Color::black;
    content->addSubview(column);
    panel.setContentView(content);
    panel.orderFrontRegardless();
    runUntilIdle();

    // The display space has its origin at the top left: the panel's top is at 982 − 230.8.
    const drawing::Image below = screenPicture(desktop(), Rect(0, 0, 400, 982), 1);
    drawing::Bitmap backdrop(400, 982);
    for (auto& pixel : backdrop.pixels) pixel = 0xFF102030u;
    const drawing::Image over = screenPictureOver(backdrop, Rect(0, 0, 400, 982));
    ASSERT_TRUE(over.bitmap);
    const drawing::Bitmap& picture = *over.bitmap;
    // Left edge at x = 100 (100.3 rounded); the column one point in, at x = 110, sharp.
    const int y = 982 - 231 + 15;
    EXPECT_EQ(picture.at(110, y) & 0xFFFFFFu, 0x000000u) << "the column is resampled";
    EXPECT_EQ(picture.at(109, y) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(picture.at(111, y) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(picture.at(100, y) & 0xFFFFFFu, 0xFFFFFFu) << "the window starts on pixel 100";
    EXPECT_EQ(picture.at(99, y) & 0xFFFFFFu, 0x102030u);
    ASSERT_TRUE(below.bitmap);
    EXPECT_EQ(below.bitmap->at(110, y) & 0xFFFFFFu, 0x000000u)
        << "the same on the simulated screens";
}

}  // namespace
}  // namespace platform::sim
