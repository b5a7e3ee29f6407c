/*
 * Makes the pixel memory that pictures for the encoder lie over, either zeroed bytes of its own or
 * a shared frame used in place. The factories check sizes and return null on refusal, and
 * `PixelBuffer` passes that null on, so a buffer that exists has a surface. Rows are packed
 * without padding in both kinds.
 */
#include "Platform/display/PixelBuffer.h"

#include <bit>
#include <cstring>

namespace platform {

static_assert(std::endian::native == std::endian::little,
              "ARGB32 words are BGRA bytes only on a little-endian machine");

std::shared_ptr<PixelSurface> PixelSurface::create(int width, int height) {
    // The upper bound also limits the allocation: 16384 × 4 × 16384 bytes is 1 GiB.
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return nullptr;
    std::shared_ptr<PixelSurface> surface(new PixelSurface);
    surface->width_ = width;
    surface->height_ = height;
    surface->bytesPerRow_ = static_cast<std::size_t>(width) * 4;
    // The trailing `()` zeroes the bytes, which makes every pixel transparent black.
    surface->storage_.reset(new std::uint8_t[surface->bytesPerRow_ * height]());
    surface->bytes_ = surface->storage_.get();
    surface->owned_ = true;
    return surface;
}

std::shared_ptr<PixelSurface> PixelSurface::wrap(std::shared_ptr<const drawing::Bitmap> frame) {
    // The pixel count must match exactly, since readers step through the frame by width × 4 bytes
    // per row and would run past a shorter one.
    if (!frame || frame->width < 1 || frame->height < 1 || frame->width > kMaxSide ||
        frame->height > kMaxSide ||
        frame->pixels.size() != static_cast<std::size_t>(frame->width) * frame->height)
        return nullptr;
    std::shared_ptr<PixelSurface> surface(new PixelSurface);
    surface->width_ = frame->width;
    surface->height_ = frame->height;
    surface->bytesPerRow_ = static_cast<std::size_t>(frame->width) * 4;
    // Read through only: the frame is shared and never changed.
    surface->bytes_ = const_cast<std::uint8_t*>(
        reinterpret_cast<const std::uint8_t*>(frame->pixels.data()));
    // Moved last, as the lines above still read `frame`. Moving the pointer leaves the bitmap
    // where it is, so `bytes_` stays valid as long as `frame_` holds it. `owned_` stays false,
    // which makes `mutableBytes` return null.
    surface->frame_ = std::move(frame);
    return surface;
}

std::shared_ptr<PixelBuffer> PixelBuffer::create(int width, int height) {
    return wrap(PixelSurface::create(width, height));
}

std::shared_ptr<PixelBuffer> PixelBuffer::wrap(std::shared_ptr<PixelSurface> surface) {
    if (!surface) return nullptr;
    return std::shared_ptr<PixelBuffer>(new PixelBuffer(std::move(surface)));
}

std::shared_ptr<PixelBuffer> PixelBuffer::copyOf(const drawing::Bitmap& bitmap) {
    // Guards the copy below against a bitmap whose pixels do not fill its size. An empty 0×0
    // bitmap passes this test and is refused by `create`.
    if (bitmap.pixels.size() != static_cast<std::size_t>(bitmap.width) * bitmap.height)
        return nullptr;
    auto buffer = create(bitmap.width, bitmap.height);
    if (!buffer) return nullptr;
    // One copy is enough because both sides have unpadded rows; the address is writable because
    // `create` made a surface with its own bytes.
    std::memcpy(buffer->mutableBaseAddress(), bitmap.pixels.data(), bitmap.pixels.size() * 4);
    return buffer;
}

}  // namespace platform
