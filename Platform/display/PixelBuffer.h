#pragma once

// Pictures handed to the video encoder: 32-bit BGRA pixels (bytes B, G, R, A in memory, alpha
// premultiplied), rows top to bottom, each row `bytesPerRow` bytes. A pixel buffer lies over a
// shared surface; the surface's use count tells its producer (a display stream) that a reader
// still holds it, so the producer does not reuse it. Any thread.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Platform/drawing/Image.h"

namespace platform {

// A block of BGRA pixels, either its own bytes or a frame of the window server wrapped without a
// copy.
class PixelSurface {
public:
    // Sizes above this on either side are refused.
    static constexpr int kMaxSide = 16384;

    // A zeroed surface of its own; null for a side under 1 or above `kMaxSide`.
    static std::shared_ptr<PixelSurface> create(int width, int height);
    // Wraps a display stream's frame (premultiplied ARGB32 words, which are BGRA bytes on this
    // little-endian machine) without copying; the frame is held while the surface lives. Null
    // for an empty or inconsistent bitmap. Its pixels are read-only.
    static std::shared_ptr<PixelSurface> wrap(std::shared_ptr<const drawing::Bitmap> frame);

    int width() const { return width_; }
    int height() const { return height_; }
    std::size_t bytesPerRow() const { return bytesPerRow_; }
    const std::uint8_t* bytes() const { return bytes_; }
    // Null for a wrapped frame.
    std::uint8_t* mutableBytes() { return owned_ ? bytes_ : nullptr; }

    void incrementUseCount() { useCount_.fetch_add(1); }
    void decrementUseCount() { useCount_.fetch_sub(1); }
    int useCount() const { return useCount_.load(); }
    bool isInUse() const { return useCount() > 0; }

    PixelSurface(const PixelSurface&) = delete;
    PixelSurface& operator=(const PixelSurface&) = delete;

private:
    PixelSurface() = default;

    int width_ = 0;
    int height_ = 0;
    std::size_t bytesPerRow_ = 0;
    std::uint8_t* bytes_ = nullptr;
    bool owned_ = false;
    std::unique_ptr<std::uint8_t[]> storage_;
    std::shared_ptr<const drawing::Bitmap> frame_;
    std::atomic<int> useCount_{0};
};

// A picture for the encoder over a surface; copies of the pointer share it.
class PixelBuffer {
public:
    // The only pixel format: 'BGRA'.
    static constexpr std::uint32_t kPixelFormatBGRA = 0x42475241;

    // A buffer over a new zeroed surface; null where the surface cannot be made.
    static std::shared_ptr<PixelBuffer> create(int width, int height);
    // A buffer over `surface`, no copy; null for a null surface.
    static std::shared_ptr<PixelBuffer> wrap(std::shared_ptr<PixelSurface> surface);
    // A buffer over a copy of `bitmap`'s pixels (writable); null for an empty bitmap.
    static std::shared_ptr<PixelBuffer> copyOf(const drawing::Bitmap& bitmap);

    int width() const { return surface_->width(); }
    int height() const { return surface_->height(); }
    std::size_t bytesPerRow() const { return surface_->bytesPerRow(); }
    std::uint32_t pixelFormat() const { return kPixelFormatBGRA; }
    const std::uint8_t* baseAddress() const { return surface_->bytes(); }
    // Null when the surface is read-only.
    std::uint8_t* mutableBaseAddress() { return surface_->mutableBytes(); }
    const std::shared_ptr<PixelSurface>& surface() const { return surface_; }

private:
    explicit PixelBuffer(std::shared_ptr<PixelSurface> surface) : surface_(std::move(surface)) {}

    std::shared_ptr<PixelSurface> surface_;
};

}  // namespace platform
