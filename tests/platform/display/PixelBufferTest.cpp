/*
 * Checks the two ways a buffer takes its pixels from a bitmap. Wrapping goes through a surface,
 * shares the bitmap's memory and hands out no writable pointer, while copying gives writable
 * memory of its own. Sizes or pixel counts that do not fit give an empty result, so callers test
 * it before use.
 */
#include <gtest/gtest.h>

#include "Platform/display/PixelBuffer.h"

namespace platform {
namespace {

// A wrapped display-stream frame is read in place: BGRA bytes, no copy, read-only; its use count
// is the producer's signal that a reader still holds it.
TEST(PixelBufferTest, wrapsAFrameWithoutCopying) {
    auto frame = std::make_shared<drawing::Bitmap>(3, 2);
    frame->pixels[0] = 0x80402010;  // A 0x80, R 0x40, G 0x20, B 0x10
    auto buffer = PixelBuffer::wrap(PixelSurface::wrap(frame));
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->width(), 3);
    EXPECT_EQ(buffer->height(), 2);
    EXPECT_EQ(buffer->bytesPerRow(), 12u);
    EXPECT_EQ(buffer->pixelFormat(), PixelBuffer::kPixelFormatBGRA);
    EXPECT_EQ(buffer->baseAddress(), reinterpret_cast<const std::uint8_t*>(frame->pixels.data()));
    const std::uint8_t* p = buffer->baseAddress();
    // The 32-bit pixel lies low byte first on a little-endian machine, so 0x80402010 reads as 10
    // 20 40 80.
    EXPECT_EQ(p[0], 0x10);
    EXPECT_EQ(p[1], 0x20);
    EXPECT_EQ(p[2], 0x40);
    EXPECT_EQ(p[3], 0x80);
    EXPECT_EQ(buffer->mutableBaseAddress(), nullptr);

    auto& surface = *buffer->surface();
    EXPECT_FALSE(surface.isInUse());
    surface.incrementUseCount();
    EXPECT_TRUE(surface.isInUse());
    surface.decrementUseCount();
    EXPECT_EQ(surface.useCount(), 0);
}

TEST(PixelBufferTest, refusesSizesItCannotHold) {
    struct Case {
        const char* name;
        int width;
        int height;
    };
    const Case cases[] = {{"zero width", 0, 4},
                          {"negative height", 4, -1},
                          {"too wide", PixelSurface::kMaxSide + 1, 2}};
    for (const auto& c : cases) EXPECT_FALSE(PixelBuffer::create(c.width, c.height)) << c.name;
    auto inconsistent = std::make_shared<drawing::Bitmap>(4, 4);
    // A 4 by 4 bitmap needs 16 pixels; with only 3, reads by width and height would run past the
    // vector.
    inconsistent->pixels.resize(3);
    EXPECT_FALSE(PixelSurface::wrap(inconsistent));
    EXPECT_FALSE(PixelSurface::wrap(nullptr));
    EXPECT_FALSE(PixelBuffer::wrap(nullptr));
}

TEST(PixelBufferTest, aCopyIsWritableAndIndependent) {
    drawing::Bitmap bitmap(2, 2);
    bitmap.pixels[3] = 0xFF0000FF;
    auto buffer = PixelBuffer::copyOf(bitmap);
    ASSERT_TRUE(buffer);
    ASSERT_NE(buffer->mutableBaseAddress(), nullptr);
    // With 8-byte rows, pixel 3 (second row, second column) starts at byte 8 + 4 = 12, its blue
    // byte.
    EXPECT_EQ(buffer->baseAddress()[12], 0xFF);
    buffer->mutableBaseAddress()[12] = 0;
    EXPECT_EQ(bitmap.pixels[3], 0xFF0000FFu);
}

}  // namespace
}  // namespace platform
