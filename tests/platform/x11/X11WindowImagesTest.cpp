// Pictures of other programs' windows on a real X server: a window's own pixels even where
// another covers it, kept while it draws nothing, taken anew once it draws, cropped to a
// rectangle, and none once it is gone; without a compositing manager the program redirects the
// windows it pictures itself.
#include <gtest/gtest.h>

#include "Platform/windows/WindowImages.h"
#include "Platform/x11/X11WindowImages.h"
#include "Platform/x11/testing/XPrograms.h"
#include "tests/platform/x11/X11Fixture.h"

namespace platform::x11 {
namespace {

class X11WindowImagesTest : public X11Fixture {};

TEST_F(X11WindowImagesTest, AWindowsPictureIsItsOwnAndFollowsWhatItDraws) {
    testing::PlainWindow red(display(), 100, 100, 200, 150, 0xFF0000);
    testing::PlainWindow blue(display(), 200, 150, 200, 150, 0x0000FF);
    auto& images = WindowImages::shared();
    ASSERT_EQ(&images, &x11().windowImages());
    ASSERT_TRUE(images.hasWindowImage());

    auto picture = images.windowImage(red.id(), 17, Rect::null());
    ASSERT_TRUE(picture);
    ASSERT_TRUE(picture->bitmap);
    EXPECT_EQ(picture->pixelWidth(), 200);
    EXPECT_EQ(picture->pixelHeight(), 150);
    // Where the blue window covers it on screen, the picture still shows the red one.
    EXPECT_EQ(picture->bitmap->at(150, 100), 0xFFFF0000u);
    EXPECT_EQ(picture->bitmap->at(10, 10), 0xFFFF0000u);
    if (!client().composited()) {
        EXPECT_TRUE(x11().windowImages().redirects(red.id()));
    }

    // Once the drawing that redirecting it caused is reported, nothing drew: the same picture,
    // not read again.
    EXPECT_TRUE(waitUntil(
        [&] {
            const int before = x11().windowImages().reads();
            images.windowImage(red.id(), 17, Rect::null());
            return x11().windowImages().reads() == before;
        },
        kDeadline));
    const int reads = x11().windowImages().reads();

    red.paint(0x00FF00);
    EXPECT_TRUE(waitUntil(
        [&] {
            auto now = images.windowImage(red.id(), 17, Rect::null());
            return now && now->bitmap && now->bitmap->at(150, 100) == 0xFF00FF00u;
        },
        kDeadline));
    EXPECT_GT(x11().windowImages().reads(), reads);

    // A rectangle of the server's coordinates crops it.
    auto part = images.windowImage(red.id(), 17, Rect(250, 200, 40, 20));
    ASSERT_TRUE(part);
    EXPECT_EQ(part->pixelWidth(), 40);
    EXPECT_EQ(part->pixelHeight(), 20);
    EXPECT_FALSE(images.windowImage(red.id(), 17, Rect(1000, 1000, 40, 20)));

    red.destroy();
    EXPECT_FALSE(images.windowImage(red.id(), 17, Rect::null()));
}

}  // namespace
}  // namespace platform::x11
