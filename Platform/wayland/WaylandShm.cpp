#include "Platform/wayland/WaylandShm.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

namespace platform::wayland {

namespace {

void shmReleased(void* data, wl_buffer*) {
    static_cast<ShmBuffer*>(data)->released();
}
const wl_buffer_listener kShmBuffer = {shmReleased};

}  // namespace

std::unique_ptr<ShmBuffer> ShmBuffer::make(wl_shm* shm, int width, int height, std::uint32_t format,
                                           int stride) {
    if (stride == 0) stride = width * 4;
    if (!shm || width <= 0 || height <= 0 || stride < width * 4 || width > 16384 || height > 16384)
        return nullptr;
    const std::size_t bytes = static_cast<std::size_t>(stride) * height;
    const int fd = ::memfd_create("kestramond-picture", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) return nullptr;
    if (::ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
        ::close(fd);
        return nullptr;
    }
    void* mapped = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED) {
        ::close(fd);
        return nullptr;
    }
    std::unique_ptr<ShmBuffer> made(new ShmBuffer);
    made->pixels_ = static_cast<std::uint32_t*>(mapped);
    made->bytes_ = bytes;
    made->width_ = width;
    made->height_ = height;
    made->stride_ = stride;
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(bytes));
    made->buffer_ = wl_shm_pool_create_buffer(pool, 0, width, height, stride, format);
    wl_shm_pool_destroy(pool);
    ::close(fd);
    wl_buffer_add_listener(made->buffer_, &kShmBuffer, made.get());
    return made;
}

ShmBuffer::~ShmBuffer() {
    if (buffer_) wl_buffer_destroy(buffer_);
    if (pixels_) ::munmap(pixels_, bytes_);
}

}  // namespace platform::wayland

#include <cairo.h>

#include <algorithm>

#include "Platform/drawing/Canvas.h"

namespace platform::wayland {

void SurfacePainter::invalidate() {
    shown_ = false;
    for (Buffer& b : buffers_) b.stale.add({0, 0, b.shm->width(), b.shm->height()});
}

bool SurfacePainter::paint(wl_shm* shm, wl_surface* surface, const drawing::RenderSurface& picture,
                           drawing::DamageRegion changed, double alpha,
                           std::optional<std::uint32_t> paperRgb) {
    const int width = picture.pixelWidth(), height = picture.pixelHeight();
    if (width <= 0 || height <= 0) return false;
    const drawing::PixelRect all{0, 0, width, height};
    if (!shown_) changed.add(all);
    changed.clipTo(all);
    if (changed.empty()) return true;
    // Buffers of another size are of no use any more.
    std::erase_if(buffers_, [&](const Buffer& b) {
        return !b.shm->busy() && (b.shm->width() != width || b.shm->height() != height);
    });
    for (Buffer& b : buffers_) b.stale.add(changed);
    Buffer* target = nullptr;
    for (Buffer& b : buffers_)
        if (!b.shm->busy() && b.shm->width() == width && b.shm->height() == height) target = &b;
    if (!target) {
        if (buffers_.size() >= kMostBuffers) return false;
        auto made = ShmBuffer::make(shm, width, height);
        if (!made) return false;
        buffers_.push_back({std::move(made), {}});
        target = &buffers_.back();
        target->stale.add(all);
    }
    target->stale.clipTo(all);
    cairo_surface_t* into = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(target->shm->pixels()), CAIRO_FORMAT_ARGB32, width, height,
        target->shm->stride());
    cairo_surface_t* from = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(picture.pixels())),
        CAIRO_FORMAT_ARGB32, width, height, picture.stride());
    cairo_t* cr = cairo_create(into);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (const drawing::PixelRect& r : target->stale.rects())
        cairo_rectangle(cr, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
    cairo_clip(cr);
    if (paperRgb)
        cairo_set_source_rgb(cr, ((*paperRgb >> 16) & 0xFF) / 255.0,
                             ((*paperRgb >> 8) & 0xFF) / 255.0, (*paperRgb & 0xFF) / 255.0);
    else
        cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_source_surface(cr, from, 0, 0);
    if (alpha < 1)
        cairo_paint_with_alpha(cr, alpha);
    else
        cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(from);
    cairo_surface_flush(into);
    cairo_surface_destroy(into);
    wl_surface_attach(surface, target->shm->buffer(), 0, 0);
    for (const drawing::PixelRect& r : (shown_ ? changed : target->stale).rects())
        wl_surface_damage_buffer(surface, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
    target->stale = {};
    target->shm->setBusy();
    wl_surface_commit(surface);
    shown_ = true;
    return true;
}

}  // namespace platform::wayland
