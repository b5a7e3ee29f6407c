#pragma once

// What a window shows where no compositing manager blends it over the screen: the pixels its
// picture draws at half opacity or more, as the X Shape extension's bounding region, with the
// desktop live beneath the rest. The region is kept row by row, so a frame rescans only the rows
// it changed, and is given as YX-banded rectangles (rows with the same runs joined into one
// band). Main thread only.

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

#include "Platform/drawing/Damage.h"

namespace platform::x11 {

// Whether a premultiplied ARGB pixel is inside the drawn region.
constexpr bool shapeDrawn(std::uint32_t pixel) {
    return (pixel >> 24) >= 0x80u;
}

// Makes the pixels of `r` (inside a picture `stride` pixels a row) what the server shows of
// them without a compositing manager: a drawn pixel opaque, its colour as drawn (not darkened by
// its coverage); the others left as they are (outside the shape, never shown).
void shapeSettle(std::uint32_t* pixels, int stride, const drawing::PixelRect& r);

class DrawnShape {
public:
    // A picture of `width` × `height` whose pixels count as drawn from `minAlpha` (of 255) on,
    // every row to be scanned.
    void reset(int width, int height, std::uint32_t minAlpha);
    // Scans again the pixels `changed` holds (premultiplied, `stride` pixels a row): the
    // pixels outside it must be as they were at their last scan.
    void update(const std::uint32_t* pixels, int stride, const drawing::DamageRegion& changed);
    // Whether no pixel is drawn.
    bool empty() const { return drawnRows_ == 0; }
    // Whether the region changed since it was last taken.
    bool changed() const { return changed_; }
    // The smallest rectangle holding every drawn pixel (empty when none is).
    drawing::PixelRect bounds() const;
    // The region as YX-banded rectangles; it counts as taken.
    const std::vector<xcb_rectangle_t>& take();
    int width() const { return width_; }
    int height() const { return height_; }
    std::uint32_t minAlpha() const { return minAlpha_; }

private:
    struct Run {
        std::int16_t x = 0;
        std::uint16_t width = 0;
        bool operator==(const Run&) const = default;
    };
    // Scans the row's pixels from `x0` to `x1`, the rest of the row unchanged since its last scan.
    void scanRow(const std::uint32_t* row, int y, int x0, int x1);

    int width_ = 0;
    int height_ = 0;
    std::uint32_t minAlpha_ = 0x80u;
    std::vector<std::vector<Run>> rows_;
    int drawnRows_ = 0;
    bool changed_ = true;
    std::vector<xcb_rectangle_t> rects_;
    std::vector<Run> rowScratch_;  // a row's runs as rescanned, swapped in when they changed
};

}  // namespace platform::x11
