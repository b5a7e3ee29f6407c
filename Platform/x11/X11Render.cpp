/*
 * Checks once whether the X server can blend 32-bit pictures, then sends the requests that make,
 * blend and free them. The constructor fills the format table and the ARGB format that the later
 * calls read. A picture sized by `resize` takes that format, so the kit must be usable first.
 * Drawing requests are only queued on the shared connection and their errors are not looked at
 * here; the constructor alone waits for replies.
 */
#include "Platform/x11/X11Render.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Platform/x11/X11Connection.h"

namespace platform::x11 {

RenderKit::RenderKit(Connection& connection) : connection_(connection) {
    xcb_connection_t* raw = connection_.raw();
    if (connection_.broken()) return;
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(raw, &xcb_render_id);
    if (!ext || !ext->present) return;
    // Both requests go out before either reply is awaited, so the two questions cost one round
    // trip.
    const auto versionCookie = xcb_render_query_version(raw, 0, 11);
    const auto formatsCookie = xcb_render_query_pict_formats(raw);
    Reply<xcb_render_query_version_reply_t> version(
        xcb_render_query_version_reply(raw, versionCookie, nullptr));
    Reply<xcb_render_query_pict_formats_reply_t> formats(
        xcb_render_query_pict_formats_reply(raw, formatsCookie, nullptr));
    // Solid fills came with 0.10.
    if (!version || !formats ||
        (version->major_version == 0 && version->minor_version < 10))
        return;
    // The wanted layout has alpha in the top byte, then red, green and blue. Render gives masks
    // already shifted down, hence 0xFF for each channel.
    xcb_render_pictformat_t argb = 0;
    for (auto it = xcb_render_query_pict_formats_formats_iterator(formats.get()); it.rem;
         xcb_render_pictforminfo_next(&it)) {
        const xcb_render_pictforminfo_t& f = *it.data;
        const xcb_render_directformat_t& d = f.direct;
        if (f.type == XCB_RENDER_PICT_TYPE_DIRECT && f.depth == 32 && d.alpha_mask == 0xFF &&
            d.alpha_shift == 24 && d.red_mask == 0xFF && d.red_shift == 16 &&
            d.green_mask == 0xFF && d.green_shift == 8 && d.blue_mask == 0xFF && d.blue_shift == 0)
            argb = f.id;
    }
    for (auto screen = xcb_render_query_pict_formats_screens_iterator(formats.get()); screen.rem;
         xcb_render_pictscreen_next(&screen))
        for (auto depth = xcb_render_pictscreen_depths_iterator(screen.data); depth.rem;
             xcb_render_pictdepth_next(&depth))
            for (auto v = xcb_render_pictdepth_visuals_iterator(depth.data); v.rem;
                 xcb_render_pictvisual_next(&v)) {
                visuals_.push_back({v.data->visual, v.data->format});
            }
    // Set last: each early return above leaves it 0, which is what `usable()` tests.
    argb_ = argb;
}

xcb_render_pictformat_t RenderKit::formatOf(xcb_visualid_t visual) const {
    for (const VisualFormat& each : visuals_)
        if (each.visual == visual) return each.format;
    return 0;
}

// The caller owns the returned id and must free it.
xcb_render_picture_t RenderKit::picture(xcb_drawable_t drawable, xcb_render_pictformat_t format,
                                        bool inferiors) {
    xcb_connection_t* raw = connection_.raw();
    const xcb_render_picture_t id = xcb_generate_id(raw);
    const std::uint32_t mode = XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS;
    xcb_render_create_picture(raw, id, drawable, format,
                              inferiors ? XCB_RENDER_CP_SUBWINDOW_MODE : 0,
                              inferiors ? &mode : nullptr);
    return id;
}

void RenderKit::compose(xcb_render_picture_t source, xcb_render_picture_t target,
                        const drawing::PixelRect& r, int sx, int sy, double alpha, bool replace) {
    if (r.empty()) return;
    xcb_connection_t* raw = connection_.raw();
    // Render takes 16-bit alpha: 0.5 gives 32768, and a value that rounds to 0xFFFF goes without a
    // mask.
    const auto a = static_cast<std::uint16_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 0xFFFF));
    xcb_render_picture_t mask = XCB_NONE;
    if (a != 0xFFFF) {
        mask = xcb_generate_id(raw);
        xcb_render_create_solid_fill(raw, mask, xcb_render_color_t{0, 0, 0, a});
    }
    // With `r` from 10,20 to 110,70 and `sx`,`sy` of -10,-20, the source is read from 0,0 and 100
    // × 50 pixels land at 10,20. Replacing at an alpha below 1 stores the source scaled by it,
    // with nothing of the old pixels mixed in.
    xcb_render_composite(raw, replace ? XCB_RENDER_PICT_OP_SRC : XCB_RENDER_PICT_OP_OVER, source,
                         mask, target, static_cast<std::int16_t>(r.x0 + sx),
                         static_cast<std::int16_t>(r.y0 + sy), 0, 0,
                         static_cast<std::int16_t>(r.x0), static_cast<std::int16_t>(r.y0),
                         static_cast<std::uint16_t>(r.x1 - r.x0),
                         static_cast<std::uint16_t>(r.y1 - r.y0));
    // The server handles requests in order, so the mask can be freed as soon as the composite is
    // queued.
    if (mask != XCB_NONE) xcb_render_free_picture(raw, mask);
    ++composites_;
    pixelsComposed_ += static_cast<std::uint64_t>(r.area());
}

void ServerPicture::resize(int width, int height) {
    // X refuses a pixmap with a zero side, so an empty size becomes 1 × 1.
    width = std::max(1, width);
    height = std::max(1, height);
    if (pixmap_ && width == width_ && height == height_) return;
    release();
    xcb_connection_t* raw = connection_.raw();
    pixmap_ = xcb_generate_id(raw);
    xcb_create_pixmap(raw, 32, pixmap_, connection_.root(), static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height));
    picture_ = kit_.picture(pixmap_, kit_.argb());
    width_ = width;
    height_ = height;
}

// Zeroing the ids makes a second call, such as the destructor's, send nothing. On a broken
// connection the ids are just forgotten.
void ServerPicture::release() {
    if (pixmap_ && !connection_.broken()) {
        xcb_render_free_picture(connection_.raw(), picture_);
        xcb_free_pixmap(connection_.raw(), pixmap_);
    }
    pixmap_ = 0;
    picture_ = 0;
    width_ = height_ = 0;
}

}  // namespace platform::x11
