#pragma once

// A picture shared with the compositor: premultiplied ARGB pixels (Cairo's own format, the
// compositor's ARGB8888) in an anonymous file both map, as one wl_buffer. The compositor holds
// it from a commit until it releases it; it is not written meanwhile.

#include <cstdint>
#include <memory>

struct wl_buffer;
struct wl_shm;

namespace platform::wayland {

class ShmBuffer {
public:
    // None when the file cannot be made or mapped. `format`: a wl_shm format (ARGB8888 unless
    // said); `stride`: bytes a row (4 a pixel unless said).
    static std::unique_ptr<ShmBuffer> make(wl_shm* shm, int width, int height,
                                           std::uint32_t format = 0, int stride = 0);
    ~ShmBuffer();
    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;

    wl_buffer* buffer() const { return buffer_; }
    std::uint32_t* pixels() const { return pixels_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int stride() const { return stride_; }
    // Between a commit with it and the compositor's release.
    bool busy() const { return busy_; }
    void setBusy() { busy_ = true; }
    void released() { busy_ = false; }

private:
    ShmBuffer() = default;
    wl_buffer* buffer_ = nullptr;
    std::uint32_t* pixels_ = nullptr;
    std::size_t bytes_ = 0;
    int width_ = 0, height_ = 0, stride_ = 0;
    bool busy_ = false;
};

}  // namespace platform::wayland

#include <optional>
#include <vector>

#include "Platform/drawing/Damage.h"

struct wl_surface;

namespace platform::drawing {
class RenderSurface;
}

namespace platform::wayland {

// What a surface of ours shows: a few buffers the window's picture is copied into, each brought
// up to date only where it is stale (what changed since it was last shown), attached and
// committed with only the changed rectangles as damage.
class SurfacePainter {
public:
    // Buffers kept at most: one shown, one on its way, one being drawn.
    static constexpr std::size_t kMostBuffers = 3;

    // Copies `picture` at `alpha` (over `paper`, opaque, where given) into the next free buffer
    // where it is stale or `changed` says, attaches and damages it, and commits the surface;
    // false when every buffer is still the compositor's (the release wakes the loop) or none
    // can be made.
    bool paint(wl_shm* shm, wl_surface* surface, const drawing::RenderSurface& picture,
               drawing::DamageRegion changed, double alpha,
               std::optional<std::uint32_t> paperRgb = std::nullopt);
    // The surface lost what it showed: the next paint is whole.
    void invalidate();

private:
    struct Buffer {
        std::unique_ptr<ShmBuffer> shm;
        drawing::DamageRegion stale;
    };
    std::vector<Buffer> buffers_;
    bool shown_ = false;
};

}  // namespace platform::wayland
