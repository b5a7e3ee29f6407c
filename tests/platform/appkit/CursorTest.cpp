#include <gtest/gtest.h>

#include "Platform/appkit/Cursor.h"

namespace platform {
namespace {

TEST(CursorTest, TheArrowPointsAtItsHotSpot) {
    const Cursor& arrow = Cursor::arrow();
    EXPECT_EQ(&arrow, &Cursor::arrow());
    ASSERT_TRUE(arrow.image.hasPixels());
    EXPECT_EQ(arrow.image.size, (Size{17, 23}));
    EXPECT_EQ(arrow.hotSpot, (Point{4, 4}));
    const double scale = arrow.image.scale;
    // The tip is drawn at the hot spot; the corner away from it is clear.
    const auto tip = arrow.image.bitmap->color(static_cast<int>(4.5 * scale),
                                               static_cast<int>(6 * scale));
    EXPECT_EQ(tip.a, 1.0);
    EXPECT_EQ(arrow.image.bitmap->color(static_cast<int>(16 * scale), 0).a, 0.0);
}

}  // namespace
}  // namespace platform
