/*
 * Copies rectangles of X server pixels into a Bitmap as opaque 0xFFRRGGBB words. The constructor
 * decides once whether the root's layout can be read and whether bytes need swapping. A root
 * rectangle is clipped by grab and passed to grabDrawable, which tries grabShared and falls back
 * to grabPlain; both convert through copyRows. The shared segment is kept between grabs until a
 * larger one, release, a failed shared grab or the destructor drops it. The connection must
 * outlive the object, since dropping the segment may send a detach.
 */
#include "Platform/x11/X11Capture.h"

#include <sys/mman.h>
#include <unistd.h>
#include <xcb/shm.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "Platform/x11/X11Connection.h"
#include "Platform/x11/X11SharedPicture.h"
#include "Platform/x11/X11Wait.h"

namespace platform::x11 {

namespace {

// The root visual's colour masks, as the pixels are read: 0x00RRGGBB in a 32-bit word.
bool grabRootReadable(xcb_connection_t* raw, xcb_screen_t* screen) {
    if (screen->root_depth != 24 && screen->root_depth != 32) return false;
    const xcb_setup_t* setup = xcb_get_setup(raw);
    bool wide = false;
    // Depth and storage differ: pixels of depth 24 may be stored in 24 or 32 bits, and copyRows
    // steps four bytes at a time, so only the 32-bit layout passes.
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == screen->root_depth) wide = f.data->bits_per_pixel == 32;
    if (!wide) return false;
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d))
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
            if (v.data->visual_id == screen->root_visual)
                return v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                       v.data->red_mask == 0xFF0000u && v.data->green_mask == 0xFF00u &&
                       v.data->blue_mask == 0xFFu;
    return false;
}

}  // namespace

ScreenGrab::ScreenGrab(Connection& connection) : connection_(connection) {
    xcb_connection_t* raw = connection_.raw();
    usable_ = grabRootReadable(raw, connection_.screen());
    const bool littleServer = xcb_get_setup(raw)->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    swap_ = littleServer != (std::endian::native == std::endian::little);
    sharedOffered_ = connection_.sharedMemoryFds();
}

ScreenGrab::~ScreenGrab() {
    dropSegment();
}

void ScreenGrab::dropSegment() {
    // A broken connection gets no request, but the local mapping is still released. Zeroing the id
    // and the pointer lets a second call do nothing, as when release() comes before the
    // destructor.
    if (attached_ != 0 && !connection_.broken()) {
        xcb_shm_detach(connection_.raw(), attached_);
        connection_.flush();
    }
    attached_ = 0;
    if (mapping_) ::munmap(mapping_, mappedBytes_);
    mapping_ = nullptr;
    mappedBytes_ = 0;
}

bool ScreenGrab::ensureSegment(std::size_t bytes) {
    // A larger segment serves smaller grabs: one made for 1920x1080 (8294400 bytes) is reused for
    // 800x600 (1920000 bytes).
    if (attached_ != 0 && mappedBytes_ >= bytes) return true;
    dropSegment();
    const std::optional<SharedSegment> segment =
        attachSharedSegment(connection_, bytes, "kestramond-screen");
    if (!segment) return false;
    attached_ = segment->id;
    mapping_ = segment->mapping;
    mappedBytes_ = bytes;
    return true;
}

void ScreenGrab::copyRows(const std::uint8_t* data, int width, int height,
                          drawing::Bitmap& out) const {
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<std::size_t>(width) * height, 0);
    const std::size_t count = out.pixels.size();
    // The root has no alpha: what shows is opaque. One pass over the rows read.
    std::uint32_t* to = out.pixels.data();
    // With foreign byte order, pixel 0x00112233 is loaded as 0x33221100; the swap restores it and
    // the OR makes it 0xFF112233. Without the swap the OR would overwrite blue, not the unused
    // byte. memcpy avoids assuming that `data` is aligned.
    if (swap_) {
        for (std::size_t i = 0; i < count; ++i) {
            std::uint32_t p;
            std::memcpy(&p, data + i * 4, 4);
            to[i] = __builtin_bswap32(p) | 0xFF000000u;
        }
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            std::uint32_t p;
            std::memcpy(&p, data + i * 4, 4);
            to[i] = p | 0xFF000000u;
        }
    }
}

bool ScreenGrab::grabShared(xcb_drawable_t drawable, int x, int y, int width, int height,
                            drawing::Bitmap& out) {
    const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
    if (!ensureSegment(bytes)) return false;
    xcb_connection_t* raw = connection_.raw();
    // The server fills the segment from offset 0 before it replies, so mapping_ is read only once
    // the reply is in and reports enough bytes.
    Reply<xcb_shm_get_image_reply_t> reply(replyWithin<xcb_shm_get_image_reply_t>(
        raw,
        xcb_shm_get_image(raw, drawable, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                          static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height),
                          ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, attached_, 0),
        kImageReplySeconds));
    if (!reply || reply->size < bytes) return false;
    copyRows(static_cast<const std::uint8_t*>(mapping_), width, height, out);
    return true;
}

bool ScreenGrab::grabPlain(xcb_drawable_t drawable, int x, int y, int width, int height,
                           drawing::Bitmap& out) {
    xcb_connection_t* raw = connection_.raw();
    // A reply holds at most the server's request limit; taller pictures come in bands.
    const std::uint32_t limit = xcb_get_maximum_request_length(raw) * 4;
    // The request limit is counted in four-byte units. A limit of 65535 units is 262140 bytes; at
    // 1920 pixels (7680 bytes a row) 34 rows fit and 33 are asked for, leaving room for the
    // reply's header. At least one row is taken, or the loop below would never advance.
    const int rows =
        std::max(1, static_cast<int>(limit / (static_cast<std::uint32_t>(width) * 4)) - 1);
    drawing::Bitmap band;
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<std::size_t>(width) * height, 0);
    for (int top = 0; top < height; top += rows) {
        const int h = std::min(rows, height - top);
        Reply<xcb_get_image_reply_t> reply(replyWithin<xcb_get_image_reply_t>(
            raw,
            xcb_get_image(raw, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, static_cast<std::int16_t>(x),
                          static_cast<std::int16_t>(y + top), static_cast<std::uint16_t>(width),
                          static_cast<std::uint16_t>(h), ~0u),
            kImageReplySeconds));
        if (!reply || xcb_get_image_data_length(reply.get()) < static_cast<int>(width * h * 4)) {
            return false;
        }
        copyRows(xcb_get_image_data(reply.get()), width, h, band);
        // copyRows resizes `band` to this band's rows, so a shorter last band copies just its own
        // pixels. Row `top` starts at index top * width.
        std::copy(band.pixels.begin(), band.pixels.end(),
                  out.pixels.begin() + static_cast<std::ptrdiff_t>(top) * width);
    }
    return true;
}

bool ScreenGrab::grab(const Rect& root, drawing::Bitmap& out) {
    if (!usable_ || connection_.broken()) return false;
    xcb_screen_t* screen = connection_.screen();
    // Edges round outwards so that partly covered pixels are included: 10.4 to 20.2 reads columns
    // 10 up to but not including 21, 11 in all.
    const int x0 = std::max(0, static_cast<int>(std::floor(root.minX())));
    const int y0 = std::max(0, static_cast<int>(std::floor(root.minY())));
    const int x1 = std::min<int>(screen->width_in_pixels, static_cast<int>(std::ceil(root.maxX())));
    const int y1 =
        std::min<int>(screen->height_in_pixels, static_cast<int>(std::ceil(root.maxY())));
    if (x1 <= x0 || y1 <= y0) return false;
    return grabDrawable(connection_.root(), x0, y0, x1 - x0, y1 - y0, out);
}

bool ScreenGrab::grabDrawable(xcb_drawable_t drawable, int x, int y, int width, int height,
                              drawing::Bitmap& out) {
    if (!usable_ || connection_.broken() || width <= 0 || height <= 0) return false;
    if (sharedOffered_ && grabShared(drawable, x, y, width, height, out)) return true;
    // Shared memory refused once (a server in a container of its own): plain replies from then on.
    if (sharedOffered_) {
        sharedOffered_ = false;
        dropSegment();
    }
    return grabPlain(drawable, x, y, width, height, out);
}

}  // namespace platform::x11
