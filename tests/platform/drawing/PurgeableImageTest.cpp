/*
 * Checks that purging an image frees its pixels, and that the next read rebuilds them through the
 * draw function passed at construction, with identity, size, scale and pixel values unchanged. A
 * generated gradient serves as first image and as redraw, so bitmaps compare by value, while weak
 * pointers show whether the pixels were released. Pixels have to survive a purge when there is no
 * draw function or a caller holds a copy.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Platform/drawing/PurgeableImage.h"

namespace {

using platform::drawing::Bitmap;
using platform::drawing::Image;
using platform::drawing::PurgeableImage;

// Two sizes of a gradient: every pixel tells where it sits, so a redraw that differs shows.
Image gradientIcon() {
    Image image = Image::blank({32, 32}, "gradient");
    for (const int side : {32, 64}) {
        Bitmap pixels(side, side);
        // The largest coordinate is 63, and 63 * 4 = 252 still fits a byte, so x and y never spill
        // into each other's channel.
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                pixels.pixels[static_cast<std::size_t>(y) * side + x] =
                    0xFF000000u | static_cast<std::uint32_t>(x * 4) << 8 |
                    static_cast<std::uint32_t>(y * 4);
        image.representations.push_back(
            {side, side, std::make_shared<const Bitmap>(std::move(pixels))});
    }
    // Shares the 64-pixel bitmap with the last representation; 64 pixels across 32 points make the
    // scale 2.
    image.bitmap = image.representations.back().bitmap;
    image.scale = 2;
    return image;
}

TEST(PurgeableImage, APurgedImageLetsItsPixelsGoAndDrawsTheSameOnesUnderItsIdentity) {
    int draws = 0;
    const auto draw = [&draws] {
        ++draws;
        return gradientIcon();
    };
    PurgeableImage purgeable(draw(), draw);
    std::weak_ptr<const Bitmap> largest;
    std::uint64_t identity = 0;
    Bitmap small;
    Bitmap large;
    {
        const Image& before = purgeable.image();
        largest = before.bitmap;
        identity = before.identity.value;
        small = *before.representations.front().bitmap;
        // Copies the pixels, not the shared pointer, which would keep the bitmap alive and stop
        // the weak pointer from expiring.
        large = *before.bitmap;
    }
    // Building the constructor argument already counted one draw.
    draws = 0;

    purgeable.purge();
    EXPECT_TRUE(purgeable.isPurged());
    EXPECT_TRUE(largest.expired()) << "nothing else held the pixels: they are gone";
    EXPECT_EQ(draws, 0) << "drawn again on a read, not on the purge";

    const Image& after = purgeable.image();
    EXPECT_FALSE(purgeable.isPurged());
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(after.identity.value, identity);
    EXPECT_EQ(after.size, platform::Size(32, 32));
    EXPECT_EQ(after.scale, 2);
    ASSERT_EQ(after.representations.size(), 2u);
    EXPECT_EQ(*after.representations.front().bitmap, small);
    EXPECT_EQ(*after.representations.back().bitmap, large);
    EXPECT_EQ(after.bitmap, after.representations.back().bitmap);
    (void)purgeable.image();
    EXPECT_EQ(draws, 1) << "kept again until the next purge";
}

TEST(PurgeableImage, AnImageWithoutAWayToDrawItAgainAndCopiesHandedOutKeepTheirPixels) {
    PurgeableImage kept(gradientIcon());
    const std::weak_ptr<const Bitmap> keptPixels = kept.image().bitmap;
    kept.purge();
    EXPECT_FALSE(kept.isPurged());
    EXPECT_FALSE(keptPixels.expired());

    PurgeableImage purgeable(gradientIcon(), gradientIcon);
    // A copy, not a reference, so it co-owns the bitmap across the purge.
    const Image handedOut = purgeable.image();
    purgeable.purge();
    ASSERT_TRUE(handedOut.bitmap);
    EXPECT_EQ(*handedOut.bitmap, *gradientIcon().bitmap);
    EXPECT_NE(purgeable.image().bitmap, handedOut.bitmap) << "the read drew its own";
}

}  // namespace
