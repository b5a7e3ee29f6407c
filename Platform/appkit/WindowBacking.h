#pragma once

// A window's picture kept from frame to frame. Each update records where the window's drawing
// would put each of its primitives and what decides their pixels, compares that with the update
// before, and draws again only inside what changed (Damage.h); a frame with no change draws no
// pixel. The picture is always the one `renderWindowContent` would make whole. Backdrop layers
// read the backdrop scope current while an update runs. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/drawing/Canvas.h"
#include "Platform/drawing/Damage.h"
#include "Platform/geometry/Size.h"

namespace platform {

class Window;

class WindowBacking {
public:
    WindowBacking();
    ~WindowBacking();
    WindowBacking(const WindowBacking&) = delete;
    WindowBacking& operator=(const WindowBacking&) = delete;

    // Brings the picture up to date with `window` at `scale` pixels a point and answers the
    // device pixels drawn again: empty when nothing changed, the whole picture the first time,
    // after `invalidate` and when the size or scale changed.
    const drawing::DamageRegion& update(const Window& window, double scale);
    // The next update draws the whole picture.
    void invalidate() { whole_ = true; }
    // Lets go of the picture's memory and keeps what it recorded: the pixels become transparent,
    // and the next update draws again, besides what changed, wherever the picture was not; a
    // mostly transparent picture (a window parked between showings) thus draws little on its
    // next show, as it would had it been kept. The pictures its record held are let go of, a print
    // of each square of their pixels kept: one made again draws only where its pixels changed.
    void releasePixels();

    // The picture; none before the first update.
    const drawing::RenderSurface* surface() const { return surface_.get(); }
    int pixelWidth() const { return surface_ ? surface_->pixelWidth() : 0; }
    int pixelHeight() const { return surface_ ? surface_->pixelHeight() : 0; }
    // A few rectangles outside which the picture is transparent (squares of `kInkTile` pixels
    // holding a drawn pixel, joined); empty before the first update and after `releasePixels`.
    const drawing::DamageRegion& inked() const { return inked_; }
    static constexpr int kInkTile = 32;
    // What the last update drew again.
    const drawing::DamageRegion& damage() const { return damage_; }
    // The last update's recording.
    const drawing::DrawRecord& record() const { return record_; }

    // Pixels drawn so far, and the updates that drew any.
    std::uint64_t pixelsDrawn() const { return pixelsDrawn_; }
    std::uint64_t framesDrawn() const { return framesDrawn_; }

private:
    std::unique_ptr<drawing::RenderSurface> surface_;
    Size size_;
    double scale_ = 0;
    bool whole_ = true;
    drawing::DrawRecord record_;
    drawing::DrawRecord next_;
    // Looks again at the squares `changed` meets for drawn pixels.
    void markInk(const drawing::DamageRegion& changed);

    drawing::DamageRegion damage_;
    // Whether each square (row by row) holds a drawn pixel, and what they make.
    std::vector<std::uint8_t> inkTiles_;
    int tilesWide_ = 0;
    drawing::DamageRegion inked_;
    // What `releasePixels` cleared that was drawn: drawn again by the next update.
    drawing::DamageRegion cleared_;
    std::uint64_t pixelsDrawn_ = 0;
    std::uint64_t framesDrawn_ = 0;
};

// Whether a window may show something new since it was last drawn. Besides its views' own
// drawing (which says so through `viewsNeedDisplay`), its picture depends on every view's frame,
// hidden flag and alpha, every layer's last write and count of sublayers, the window's size, key
// state and scheme (folded into one print), and on what animates: a layer, the window's alpha, a
// display link of its own. With none of those, the picture is the one drawn last, and a turn of
// the run loop made by other work (another window's display link) need not record the window
// again. Main thread only.
class RedrawWatch {
public:
    struct Why {
        bool asked = false;     // its views asked for display
        bool changed = false;   // a view's frame or a layer, its size, key state or scheme
        bool animates = false;  // a layer animates
        bool linked = false;    // a display link may draw in it
        bool fading = false;    // its alpha animates
        bool any() const { return asked || changed || animates || linked || fading; }
        // "its views asked for display, a layer animates": what is set, for a developer's trace.
        std::string text() const;
    };
    // What may have changed since `drawn`; all of it changed before the first.
    Why check(const Window& window) const;
    // The window was just drawn: it stands as its picture shows.
    void drawn(const Window& window);

private:
    std::uint64_t print_ = 0;
    bool known_ = false;
};

}  // namespace platform
