#pragma once

// Reads what the screen shows: a rectangle of the root window's pixels (or of a window's or a
// pixmap of the root's depth), through a shared memory
// segment (MIT-SHM 1.2, a memfd handed to the server) where the server offers one, else through
// a plain GetImage reply. Only 24- and 32-bit true-colour roots stored 32 bits a pixel are read.
// One per connection; on the thread that owns the connection.

#include <cstddef>
#include <xcb/xcb.h>

#include <cstdint>
#include <optional>

#include "Platform/drawing/Image.h"
#include "Platform/geometry/Rect.h"

namespace platform::x11 {

class Connection;

class ScreenGrab {
public:
    explicit ScreenGrab(Connection& connection);
    ~ScreenGrab();
    ScreenGrab(const ScreenGrab&) = delete;
    ScreenGrab& operator=(const ScreenGrab&) = delete;

    // The root's pixels in `root` (root coordinates, clipped to the root), opaque, into `out`
    // (its storage reused); false, `out` untouched, when the server refuses.
    bool grab(const Rect& root, drawing::Bitmap& out);
    // The same of `drawable` (of the root's depth), `x`,`y` `width`x`height` inside it; the
    // caller keeps the rectangle inside.
    bool grabDrawable(xcb_drawable_t drawable, int x, int y, int width, int height,
                      drawing::Bitmap& out);
    // Whether the last grab went through shared memory.
    bool sharedMemory() const { return attached_ != 0; }
    // Lets go of the shared segment grabs read into (a screen's worth); the next grab makes one.
    void release() { dropSegment(); }

private:
    bool grabShared(xcb_drawable_t drawable, int x, int y, int width, int height,
                    drawing::Bitmap& out);
    bool grabPlain(xcb_drawable_t drawable, int x, int y, int width, int height,
                   drawing::Bitmap& out);
    // A segment of at least `bytes`, attached to the server; false when none can be had.
    bool ensureSegment(std::size_t bytes);
    void dropSegment();
    void copyRows(const std::uint8_t* data, int width, int height, drawing::Bitmap& out) const;

    Connection& connection_;
    bool usable_ = false;  // the root's pixels are laid out as this reads them
    bool sharedOffered_ = false;
    bool swap_ = false;           // the server's byte order is not ours
    std::uint32_t attached_ = 0;  // the segment's id on the server; 0: none
    void* mapping_ = nullptr;
    std::size_t mappedBytes_ = 0;
};

}  // namespace platform::x11
