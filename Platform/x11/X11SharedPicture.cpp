#include "Platform/x11/X11SharedPicture.h"

#include <sys/mman.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "Platform/x11/X11Connection.h"

namespace platform::x11 {

SharedPicture::SharedPicture(Connection& connection) : connection_(connection) {
    xcb_connection_t* raw = connection_.raw();
    const bool littleServer = xcb_get_setup(raw)->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    swap_ = littleServer != (std::endian::native == std::endian::little);
    // A segment handed over as a descriptor needs 1.2; a server on another machine has none.
    sharedOffered_ = !swap_ && connection_.sharedMemoryFds();
}

SharedPicture::~SharedPicture() {
    release();
}

void SharedPicture::release() {
    if (segment_ != 0 && !connection_.broken()) {
        xcb_shm_detach(connection_.raw(), segment_);
        connection_.flush();
    }
    segment_ = 0;
    if (mapping_) ::munmap(mapping_, mappedBytes_);
    mapping_ = nullptr;
    mappedBytes_ = 0;
    pixels_ = nullptr;
    inFlight_ = false;
}

std::optional<SharedSegment> attachSharedSegment(Connection& connection, std::size_t bytes,
                                                 const char* name) {
    const int fd = ::memfd_create(name, MFD_CLOEXEC);
    if (fd < 0) return std::nullopt;
    if (::ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    void* mapped = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED) {
        ::close(fd);
        return std::nullopt;
    }
    xcb_connection_t* raw = connection.raw();
    const std::uint32_t id = xcb_generate_id(raw);
    // XCB sends the descriptor and closes it; the mapping keeps the memory.
    xcb_generic_error_t* error = xcb_request_check(raw, xcb_shm_attach_fd_checked(raw, id, fd, 0));
    if (error) {
        std::free(error);
        ::munmap(mapped, bytes);
        return std::nullopt;
    }
    return SharedSegment{id, mapped};
}

bool SharedPicture::attach(std::size_t bytes) {
    const std::optional<SharedSegment> segment =
        attachSharedSegment(connection_, bytes, "kestramond-window");
    if (!segment) return false;
    segment_ = segment->id;
    mapping_ = segment->mapping;
    mappedBytes_ = bytes;
    pixels_ = static_cast<std::uint32_t*>(segment->mapping);
    return true;
}

void SharedPicture::releasePages() {
    if (!pixels_) return;
    // Not while the server may still be reading a put.
    pixelsForWriting();
    if (mapping_) {
        if (::madvise(mapping_, mappedBytes_, MADV_REMOVE) != 0) std::memset(mapping_, 0, mappedBytes_);
        return;
    }
    // Without a segment nothing is kept: the next frame makes the room again.
    plain_.clear();
    plain_.shrink_to_fit();
    pixels_ = nullptr;
    width_ = height_ = 0;
}

bool SharedPicture::resize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (width == width_ && height == height_ && pixels_) return true;
    release();
    plain_.clear();
    plain_.shrink_to_fit();
    width_ = width;
    height_ = height;
    const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
    if (sharedOffered_ && attach(bytes)) return true;
    // Shared memory refused (a server in a container of its own): plain requests from then on.
    sharedOffered_ = false;
    plain_.assign(static_cast<std::size_t>(width) * height, 0);
    pixels_ = plain_.data();
    return true;
}

std::uint32_t* SharedPicture::pixelsForWriting() {
    if (inFlight_) {
        // Done if the server already answered past the last put (it reads the segment as it
        // handles the request); only a put still queued is waited for. A window shown again
        // long after its last frame would otherwise wait behind whatever the server does then.
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        const bool handled = connection_.broken() ||
                             xcb_poll_for_reply(connection_.raw(), lastPut_, &reply, &error) != 0;
        std::free(reply);
        std::free(error);
        if (!handled) connection_.sync();
        inFlight_ = false;
    }
    return pixels_;
}

void SharedPicture::put(xcb_drawable_t drawable, xcb_gcontext_t gc, std::uint8_t depth,
                        const drawing::PixelRect& rect) {
    const drawing::PixelRect r = rect.intersection({0, 0, width_, height_});
    if (r.empty() || !pixels_ || connection_.broken()) return;
    xcb_connection_t* raw = connection_.raw();
    const int w = r.x1 - r.x0, h = r.y1 - r.y0;
    bytes_ += static_cast<std::uint64_t>(w) * h * 4;
    if (segment_ != 0) {
        lastPut_ =
            xcb_shm_put_image(raw, drawable, gc, static_cast<std::uint16_t>(width_),
                              static_cast<std::uint16_t>(height_), static_cast<std::uint16_t>(r.x0),
                              static_cast<std::uint16_t>(r.y0), static_cast<std::uint16_t>(w),
                              static_cast<std::uint16_t>(h), static_cast<std::int16_t>(r.x0),
                              static_cast<std::int16_t>(r.y0), depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0,
                              segment_, 0)
                .sequence;
        ++requests_;
        inFlight_ = true;
        return;
    }
    // A request carries at most the server's limit: taller rectangles go in bands.
    const std::uint32_t limit = xcb_get_maximum_request_length(raw) * 4;
    const int rows =
        std::max(1, static_cast<int>((limit - 64) / (static_cast<std::uint32_t>(w) * 4)));
    for (int top = r.y0; top < r.y1; top += rows) {
        const int bandRows = std::min(rows, r.y1 - top);
        band_.resize(static_cast<std::size_t>(w) * bandRows);
        for (int y = 0; y < bandRows; ++y) {
            const std::uint32_t* from = pixels_ + static_cast<std::size_t>(top + y) * width_ + r.x0;
            std::uint32_t* to = band_.data() + static_cast<std::size_t>(y) * w;
            if (swap_)
                for (int x = 0; x < w; ++x) to[x] = __builtin_bswap32(from[x]);
            else
                std::memcpy(to, from, static_cast<std::size_t>(w) * 4);
        }
        xcb_put_image(raw, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, gc, static_cast<std::uint16_t>(w),
                      static_cast<std::uint16_t>(bandRows), static_cast<std::int16_t>(r.x0),
                      static_cast<std::int16_t>(top), 0, depth,
                      static_cast<std::uint32_t>(band_.size() * 4),
                      reinterpret_cast<const std::uint8_t*>(band_.data()));
        ++requests_;
    }
}

}  // namespace platform::x11
