#pragma once

// Damage: where a drawing's pixels may differ from the drawing before it. A recording pass runs
// the same drawing code as a frame, but each primitive (a fill, a stroke, a text, an image, a
// layer's own drawing) only notes the device pixels it may touch and a fingerprint of everything
// that decides them: its geometry on the device, colours, the groups, clips and effects around
// it, the picture behind a backdrop. Two recordings compared give the rectangles to draw again;
// a still frame gives none. Main thread only.

#include <array>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string_view>
#include <vector>

#include "Platform/drawing/Image.h"
#include "Platform/geometry/Rect.h"

namespace platform::drawing {

// Device pixels [x0, x1) × [y0, y1).
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long area() const { return empty() ? 0 : static_cast<long>(x1 - x0) * (y1 - y0); }
    bool intersects(const PixelRect& o) const {
        return !empty() && !o.empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
    }
    bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    PixelRect intersection(const PixelRect& o) const;
    PixelRect unionWith(const PixelRect& o) const;
    PixelRect expanded(int by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
    // The pixels a box of device coordinates touches.
    static PixelRect covering(const Rect& box);
    bool operator==(const PixelRect&) const = default;
};

// For test failures: "[x0, y0)-(x1, y1)".
std::ostream& operator<<(std::ostream& out, const PixelRect& r);

// A few disjoint-enough rectangles: overlapping or touching ones join, and past a handful the two
// whose union wastes least are joined, so drawing and copying stay a few calls.
class DamageRegion {
public:
    static constexpr std::size_t kMostRects = 8;

    void add(PixelRect r);
    void add(const DamageRegion& other);
    void clear() { rects_.clear(); }
    // Keeps only what lies inside `bounds`.
    void clipTo(const PixelRect& bounds);
    bool empty() const { return rects_.empty(); }
    const std::vector<PixelRect>& rects() const { return rects_; }
    long area() const;
    PixelRect bounds() const;
    bool intersects(const PixelRect& r) const;
    bool contains(int x, int y) const;
    // Whether one of the rectangles holds all of `r`.
    bool holds(const PixelRect& r) const;
    // Every rectangle grown by `by` pixels each way (they may overlap).
    DamageRegion expanded(int by, const PixelRect& within) const;
    bool operator==(const DamageRegion&) const = default;

private:
    void merge();
    std::vector<PixelRect> rects_;
};

// One recorded primitive: its fingerprint, the device pixels it may touch (clipped), and how far
// beyond a clip an effect around it reads (the blur of a group or a shadow cut to the clip).
// Cairo draws a primitive that a clip cuts a little differently from the same one drawn whole
// (it rasterises and samples the part it keeps by other routes, set by the clip's extent), but
// exactly alike under a clip that holds it whole: a drawing limited to some rectangles must hold
// each primitive it meets in one of them, and reach past them by the effects' reach, for its
// pixels to be a whole drawing's.
struct DrawItem {
    std::uint64_t fingerprint = 0;
    PixelRect bounds;
    int reach = 0;
    // A picture drawn only moved and scaled (not turned): one put in the place of another of
    // the same size damages only where the two differ. `placement`: the fingerprint of all
    // but the picture; picture pixel (i, j) starts at device (x0 + i sx, y0 + j sy).
    std::shared_ptr<const Bitmap> picture;
    std::uint64_t placement = 0;
    double x0 = 0, y0 = 0, sx = 0, sy = 0;
    // Drawn pixel for pixel alike whether a clip of whole pixels cuts it or not (a picture put
    // through a map Cairo's fixed point holds exactly): a drawing limited to some rectangles may
    // cut it.
    bool cutsAlike = false;
    // What a picture let go of leaves behind: its size and a print of each square of its pixels
    // (`kPictureTile` a side, row by row), so that a picture made again in its place damages
    // only the squares whose pixels changed.
    std::vector<std::uint64_t> pictureTiles;
    int pictureWidth = 0, pictureHeight = 0;
    // Lets go of the picture, keeping the above.
    void releasePicture();
};

// The primitives of one recorded drawing, in drawing order, and the clip boxes (rounded out to
// pixels) of the groups drawn on the device that must start where they did. Cairo makes a group
// as large as the clip and draws into it offset by the clip's corner; a blur, a shadow or a
// surface sampled through a map comes out a little differently at another offset, so a drawing
// limited to some rectangles keeps the corner of each group holding one in its clip. The other
// groups (geometry, text, gradients, pictures alone) are as large as that drawing's clip.
struct DrawRecord {
    std::vector<DrawItem> items;
    std::vector<PixelRect> groups;
    // Primitives recorded afresh, and items put down again from parts kept from the recording
    // before (RecordedPart).
    std::size_t recorded = 0;
    std::size_t replayed = 0;
    void clear() {
        items.clear();
        groups.clear();
        recorded = 0;
        replayed = 0;
    }
    // Fingerprints no other drawing reuses (a picture that changes every frame).
    static std::uint64_t unique();
};

// The pixels whose drawing may differ between two recordings of the same device size: where a
// primitive of one has no equal in the other, and where the order of equal ones changed. Adds to
// `out`.
void damageBetween(const DrawRecord& before, const DrawRecord& after, DamageRegion& out);

// A fingerprint of a picture's size and pixels (never 0).
std::uint64_t picturePrint(const Bitmap& picture);

// The side of the squares a picture let go of keeps a print of (`DrawItem::pictureTiles`).
inline constexpr int kPictureTile = 16;
// The prints of a picture's squares of `kPictureTile` pixels, row by row.
std::vector<std::uint64_t> pictureTilePrints(const Bitmap& picture);

// Where a drawing limited to rectangles must draw for the pixels of `damage` to come out as the
// whole drawing's: the damage grown by the reach of the effects that meet it, then by every
// primitive it meets (but those that a cut draws alike), until one of its rectangles holds each
// of those whole.
DamageRegion drawingArea(const DrawRecord& record, const DamageRegion& damage,
                         const PixelRect& surface);
// The pixels such a drawing adds to its clip so that each group meeting `area` starts at the
// corner it starts at in the whole drawing (those the record keeps; what they draw themselves is
// not kept).
std::vector<PixelRect> groupCorners(const DrawRecord& record, const DamageRegion& area);

// Fingerprints: a 64-bit mix of values.
class Fingerprint {
public:
    Fingerprint() = default;
    explicit Fingerprint(std::uint64_t seed) : h_(seed) {}
    Fingerprint& add(std::uint64_t v) {
        h_ ^= v + 0x9E3779B97F4A7C15ull + (h_ << 6) + (h_ >> 2);
        h_ *= 0xFF51AFD7ED558CCDull;
        h_ ^= h_ >> 33;
        return *this;
    }
    Fingerprint& add(double v) {
        if (v == 0) v = 0;  // -0 and 0 draw alike
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return add(bits);
    }
    Fingerprint& add(float v) { return add(static_cast<double>(v)); }
    Fingerprint& add(int v) {
        return add(static_cast<std::uint64_t>(static_cast<std::int64_t>(v)));
    }
    Fingerprint& add(bool v) { return add(static_cast<std::uint64_t>(v ? 1 : 2)); }
    Fingerprint& add(std::string_view s);
    Fingerprint& add(const Rect& r) {
        return add(r.minX()).add(r.minY()).add(r.width()).add(r.height());
    }
    Fingerprint& add(const Point& p) { return add(p.x).add(p.y); }
    template <std::size_t N>
    Fingerprint& add(const std::array<double, N>& values) {
        for (double v : values) add(v);
        return *this;
    }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 0x84222325CBF29CE4ull;
};

}  // namespace platform::drawing
