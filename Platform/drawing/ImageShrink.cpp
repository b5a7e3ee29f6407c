#include "Platform/drawing/ImageShrink.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Platform/drawing/Image.h"

namespace platform::drawing::detail {

namespace {

std::atomic<bool> gShrinkPasses{true};

using Fixed = std::int32_t;  // 16.16
constexpr Fixed kFixedOne = 65536;

// Cairo's box kernel: how much of a pixel at distance `x` a box `r` wide covers.
double shrinkBox(double x, double r) {
    return std::max(0.0, std::min(std::min(r, 1.0), std::min((r + 1) / 2 - x, (r + 1) / 2 + x)));
}

// The taps of one axis at each of its phases, as Cairo makes them for a box `r` pixels wide.
struct ShrinkAxis {
    int width = 0;
    int phaseBits = 0;
    std::vector<Fixed> weights;  // phase after phase, `width` each

    void make(double r) {
        width = r < 1 ? 2 : static_cast<int>(std::ceil(r + 1));
        phaseBits = 0;
        if (width > 1)
            while (r * (1 << phaseBits) <= 128.0) ++phaseBits;
        const int phases = 1 << phaseBits;
        weights.resize(static_cast<std::size_t>(phases) * static_cast<std::size_t>(width));
        std::vector<double>& v = raw_;
        v.resize(static_cast<std::size_t>(width));
        for (int i = 0; i < phases; ++i) {
            const double frac = (i + 0.5) / phases;
            // The distance to the centre of the leftmost pixel the kernel reads.
            const double x1 = std::ceil(frac - width / 2.0 - 0.5) - frac + 0.5;
            double total = 0;
            for (int j = 0; j < width; ++j) total += v[static_cast<std::size_t>(j)] = shrinkBox(x1 + j, r);
            Fixed* out = weights.data() + static_cast<std::size_t>(i) * width;
            Fixed sum = 0;
            for (int j = 0; j < width; ++j)
                sum += out[j] = static_cast<Fixed>(v[static_cast<std::size_t>(j)] / total * 65536.0);
            // What the rounding lost goes to the middle tap.
            out[width / 2] += kFixedOne - sum;
        }
    }

private:
    std::vector<double> raw_;
};

// Where one device pixel's taps start on an axis and which phase's weights they take: the
// pixel's centre mapped to the picture in 16.16, moved to the middle of its phase.
struct ShrinkTap {
    int first = 0;
    const Fixed* weights = nullptr;
};
ShrinkTap shrinkTap(const ShrinkAxis& axis, double scale, double offset, int pixel) {
    const auto v = static_cast<std::int64_t>(std::llround((scale * (pixel + 0.5) + offset) * 65536.0));
    const int shift = 16 - axis.phaseBits;
    const std::int64_t at = ((v >> shift) << shift) + ((std::int64_t{1} << shift) >> 1);
    const auto phase = static_cast<int>((at & 0xFFFF) >> shift);
    const std::int64_t reach = ((static_cast<std::int64_t>(axis.width) << 16) - kFixedOne) >> 1;
    return {static_cast<int>((at - 1 - reach) >> 16),
            axis.weights.data() + static_cast<std::size_t>(phase) * axis.width};
}

// The passes' scratch, kept from paint to paint on each thread.
struct ShrinkScratch {
    ShrinkAxis x, y;
    std::vector<ShrinkTap> columns;
    std::vector<std::int32_t> rows;  // four channels a pixel, the horizontal pass's sums
    std::vector<std::int64_t> acc;  // one device row's four channels
    std::vector<std::uint32_t> out;
};
ShrinkScratch& shrinkScratch() {
    thread_local ShrinkScratch scratch;
    return scratch;
}

}  // namespace

void setShrinkPasses(bool on) {
    gShrinkPasses.store(on);
}

bool shrinkPasses() {
    return gShrinkPasses.load();
}

bool paintShrunk(cairo_t* cr, const Bitmap& picture, const double (&m)[6], double alpha) {
    if (!gShrinkPasses.load()) return false;
    const double xx = m[0], yx = m[1], xy = m[2], yy = m[3], x0 = m[4], y0 = m[5];
    if (yx != 0 || xy != 0 || !(xx > 0) || !(yy > 0)) return false;
    const int sw = picture.width, sh = picture.height;
    if (sw <= 0 || sh <= 0) return false;
    // Cairo's GOOD filter: a box as wide as the shrink up to 16 pixels, none (bilinear) below a
    // shrink of 1/0.75; bilinear both ways is pixman's quick path already.
    const auto boxOf = [](double r) { return r > 16 ? 16.0 : r < 1 / 0.75 ? 1.0 : r; };
    const double rx = boxOf(xx), ry = boxOf(yy);
    if (rx == 1 && ry == 1) return false;
    const cairo_operator_t op = cairo_get_operator(cr);
    if (op != CAIRO_OPERATOR_OVER && op != CAIRO_OPERATOR_ADD) return false;
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return false;
    double scaleX = 1, scaleY = 1;
    cairo_surface_get_device_scale(target, &scaleX, &scaleY);
    if (scaleX != 1 || scaleY != 1) return false;

    ShrinkScratch& s = shrinkScratch();
    s.x.make(rx);
    s.y.make(ry);
    // The device pixels whose taps may read the picture, within the clip.
    double cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
    cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
    const int X0 = std::max(static_cast<int>(std::floor(cx0)),
                            static_cast<int>(std::floor((-s.x.width - 1 - x0) / xx)));
    const int X1 = std::min(static_cast<int>(std::ceil(cx1)),
                            static_cast<int>(std::ceil((sw + s.x.width + 1 - x0) / xx)));
    const int Y0 = std::max(static_cast<int>(std::floor(cy0)),
                            static_cast<int>(std::floor((-s.y.width - 1 - y0) / yy)));
    const int Y1 = std::min(static_cast<int>(std::ceil(cy1)),
                            static_cast<int>(std::ceil((sh + s.y.width + 1 - y0) / yy)));
    const int w = X1 - X0, h = Y1 - Y0;
    if (w <= 0 || h <= 0) return true;  // nothing of it within the clip
    if (static_cast<long>(w) * h > 16L * 1024 * 1024) return false;

    s.columns.resize(static_cast<std::size_t>(w));
    for (int i = 0; i < w; ++i) s.columns[static_cast<std::size_t>(i)] = shrinkTap(s.x, xx, x0, X0 + i);
    const ShrinkTap top = shrinkTap(s.y, yy, y0, Y0), bottom = shrinkTap(s.y, yy, y0, Y1 - 1);
    const int r0 = std::max(0, top.first), r1 = std::min(sh, bottom.first + s.y.width);
    const int rowsRead = std::max(0, r1 - r0);

    // Along x: each picture row the rows of the device read, summed at every device column.
    s.rows.resize(static_cast<std::size_t>(rowsRead) * w * 4);
    for (int r = 0; r < rowsRead; ++r) {
        const std::uint32_t* row = picture.pixels.data() + static_cast<std::size_t>(r0 + r) * sw;
        std::int32_t* sums = s.rows.data() + static_cast<std::size_t>(r) * w * 4;
        for (int i = 0; i < w; ++i, sums += 4) {
            const ShrinkTap& tap = s.columns[static_cast<std::size_t>(i)];
            const int from = std::max(0, tap.first), to = std::min(sw, tap.first + s.x.width);
            std::int32_t a = 0, red = 0, g = 0, b = 0;
            for (int k = from; k < to; ++k) {
                const Fixed f = tap.weights[k - tap.first];
                const std::uint32_t p = row[k];
                a += static_cast<std::int32_t>(p >> 24) * f;
                red += static_cast<std::int32_t>((p >> 16) & 0xFF) * f;
                g += static_cast<std::int32_t>((p >> 8) & 0xFF) * f;
                b += static_cast<std::int32_t>(p & 0xFF) * f;
            }
            sums[0] = a;
            sums[1] = red;
            sums[2] = g;
            sums[3] = b;
        }
    }
    // Along y: the rows' sums weighed into each device pixel, rounded as pixman rounds.
    s.out.resize(static_cast<std::size_t>(w) * h);
    std::vector<std::int64_t>& acc = s.acc;
    acc.resize(static_cast<std::size_t>(w) * 4);
    for (int j = 0; j < h; ++j) {
        const ShrinkTap tap = shrinkTap(s.y, yy, y0, Y0 + j);
        std::fill(acc.begin(), acc.end(), 0);
        const int from = std::max(r0, tap.first), to = std::min(r1, tap.first + s.y.width);
        for (int q = from; q < to; ++q) {
            const std::int64_t f = tap.weights[q - tap.first];
            if (f == 0) continue;
            const std::int32_t* sums = s.rows.data() + static_cast<std::size_t>(q - r0) * w * 4;
            for (std::size_t c = 0; c < acc.size(); ++c) acc[c] += f * sums[c];
        }
        std::uint32_t* out = s.out.data() + static_cast<std::size_t>(j) * w;
        for (int i = 0; i < w; ++i) {
            const auto channel = [&](int c) {
                const std::int64_t v = (acc[static_cast<std::size_t>(i) * 4 + c] + (std::int64_t{1} << 31)) >> 32;
                return static_cast<std::uint32_t>(std::clamp<std::int64_t>(v, 0, 255));
            };
            out[i] = channel(0) << 24 | channel(1) << 16 | channel(2) << 8 | channel(3);
        }
    }
    cairo_surface_t* shrunk = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(s.out.data()), CAIRO_FORMAT_ARGB32, w, h, w * 4);
    cairo_set_source_surface(cr, shrunk, X0, Y0);
    if (alpha < 1)
        cairo_paint_with_alpha(cr, alpha);
    else
        cairo_paint(cr);
    // The context lets go of the scratch it was given (the caller's state is restored after).
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_surface_destroy(shrunk);
    // A sprite's scratch stays for the next step; a large picture's (an icon shrunk from its
    // file) goes, so an idle program holds none of it.
    constexpr std::size_t kKeptWords = 64 * 1024;
    if (s.rows.capacity() > kKeptWords) std::vector<std::int32_t>().swap(s.rows);
    if (s.out.capacity() > kKeptWords) std::vector<std::uint32_t>().swap(s.out);
    return true;
}

}  // namespace platform::drawing::detail
