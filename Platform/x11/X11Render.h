#pragma once

// Pictures kept on the X server and composed there with the Render extension: a window's drawn
// picture, what lies under it and the screen as it was, blended at an alpha by a solid-fill mask,
// so that a step of a fade costs a few requests and no pixels. Needs Render 0.10 (solid fills)
// and the 32-bit ARGB format; `usable()` says whether the server has them. Main thread only.

#include <xcb/render.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

#include "Platform/drawing/Damage.h"

namespace platform::x11 {

class Connection;

class RenderKit {
public:
    explicit RenderKit(Connection& connection);
    RenderKit(const RenderKit&) = delete;
    RenderKit& operator=(const RenderKit&) = delete;

    bool usable() const { return argb_ != 0; }
    xcb_render_pictformat_t argb() const { return argb_; }
    // The format of `visual`'s pixels; 0 when the server names none.
    xcb_render_pictformat_t formatOf(xcb_visualid_t visual) const;
    // A picture of `drawable` in `format`; with `inferiors`, drawing from it reads the windows
    // over it too (the root as it shows).
    xcb_render_picture_t picture(xcb_drawable_t drawable, xcb_render_pictformat_t format,
                                 bool inferiors = false);
    // `source` over what `target` holds in `r` (target pixels; `sx`,`sy` the source's pixel at
    // the target's 0,0), at `alpha` (1: no mask); `replace` puts it in place of what was there.
    void compose(xcb_render_picture_t source, xcb_render_picture_t target,
                 const drawing::PixelRect& r, int sx, int sy, double alpha, bool replace);
    // Composite requests sent so far, and the target pixels they covered.
    std::uint64_t composites() const { return composites_; }
    std::uint64_t pixelsComposed() const { return pixelsComposed_; }

private:
    Connection& connection_;
    xcb_render_pictformat_t argb_ = 0;
    std::uint64_t composites_ = 0;
    std::uint64_t pixelsComposed_ = 0;
    struct VisualFormat {
        xcb_visualid_t visual;
        xcb_render_pictformat_t format;
    };
    std::vector<VisualFormat> visuals_;
};

// A pixmap of 32-bit ARGB pixels on the server with its picture; none until sized.
class ServerPicture {
public:
    ServerPicture(Connection& connection, RenderKit& kit) : connection_(connection), kit_(kit) {}
    ~ServerPicture() { release(); }
    ServerPicture(const ServerPicture&) = delete;
    ServerPicture& operator=(const ServerPicture&) = delete;

    // Room for `width` × `height`; what it held is lost when the size changes.
    void resize(int width, int height);
    void release();
    xcb_pixmap_t pixmap() const { return pixmap_; }
    xcb_render_picture_t picture() const { return picture_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    Connection& connection_;
    RenderKit& kit_;
    xcb_pixmap_t pixmap_ = 0;
    xcb_render_picture_t picture_ = 0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace platform::x11
