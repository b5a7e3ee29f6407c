#include "Platform/drawing/LayerRenderer.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

#include "Platform/drawing/BackdropLayer.h"
#include "Platform/drawing/CairoPath.h"
#include "Platform/drawing/DrawRecorder.h"
#include "Platform/drawing/GradientLayer.h"
#include "Platform/drawing/PangoText.h"
#include "Platform/runtime/Clock.h"

namespace platform::drawing {

namespace {

std::uint64_t gLayerRasterizations = 0;
std::uint64_t gBackdropRenders = 0;

// The values a layer presents: the model itself while nothing animates on it (a copy of every
// property of every layer drawn, at every frame, was a tenth of the ring's drawing).
std::shared_ptr<const Layer> layerShown(const Layer& model) {
    if (!model.hasRunningAnimations())
        return std::shared_ptr<const Layer>(std::shared_ptr<const Layer>(), &model);
    return model.presentation();
}

// ---- small geometry: 3x3 matrices acting on row vectors [x y 1] ----------------------------

using Mat3 = std::array<double, 9>;

Mat3 mat3Multiply(const Mat3& a, const Mat3& b) {
    Mat3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r[i * 3 + j] += a[i * 3 + k] * b[k * 3 + j];
    return r;
}

std::optional<Mat3> mat3Invert(const Mat3& m) {
    const double a = m[0], b = m[1], c = m[2], d = m[3], e = m[4], f = m[5], g = m[6], h = m[7],
                 i = m[8];
    const double A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const double det = a * A + b * B + c * C;
    if (std::abs(det) < 1e-15) return std::nullopt;
    const double k = 1 / det;
    return Mat3{A * k, -(b * i - c * h) * k, (b * f - c * e) * k,
                B * k, (a * i - c * g) * k,  -(a * f - c * d) * k,
                C * k, -(a * h - b * g) * k, (a * e - b * d) * k};
}

Mat3 mat3Translate(double x, double y) {
    return {1, 0, 0, 0, 1, 0, x, y, 1};
}

Mat3 mat3FromAffine(const cairo_matrix_t& m) {
    return {m.xx, m.yx, 0, m.xy, m.yy, 0, m.x0, m.y0, 1};
}

// The z = 0 plane of a layer transform: [m11 m12 m14; m21 m22 m24; m41 m42 m44].
Mat3 mat3FromTransform(const Transform3D& t) {
    return {t.m11, t.m12, t.m14, t.m21, t.m22, t.m24, t.m41, t.m42, t.m44};
}

// Projects; none behind the eye (w not positive).
std::optional<Point> mat3Apply(const Mat3& m, Point p) {
    const double x = p.x * m[0] + p.y * m[3] + m[6];
    const double y = p.x * m[1] + p.y * m[4] + m[7];
    const double w = p.x * m[2] + p.y * m[5] + m[8];
    if (w <= 1e-9) return std::nullopt;
    return Point{x / w, y / w};
}

// The box of a rectangle's projected corners; null when a corner falls behind the eye.
Rect mat3ApplyRect(const Mat3& m, const Rect& r) {
    Rect out = Rect::null();
    for (Point c : {Point{r.minX(), r.minY()}, Point{r.maxX(), r.minY()}, Point{r.minX(), r.maxY()},
                    Point{r.maxX(), r.maxY()}}) {
        auto q = mat3Apply(m, c);
        if (!q) return Rect::null();
        out = out.unionWith(Rect{q->x, q->y, 0, 0});
    }
    return out;
}

// ---- paths and colours ---------------------------------------------------------------------

void layerRendererSource(cairo_t* cr, const Color& color, ColorScheme scheme) {
    const Rgba c = color.resolved(scheme);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

Path layerOutline(const Rect& b, const Layer& l) {
    if (l.cornerRadius() > 0) return Path::roundedRect(b, l.cornerRadius(), l.cornerCurve());
    return Path::rect(b);
}

// Where the contents image lands in the bounds, by gravity.
Rect layerContentsRect(const Layer& l, const Image& image) {
    const Rect b = l.bounds();
    const double w = b.width(), h = b.height();
    const double scale = l.contentsScale() > 0 ? l.contentsScale() : 1;
    const double iw = image.pixelWidth() / scale, ih = image.pixelHeight() / scale;
    Rect r{0, 0, w, h};
    switch (l.contentsGravity()) {
        case ContentsGravity::resize:
            break;
        case ContentsGravity::center:
            r = {(w - iw) / 2, (h - ih) / 2, iw, ih};
            break;
        case ContentsGravity::resizeAspect:
        case ContentsGravity::resizeAspectFill: {
            if (iw <= 0 || ih <= 0) break;
            const double k = l.contentsGravity() == ContentsGravity::resizeAspect
                                 ? std::min(w / iw, h / ih)
                                 : std::max(w / iw, h / ih);
            r = {(w - iw * k) / 2, (h - ih * k) / 2, iw * k, ih * k};
            break;
        }
    }
    return r.offsetBy(b.minX(), b.minY());
}

// The blur radius a layer's filters ask for (0 without a blur filter).
double layerBlurRadius(const Layer& l) {
    for (const Filter& f : l.filters())
        if (f.type == "CIGaussianBlur") return std::max(0.0, f.input("inputRadius").value_or(10));
    return 0;
}

// How far a blur of radius r reaches beyond what it blurs.
double layerBlurMargin(double radius) {
    return radius > 0 ? std::ceil(3 * radius) + 1 : 0;
}

// The layer's own coordinates to its superlayer's: the anchor to the origin, the transform, the
// position.
Mat3 layerToParent(const Layer& l) {
    const Rect b = l.bounds();
    const Point a = l.anchorPoint(), p = l.position();
    const Point anchor{b.minX() + a.x * b.width(), b.minY() + a.y * b.height()};
    return mat3Multiply(
        mat3Multiply(mat3Translate(-anchor.x, -anchor.y), mat3FromTransform(l.transform())),
        mat3Translate(p.x, p.y));
}

// The layer's sublayer transform as it maps a sublayer's placement in the layer's coordinates:
// about the anchor point in the bounds. None for the identity.
std::optional<Mat3> layerSublayerLens(const Layer& l) {
    const Transform3D& t = l.sublayerTransform();
    if (t.isIdentity()) return std::nullopt;
    const Rect b = l.bounds();
    const Point a = l.anchorPoint();
    const Point anchor{b.minX() + a.x * b.width(), b.minY() + a.y * b.height()};
    return mat3Multiply(mat3Multiply(mat3Translate(-anchor.x, -anchor.y), mat3FromTransform(t)),
                        mat3Translate(anchor.x, anchor.y));
}

// A sublayer's coordinates to its superlayer's, through the superlayer's sublayer transform.
Mat3 layerToLensedParent(const Layer& sub, const std::optional<Mat3>& lens) {
    const Mat3 toParent = layerToParent(sub);
    return lens ? mat3Multiply(toParent, *lens) : toParent;
}

// The sublayers by z position, equal z keeping their order (a sort on (z, index), which needs
// no scratch buffer).
std::vector<std::shared_ptr<Layer>> layerDrawOrder(const Layer& l) {
    auto order = l.sublayers();
    auto byZ = [](const auto& a, const auto& b) { return a->zPosition() < b->zPosition(); };
    if (std::is_sorted(order.begin(), order.end(), byZ)) return order;
    std::vector<std::pair<double, std::size_t>> keys;
    keys.reserve(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) keys.emplace_back(order[i]->zPosition(), i);
    std::sort(keys.begin(), keys.end());
    std::vector<std::shared_ptr<Layer>> sorted;
    sorted.reserve(order.size());
    for (const auto& key : keys) sorted.push_back(order[key.second]);
    return sorted;
}

// Buffers for drawing that is not kept, reused from one drawing to the next until
// `releaseLayerScratch`. Main thread.
std::vector<std::shared_ptr<Bitmap>>& layerScratchPool() {
    static auto* pool = new std::vector<std::shared_ptr<Bitmap>>;  // kept for the process's life
    return *pool;
}

// The last filtered backdrop, kept while its picture and filters stay the same (the veil over a
// still screen, frame after frame), until `releaseLayerScratch`.
struct LayerFilteredBackdrop {
    std::uint64_t stillAs = 0;
    int x0 = 0, y0 = 0, w = 0, h = 0, k = 0;
    double sigma = 0, amount = 1;
    std::uint64_t mask = 0;
    double frost = 0;
    std::uint32_t frostColor = 0;
    Bitmap small;
    bool operator==(const LayerFilteredBackdrop& o) const {
        return stillAs == o.stillAs && x0 == o.x0 && y0 == o.y0 && w == o.w && h == o.h &&
               k == o.k && sigma == o.sigma && amount == o.amount && mask == o.mask &&
               frost == o.frost && frostColor == o.frostColor;
    }
};

// The column sums a backdrop's reduced copy is made with (two kept buffers), `n` long.
std::vector<std::uint32_t>& layerSampleSums(int which, std::size_t n) {
    static auto* kept = new std::vector<std::uint32_t>[2];  // kept for the process's life (main thread)
    std::vector<std::uint32_t>& sums = kept[which];
    sums.resize(n);
    return sums;
}

// The picture reduced by `k` into the `small.width` × `small.height` cells of `small`: cell
// (i, j) the mean of the k × k pixels from picture pixel (x0 + i k, y0 + j k), the edges
// continuing outwards.
void layerReduce(const Bitmap& picture, int x0, int y0, int k, Bitmap& small) {
    const int w = small.width, h = small.height;
    // The picture columns the samples read are the same on every row: worked out once.
    std::vector<int> sampleColumns(static_cast<std::size_t>(w) * k);
    for (std::size_t s = 0; s < sampleColumns.size(); ++s)
        sampleColumns[s] = std::clamp(x0 + static_cast<int>(s), 0, picture.width - 1);
    std::vector<const std::uint32_t*> sampleRows(static_cast<std::size_t>(k));
    const std::uint64_t half = static_cast<std::uint64_t>(k * k / 2);
    const std::uint64_t area = static_cast<std::uint64_t>(k * k);
    // Each box's k rows are summed column by column first, two channels to a word (each
    // half holds up to k × 255), then its k columns, the halves apart in 64 bits.
    std::vector<std::uint32_t>& evens = layerSampleSums(0, sampleColumns.size());
    std::vector<std::uint32_t>& odds = layerSampleSums(1, sampleColumns.size());
    for (int j = 0; j < h; ++j) {
        for (int dy = 0; dy < k; ++dy)
            sampleRows[static_cast<std::size_t>(dy)] =
                picture.pixels.data() +
                static_cast<std::size_t>(std::clamp(y0 + j * k + dy, 0, picture.height - 1)) *
                    picture.width;
        std::fill(evens.begin(), evens.end(), 0u);
        std::fill(odds.begin(), odds.end(), 0u);
        for (const std::uint32_t* row : sampleRows)
            for (std::size_t c = 0; c < sampleColumns.size(); ++c) {
                const std::uint32_t p = row[sampleColumns[c]];
                evens[c] += p & 0x00FF00FFu;
                odds[c] += (p >> 8) & 0x00FF00FFu;
            }
        std::uint32_t* out = small.pixels.data() + static_cast<std::size_t>(j) * w;
        for (int i = 0; i < w; ++i) {
            std::uint64_t even = 0, odd = 0;
            for (int dx = 0; dx < k; ++dx) {
                const std::size_t c = static_cast<std::size_t>(i) * k + dx;
                even += (evens[c] & 0xFFFFu) | static_cast<std::uint64_t>(evens[c] >> 16) << 32;
                odd += (odds[c] & 0xFFFFu) | static_cast<std::uint64_t>(odds[c] >> 16) << 32;
            }
            const auto mean = [half, area](std::uint64_t sum) {
                return static_cast<std::uint32_t>((sum + half) / area);
            };
            out[i] = mean(even & 0xFFFFFFFFu) | mean(odd & 0xFFFFFFFFu) << 8 |
                     mean(even >> 32) << 16 | mean(odd >> 32) << 24;
        }
    }
}

// A picture that stays the same reduced whole by `k`, on cells from picture pixel (−k, −k): one
// cell beyond each edge stands for every cell beyond it (its samples all read the edge), so any
// cells aligned to k are a crop of these. Made once the backdrops over the picture at one k have
// asked for as many pixels as it has (a second ask of a backdrop covering half of it; the ring's
// pills, each a small glass over one picture frame after frame, within a frame or two) and kept
// for the last few, most recent first: backdrops moving, growing or many over a still picture,
// or blending two, reduce each once.
struct LayerReducedPicture {
    std::uint64_t stillAs = 0;
    int k = 0;
    Bitmap cells;
};
constexpr std::size_t kLayerReducedKept = 4;

const Bitmap* layerReducedWhole(const Bitmap& picture, std::uint64_t stillAs, int k, long covered) {
    static auto* kept = new std::vector<LayerReducedPicture>;  // kept for the process's life
    const auto found = std::find_if(kept->begin(), kept->end(), [&](const LayerReducedPicture& r) {
        return r.stillAs == stillAs && r.k == k;
    });
    if (found != kept->end()) {
        std::rotate(kept->begin(), found, found + 1);
        return &kept->front().cells;
    }
    // The pixels asked for so far: until they reach the picture's, the caller reduces what it
    // needs.
    struct Asked {
        std::uint64_t stillAs = 0;
        int k = 0;
        long pixels = 0;
    };
    static auto* asked = new std::vector<Asked>;  // as `kept`
    auto once = std::find_if(asked->begin(), asked->end(),
                             [&](const Asked& a) { return a.stillAs == stillAs && a.k == k; });
    if (once == asked->end()) {
        if (asked->size() >= 2 * kLayerReducedKept) asked->erase(asked->begin());
        asked->push_back({stillAs, k, 0});
        once = asked->end() - 1;
    }
    once->pixels += covered;
    if (once->pixels <= static_cast<long>(picture.width) * picture.height) return nullptr;
    asked->erase(once);
    if (kept->size() >= kLayerReducedKept) kept->pop_back();
    LayerReducedPicture reduced{stillAs, k,
                                Bitmap((picture.width + k - 1) / k + 2,
                                       (picture.height + k - 1) / k + 2)};
    layerReduce(picture, -k, -k, k, reduced.cells);
    kept->insert(kept->begin(), std::move(reduced));
    return &kept->front().cells;
}

void layerCropWhole(const Bitmap& whole, int x0, int y0, int k, int beyond, Bitmap& small);

// The cells of `picture` reduced by `k` from picture pixel (x0, y0) (multiples of k) into
// `small`: a crop of the whole picture reduced once where it stays the same and is asked for
// enough, else made here.
void layerReduced(const Bitmap& picture, std::uint64_t stillAs, int x0, int y0, int k,
                  Bitmap& small) {
    const long covered = std::min(static_cast<long>(small.width) * small.height * k * k,
                                  static_cast<long>(picture.width) * picture.height);
    const Bitmap* kept = stillAs == 0 ? nullptr : layerReducedWhole(picture, stillAs, k, covered);
    if (!kept) {
        layerReduce(picture, x0, y0, k, small);
        return;
    }
    layerCropWhole(*kept, x0, y0, k, 0, small);
}

// The backdrops filtered last, most recent first: each window's glass over a picture that stays
// the same is filtered once, whatever the other windows' backdrops drew between.
constexpr std::size_t kLayerFilteredKept = 6;
std::vector<LayerFilteredBackdrop>& layerFilteredKept() {
    static auto* kept = new std::vector<LayerFilteredBackdrop>;  // kept for the process's life
    return *kept;
}

// A backdrop's reduced copy saturated by `amount` and frosted toward `frostColor` by `frost`.
void layerSaturateAndFrost(Bitmap& small, double amount, double frost, std::uint32_t frostColor) {
    if (std::abs(amount - 1) > 1e-6)
        for (std::uint32_t& p : small.pixels) {
            const double a = (p >> 24) & 0xFF, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF,
                         bl = p & 0xFF;
            const double lum = 0.2126 * r + 0.7152 * g + 0.0722 * bl;
            auto mix = [&](double v) {
                return static_cast<std::uint32_t>(std::clamp(lum + amount * (v - lum), 0.0, a) + 0.5);
            };
            p = (static_cast<std::uint32_t>(a) << 24) | (mix(r) << 16) | (mix(g) << 8) | mix(bl);
        }
    if (frost > 0) {
        const std::uint32_t keep = static_cast<std::uint32_t>(std::lround((1 - frost) * 256));
        const std::uint32_t toward = 256 - keep;
        const std::uint32_t evenTo = (frostColor & 0x00FF00FFu) * toward;
        const std::uint32_t oddTo = ((frostColor >> 8) & 0x00FF00FFu) * toward;
        for (std::uint32_t& p : small.pixels) {
            const std::uint32_t even = ((p & 0x00FF00FFu) * keep + evenTo) >> 8 & 0x00FF00FFu;
            const std::uint32_t odd = (((p >> 8) & 0x00FF00FFu) * keep + oddTo) & 0xFF00FF00u;
            p = even | odd;
        }
    }
}

// A picture that stays the same, reduced whole (as `layerReducedWhole`) and filtered whole: a
// blur, a saturation and a frost move with what they filter, so every backdrop over the picture
// without a mask of its own is a crop of this copy (within 1/255: each crop was blurred with its
// edges continued 3 deviations out, where the blur's boxes end). Made at a backdrop's first need
// once asked for enough, kept for the last few until `releaseLayerScratch`: the
// ring's glass pills and pad, moving and growing over a still picture or over the two ends of a
// fade below them, put down crops instead of filtering their cells at every step.
struct LayerFilteredWhole {
    std::uint64_t stillAs = 0;
    int k = 0;
    double sigma = 0, amount = 1, frost = 0;
    std::uint32_t frostColor = 0;
    std::shared_ptr<const Bitmap> cells;
    // Cells beyond the reduced copy's own on each side.
    int beyond = 0;
};
constexpr std::size_t kLayerFilteredWholeKept = 6;
std::vector<LayerFilteredWhole>& layerFilteredWholeKept() {
    static auto* kept = new std::vector<LayerFilteredWhole>;  // kept for the process's life
    return *kept;
}
std::atomic<bool> gLayerFilteredWhole{true};
// Whether a faded layer's group is cut to where the layer draws (`setLayerGroupCuts`).
std::atomic<bool> gLayerGroupCuts{true};

std::shared_ptr<const Bitmap> layerFilteredWhole(const Bitmap& picture, std::uint64_t stillAs,
                                                 int k, double sigma, double amount, double frost,
                                                 std::uint32_t frostColor, long covered,
                                                 long asking, int& beyond) {
    std::vector<LayerFilteredWhole>& kept = layerFilteredWholeKept();
    const auto found = std::find_if(kept.begin(), kept.end(), [&](const LayerFilteredWhole& f) {
        return f.stillAs == stillAs && f.k == k && f.sigma == sigma && f.amount == amount &&
               f.frost == frost && f.frostColor == frostColor;
    });
    if (found != kept.end()) {
        std::rotate(kept.begin(), found, found + 1);
        beyond = kept.front().beyond;
        return kept.front().cells;
    }
    // Made once the backdrops with these filters have asked for as many cells as the picture
    // has (a blur that changes at every step, a pill's scaled with it, never is).
    struct Asked {
        std::uint64_t stillAs = 0;
        int k = 0;
        double sigma = 0, amount = 1, frost = 0;
        std::uint32_t frostColor = 0;
        long cells = 0;
    };
    static auto* asked = new std::vector<Asked>;  // kept for the process's life (main thread)
    auto once = std::find_if(asked->begin(), asked->end(), [&](const Asked& a) {
        return a.stillAs == stillAs && a.k == k && a.sigma == sigma && a.amount == amount &&
               a.frost == frost && a.frostColor == frostColor;
    });
    if (once == asked->end()) {
        if (asked->size() >= 2 * kLayerFilteredWholeKept) asked->erase(asked->begin());
        asked->push_back({stillAs, k, sigma, amount, frost, frostColor, 0});
        once = asked->end() - 1;
    }
    once->cells += asking;
    const long whole = static_cast<long>(picture.width / k + 2) * (picture.height / k + 2);
    if (once->cells <= whole) return nullptr;
    const Bitmap* reduced = layerReducedWhole(picture, stillAs, k, covered);
    if (!reduced) return nullptr;
    asked->erase(once);
    // The edges continue outwards as far as the blur reads, as a crop's do: its boxes sum
    // nothing beyond the cells they are given.
    beyond = sigma > 0 ? static_cast<int>(std::ceil(3 * sigma / k)) + 2 : 0;
    auto cells = std::make_shared<Bitmap>(reduced->width + 2 * beyond, reduced->height + 2 * beyond);
    layerCropWhole(*reduced, -(beyond + 1) * k, -(beyond + 1) * k, k, 0, *cells);
    if (sigma > 0) blurBitmap(*cells, sigma / k);
    layerSaturateAndFrost(*cells, amount, frost, frostColor);
    if (kept.size() >= kLayerFilteredWholeKept) kept.pop_back();
    kept.insert(kept.begin(), {stillAs, k, sigma, amount, frost, frostColor, cells, beyond});
    return cells;
}

// The cells of a whole copy (`beyond` + 1 cells beyond each edge, from picture pixel
// (−(beyond + 1) k, −(beyond + 1) k)) from picture pixel (x0, y0), multiples of k, into `small`.
void layerCropWhole(const Bitmap& whole, int x0, int y0, int k, int beyond, Bitmap& small) {
    const int i0 = x0 / k + 1 + beyond, j0 = y0 / k + 1 + beyond;
    for (int j = 0; j < small.height; ++j) {
        const std::uint32_t* row =
            whole.pixels.data() +
            static_cast<std::size_t>(std::clamp(j0 + j, 0, whole.height - 1)) * whole.width;
        std::uint32_t* out = small.pixels.data() + static_cast<std::size_t>(j) * small.width;
        for (int i = 0; i < small.width; ++i) out[i] = row[std::clamp(i0 + i, 0, whole.width - 1)];
    }
}

// The kept scratch a blend's low end is cropped into.
Bitmap& layerBackdropLow(int w, int h) {
    static auto* low = new Bitmap(0, 0);  // kept until `releaseLayerScratch` (main thread)
    if (low->width != w || low->height != h) *low = Bitmap(w, h);
    return *low;
}

// `small` mixed toward `low` by 1 − `weight`, two channels to a word.
void layerBlendCells(Bitmap& small, const Bitmap& low, double weight) {
    const auto high = static_cast<std::uint32_t>(std::lround(std::clamp(weight, 0.0, 1.0) * 256));
    const std::uint32_t rest = 256 - high;
    for (std::size_t i = 0; i < small.pixels.size(); ++i) {
        const std::uint32_t a = small.pixels[i], b = low.pixels[i];
        const std::uint32_t even =
            ((a & 0x00FF00FFu) * high + (b & 0x00FF00FFu) * rest + 0x00800080u) >> 8;
        const std::uint32_t odd = ((a >> 8 & 0x00FF00FFu) * high +
                                   (b >> 8 & 0x00FF00FFu) * rest + 0x00800080u) >> 8;
        small.pixels[i] = (even & 0x00FF00FFu) | (odd & 0x00FF00FFu) << 8;
    }
}

// A clear bitmap of w × h for drawing that is not kept, from buffers nobody holds any more
// (nested offscreen drawings each take their own). Main thread.
std::shared_ptr<Bitmap> layerScratch(int w, int h) {
    std::vector<std::shared_ptr<Bitmap>>* pool = &layerScratchPool();
    for (auto& b : *pool)
        if (b.use_count() == 1) {
            b->width = w;
            b->height = h;
            b->pixels.assign(static_cast<std::size_t>(w) * h, 0);
            return b;
        }
    auto made = std::make_shared<Bitmap>(w, h);
    if (pool->size() < 8) pool->push_back(made);
    return made;
}

// A snapshot of a rasterised subtree: valid while nothing in it was written and no animation
// runs in it.
struct RasterCache {
    std::uint64_t stamp = 0;
    Rect extent;
    double scale = 0;
    ColorScheme scheme = ColorScheme::light;
    std::shared_ptr<Bitmap> pixels;
};

// How a layer composites over what was drawn before it.
cairo_operator_t layerCompositing(const std::string& filter) {
    if (filter.empty()) return CAIRO_OPERATOR_OVER;
    if (filter == "lightenBlendMode") return CAIRO_OPERATOR_LIGHTEN;
    if (filter == "darkenBlendMode") return CAIRO_OPERATOR_DARKEN;
    if (filter == "multiplyBlendMode") return CAIRO_OPERATOR_MULTIPLY;
    if (filter == "screenBlendMode") return CAIRO_OPERATOR_SCREEN;
    return CAIRO_OPERATOR_OVER;
}

// A gradient layer's unit point (y up) in its y-down bounds.
Point layerGradientPoint(const Rect& b, Point unit) {
    return {b.minX() + unit.x * b.width(), b.minY() + (1 - unit.y) * b.height()};
}

// The layer currently drawn by the view tree, whose opacity and mask the tree applies.
thread_local const Layer* gLayerTreeRoot = nullptr;
// While a group cut to a disc's reach is drawn, that reach on the device: backdrops in it read
// and filter only what lies behind there.
thread_local std::optional<Rect> gBackdropReach;
// While a backdrop view is drawn under its vertical fade without a group
// (`drawBackdropWithLayerEffects`), each device row's alpha there (of 255), from `top`.
struct LayerBackdropFade {
    int top = 0;
    std::vector<std::uint8_t> levels;
};
thread_local const LayerBackdropFade* gBackdropFade = nullptr;

struct LayerPainter {
    cairo_t* cr;
    ColorScheme scheme;
    double now;
    // This painter's device pixels to the device pixels of the drawing a backdrop picture is
    // given for (offscreen drawings have device spaces of their own).
    Mat3 deviceToWindow = mat3Translate(0, 0);

    // What the layer draws, in its own coordinates: bounds, sublayers, shape paths, and what
    // blurs spread into. Null when nothing is visible.
    Rect extent(const Layer& model) {
        auto shownPtr = layerShown(model);
        const Layer& l = *shownPtr;
        Rect e = l.bounds();
        if (const auto* shape = dynamic_cast<const ShapeLayer*>(&l);
            shape && !shape->path().isEmpty()) {
            double reach = shape->strokeColor() ? shape->lineWidth() / 2 + 1 : 0;
            e = e.unionWith(shape->path().bounds().insetBy(-reach, -reach));
        }
        if (!l.masksToBounds()) {
            const std::optional<Mat3> lens = layerSublayerLens(l);
            for (const auto& sub : model.sublayers()) {
                auto shownSub = layerShown(*sub);
                if (shownSub->hidden() || shownSub->opacity() <= 0) continue;
                Rect se = extent(*sub);
                if (se.isNull()) continue;
                Rect pe = mat3ApplyRect(layerToLensedParent(*shownSub, lens), se);
                if (!pe.isNull()) e = e.unionWith(pe);
            }
        }
        if (l.shadowColor() && l.shadowOpacity() > 0) {
            const Rect shape = l.shadowPath() ? l.shadowPath()->bounds() : l.bounds();
            const double r = std::max(l.shadowRadius(), 0.0);
            Rect shadow = shape.offsetBy(l.shadowOffset().width, -l.shadowOffset().height);
            e = e.unionWith(shadow.insetBy(-r, -r));
        }
        const double m = layerBlurMargin(layerBlurRadius(l));
        return e.insetBy(-m, -m);
    }

    // The shadow: the outline filled at the shadow's colour, blurred by the radius. The offset
    // is given y up.
    void shadow(const Layer& l) {
        if (!l.shadowColor() || l.shadowOpacity() <= 0) return;
        const Path outline = l.shadowPath() ? *l.shadowPath() : layerOutline(l.bounds(), l);
        if (outline.isEmpty()) return;
        cairo_save(cr);
        cairo_translate(cr, l.shadowOffset().width, -l.shadowOffset().height);
        setCairoPath(cr, outline);
        layerRendererSource(cr, l.shadowColor()->opacity(l.shadowOpacity()), scheme);
        const double sigma = detail::shadowSigma(cr, std::max(l.shadowRadius(), 0.0));
        // The outline's device box with the blur's margin, cut to what the clip lets through.
        double ux0, uy0, ux1, uy1, cx0, cy0, cx1, cy1;
        cairo_fill_extents(cr, &ux0, &uy0, &ux1, &uy1);
        cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
        const Rect box = deviceBox(ux0, uy0, ux1, uy1).insetBy(-detail::blurredMaskMargin(sigma),
                                                               -detail::blurredMaskMargin(sigma))
                             .intersection(deviceBox(cx0, cy0, cx1, cy1));
        const int x0 = static_cast<int>(std::floor(box.minX()));
        const int y0 = static_cast<int>(std::floor(box.minY()));
        const int w = static_cast<int>(std::ceil(box.maxX())) - x0;
        const int h = static_cast<int>(std::ceil(box.maxY())) - y0;
        if (sigma <= 0 || box.isNull() || w <= 0 || h <= 0 || static_cast<long>(w) * h > 64L << 20) {
            if (sigma <= 0) cairo_fill(cr);
            cairo_new_path(cr);
            cairo_restore(cr);
            return;
        }
        Bitmap mask(w, h);
        cairo_surface_t* surface = detail::bitmapSurface(mask);
        cairo_t* m = cairo_create(surface);
        cairo_matrix_t matrix;
        cairo_get_matrix(cr, &matrix);
        matrix.x0 -= x0;
        matrix.y0 -= y0;
        cairo_set_matrix(m, &matrix);
        cairo_path_t* path = cairo_copy_path(cr);
        cairo_append_path(m, path);
        cairo_path_destroy(path);
        cairo_set_fill_rule(m, cairo_get_fill_rule(cr));
        cairo_set_source_rgba(m, 1, 1, 1, 1);
        cairo_fill(m);
        cairo_destroy(m);
        cairo_surface_destroy(surface);
        cairo_new_path(cr);
        detail::paintThroughBlurredMask(cr, mask, x0, y0, sigma);
        cairo_restore(cr);
    }

    // The clip cut to the device pixels the layer's drawing may touch (its extent, its picture's
    // rectangle, a pixel more each way for antialiasing), rounded out to whole pixels.
    void groupCutToExtent(const Layer& model, const Layer& l) {
        if (!gLayerGroupCuts.load(std::memory_order_relaxed)) return;
        Rect e = extent(model);
        if (l.contents()) e = e.unionWith(layerContentsRect(l, *l.contents()));
        if (e.isNull()) return;
        const Rect d = deviceBox(e.minX(), e.minY(), e.maxX(), e.maxY());
        if (!std::isfinite(d.minX()) || !std::isfinite(d.maxX())) return;
        const PixelRect px = PixelRect::covering(d.insetBy(-1, -1));
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        cairo_identity_matrix(cr);
        cairo_rectangle(cr, px.x0, px.y0, px.x1 - px.x0, px.y1 - px.y0);
        cairo_clip(cr);
        cairo_set_matrix(cr, &m);
    }

    // The device-space box of a user-space box under the current transform.
    Rect deviceBox(double x0, double y0, double x1, double y1) const {
        double xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
        double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
        for (int i = 0; i < 4; ++i) {
            cairo_user_to_device(cr, &xs[i], &ys[i]);
            minX = std::min(minX, xs[i]);
            maxX = std::max(maxX, xs[i]);
            minY = std::min(minY, ys[i]);
            maxY = std::max(maxY, ys[i]);
        }
        return Rect{minX, minY, maxX - minX, maxY - minY};
    }

    // A text layer's string in its bounds: one line, or wrapped over the lines that fit, cut
    // with an ellipsis as its truncation says.
    void textContent(const TextLayer& t) {
        const Rect b = t.bounds();
        if (t.string().empty() || b.width() <= 0 || b.height() <= 0) return;
        PangoLayout* layout = pango_cairo_create_layout(cr);
        detail::prepareContext(pango_layout_get_context(layout));
        pango_layout_context_changed(layout);
        PangoFontDescription* desc = detail::fontDescription(t.font());
        pango_layout_set_font_description(layout, desc);
        pango_font_description_free(desc);
        pango_layout_set_text(layout, t.string().data(), static_cast<int>(t.string().size()));
        pango_layout_set_width(layout, static_cast<int>(b.width() * PANGO_SCALE));
        if (t.wrapped()) {
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
            pango_layout_set_height(layout, static_cast<int>(b.height() * PANGO_SCALE));
        } else {
            pango_layout_set_height(layout, 0);  // one line
        }
        PangoEllipsizeMode ellipsize = PANGO_ELLIPSIZE_NONE;
        if (t.truncationMode() == TextTruncation::start) ellipsize = PANGO_ELLIPSIZE_START;
        if (t.truncationMode() == TextTruncation::middle) ellipsize = PANGO_ELLIPSIZE_MIDDLE;
        if (t.truncationMode() == TextTruncation::end) ellipsize = PANGO_ELLIPSIZE_END;
        pango_layout_set_ellipsize(layout, ellipsize);
        PangoAlignment alignment = PANGO_ALIGN_LEFT;
        if (t.alignmentMode() == TextAlignment::center) alignment = PANGO_ALIGN_CENTER;
        if (t.alignmentMode() == TextAlignment::right) alignment = PANGO_ALIGN_RIGHT;
        pango_layout_set_alignment(layout, alignment);
        cairo_save(cr);
        cairo_rectangle(cr, b.minX(), b.minY(), b.width(), b.height());
        cairo_clip(cr);
        layerRendererSource(cr, t.foregroundColor(), scheme);
        cairo_move_to(cr, b.minX(), b.minY());
        pango_cairo_show_layout(cr, layout);
        cairo_restore(cr);
        g_object_unref(layout);
    }

    // The layer's own drawing and its sublayers in its own coordinates, with no effect.
    void content(const Layer& model, const Layer& l) {
        shadow(l);
        cairo_save(cr);
        const Rect b = l.bounds();
        if (l.backgroundColor()) {
            setCairoPath(cr, layerOutline(b, l));
            layerRendererSource(cr, *l.backgroundColor(), scheme);
            cairo_fill(cr);
        }
        if (l.contents()) contents(model, l);
        if (const auto* shape = dynamic_cast<const ShapeLayer*>(&l)) shapeContent(*shape);
        if (const auto* text = dynamic_cast<const TextLayer*>(&l)) textContent(*text);
        if (l.drawKind() == LayerDrawKind::gradient)
            gradientContent(static_cast<const GradientLayer&>(l));
        else if (l.drawKind() == LayerDrawKind::backdrop)
            backdropContent(static_cast<const BackdropLayer&>(l));
        if (l.masksToBounds()) {
            setCairoPath(cr, layerOutline(b, l));
            cairo_clip(cr);
        }
        if (const std::optional<Mat3> lens = layerSublayerLens(l)) {
            for (const auto& sub : layerDrawOrder(model)) {
                auto shownSub = layerShown(*sub);
                placeWith(*sub, *shownSub, layerToLensedParent(*shownSub, lens));
            }
        } else {
            for (const auto& sub : layerDrawOrder(model)) place(*sub);
        }
        cairo_restore(cr);
        if (l.borderColor() && l.borderWidth() > 0) {
            const double w = l.borderWidth();
            const Rect inner{b.minX() + w / 2, b.minY() + w / 2, b.width() - w, b.height() - w};
            setCairoPath(cr, Path::roundedRect(inner, std::max(0.0, l.cornerRadius() - w / 2),
                                                    l.cornerCurve()));
            layerRendererSource(cr, *l.borderColor(), scheme);
            cairo_set_line_width(cr, w);
            cairo_stroke(cr);
        }
    }

    void contents(const Layer& model, const Layer& shown) {
        const Image& image = *shown.contents();
        const Rect r = layerContentsRect(shown, image);
        if (const LayerAnimation* fade = model.animation("contents");
            fade && fade->transition() && fade->beginTime <= now) {
            // A linear mix of the two pictures: the new one is added, not laid over.
            const double t = fade->progress(now);
            detail::pushGroup(cr);
            if (fade->fromContents)
                detail::paintImage(cr, *fade->fromContents,
                                   layerContentsRect(shown, *fade->fromContents), 1 - t);
            cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
            detail::paintImage(cr, image, r, t);
            cairo_pop_group_to_source(cr);
            cairo_paint(cr);
            return;
        }
        detail::paintImage(cr, image, r, 1);
    }

    void gradientContent(const GradientLayer& g) {
        const Rect b = g.bounds();
        if (g.colors().empty() || b.isEmpty()) return;
        const Point start = layerGradientPoint(b, g.startPoint());
        const Point end = layerGradientPoint(b, g.endPoint());
        static const std::vector<double> kEven;
        const std::vector<double>& locations = g.locations() ? *g.locations() : kEven;
        cairo_pattern_t* pattern = nullptr;
        if (g.type() == GradientType::axial) {
            pattern = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
        } else {
            // A unit circle stretched to the ellipse that reaches the end point on each axis.
            const double rx = std::abs(end.x - start.x), ry = std::abs(end.y - start.y);
            if (rx < 1e-9 || ry < 1e-9) return;
            if (radialQuickly(g, b, start, rx, ry, locations)) return;
            pattern = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
            cairo_matrix_t m;
            cairo_matrix_init_scale(&m, 1 / rx, 1 / ry);
            cairo_matrix_translate(&m, -start.x, -start.y);
            cairo_pattern_set_matrix(pattern, &m);
        }
        detail::addGradientStops(pattern, g.colors(), locations, scheme);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        cairo_save(cr);
        setCairoPath(cr, layerOutline(b, g));
        cairo_clip(cr);
        cairo_set_source(cr, pattern);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_pattern_destroy(pattern);
    }

    // A radial gradient in a plain rectangle under a transform that only moves and scales,
    // worked out pixel by pixel from its colours at 4096 steps of the radius, runs of one colour
    // filled whole: pixman's general radial gradient costs many times as much over a full
    // screen (the veil's reveal disc, a frame at a time). False where it does not apply.
    bool radialQuickly(const GradientLayer& g, const Rect& b, Point centre, double rx, double ry,
                       const std::vector<double>& locations) {
        if (g.cornerRadius() > 0) return false;
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        if (m.xy != 0 || m.yx != 0 || !(m.xx > 0) || !(m.yy > 0)) return false;
        double cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
        cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
        const double ux0 = std::max(b.minX(), cx0), uy0 = std::max(b.minY(), cy0);
        const double ux1 = std::min(b.maxX(), cx1), uy1 = std::min(b.maxY(), cy1);
        if (ux1 <= ux0 || uy1 <= uy0) return true;
        const int x0 = static_cast<int>(std::floor(m.x0 + m.xx * ux0));
        const int y0 = static_cast<int>(std::floor(m.y0 + m.yy * uy0));
        const int x1 = static_cast<int>(std::ceil(m.x0 + m.xx * ux1));
        const int y1 = static_cast<int>(std::ceil(m.y0 + m.yy * uy1));
        const int w = x1 - x0, h = y1 - y0;
        if (w <= 0 || h <= 0 || static_cast<long>(w) * h > 64L * 1024 * 1024) return false;
        // The colours at 4096 steps, as cairo interpolates the stops.
        constexpr int kSteps = 4096;
        static auto* keptLut = new std::vector<std::uint32_t>(kSteps);  // kept (main thread)
        std::vector<std::uint32_t>& lut = *keptLut;
        std::fill(lut.begin(), lut.end(), 0u);
        {
            cairo_surface_t* row = cairo_image_surface_create_for_data(
                reinterpret_cast<unsigned char*>(lut.data()), CAIRO_FORMAT_ARGB32, kSteps, 1,
                kSteps * 4);
            cairo_t* rc = cairo_create(row);
            cairo_pattern_t* steps = cairo_pattern_create_linear(0.5, 0, kSteps - 0.5, 0);
            detail::addGradientStops(steps, g.colors(), locations, scheme);
            cairo_pattern_set_extend(steps, CAIRO_EXTEND_PAD);
            cairo_set_source(rc, steps);
            cairo_paint(rc);
            cairo_pattern_destroy(steps);
            cairo_destroy(rc);
            cairo_surface_flush(row);
            cairo_surface_destroy(row);
        }
        // The first and last colours hold over runs of steps: the radius within which every
        // pixel takes the first, and beyond which every pixel takes the last.
        int head = 0, tail = kSteps - 1;
        while (head + 1 < kSteps && lut[static_cast<std::size_t>(head + 1)] == lut[0]) ++head;
        while (tail > 0 && lut[static_cast<std::size_t>(tail - 1)] == lut[kSteps - 1]) --tail;
        const double headT = (head + 0.5) / (kSteps - 1), tailT = (tail - 0.5) / (kSteps - 1);
        // Device pixel centres to the unit circle's coordinates, each from its own place: the
        // same pixel comes out alike whatever part of the disc is drawn with it.
        const double ux = 1 / (m.xx * rx), uy = 1 / (m.yy * ry);
        const double cxDevice = m.x0 + m.xx * centre.x, cyDevice = m.y0 + m.yy * centre.y;
        const auto stepAt = [&](double d2) {
            const double t = std::sqrt(d2);
            return lut[static_cast<std::size_t>(std::min(kSteps - 1.0, t * (kSteps - 1) + 0.5))];
        };
        const std::uint32_t first = lut[0], last = lut[kSteps - 1];
        // The part [px0, px1) × [py0, py1) of the device worked out and laid down.
        const auto drawPart = [&](int px0, int py0, int px1, int py1) {
            const int wide = px1 - px0, high = py1 - py0;
            std::shared_ptr<Bitmap> patch = layerScratch(wide, high);
            // The pixels of the row whose distance squared from the centre's column is below
            // `reach²` lie within a span around it; a pixel more each way is worked out exactly.
            const auto span = [&](double dy2, double reach, int& from, int& to) {
                const double left = reach * reach - dy2;
                if (left <= 0) {
                    from = to = 0;
                    return;
                }
                const double half = std::sqrt(left) / ux;  // in pixels
                const double mid = cxDevice - 0.5 - px0;   // the centre's column from px0
                from = std::clamp(static_cast<int>(std::floor(mid - half)) - 1, 0, wide);
                to = std::clamp(static_cast<int>(std::ceil(mid + half)) + 1, 0, wide);
            };
            for (int j = 0; j < high; ++j) {
                std::uint32_t* out = patch->pixels.data() + static_cast<std::size_t>(j) * wide;
                const double dy = (py0 + j + 0.5 - cyDevice) * uy;
                const double dy2 = dy * dy;
                int outerFrom = 0, outerTo = 0, innerFrom = 0, innerTo = 0;
                span(dy2, tailT, outerFrom, outerTo);
                if (last) {
                    std::fill(out, out + outerFrom, last);
                    std::fill(out + outerTo, out + wide, last);
                }
                span(dy2, headT, innerFrom, innerTo);
                innerFrom = std::clamp(innerFrom + 2, outerFrom, outerTo);
                innerTo = std::clamp(innerTo - 2, innerFrom, outerTo);
                for (int i = outerFrom; i < outerTo; ++i) {
                    if (i == innerFrom && innerTo > innerFrom) {
                        std::fill(out + innerFrom, out + innerTo, first);
                        i = innerTo - 1;
                        continue;
                    }
                    const double dx = (px0 + i + 0.5 - cxDevice) * ux;
                    out[i] = stepAt(dx * dx + dy2);
                }
            }
            cairo_save(cr);
            cairo_rectangle(cr, px0, py0, wide, high);
            cairo_clip(cr);
            cairo_surface_t* surface = detail::bitmapSurface(*patch);
            cairo_set_source_surface(cr, surface, px0, py0);
            cairo_paint(cr);
            cairo_surface_destroy(surface);
            cairo_restore(cr);
        };
        cairo_save(cr);
        setCairoPath(cr, Path::rect(b));
        cairo_clip(cr);
        cairo_identity_matrix(cr);
        // Only the clip's rectangles (a drawing limited to a few, far apart, leaves most of their
        // box alone), else the whole of their box.
        cairo_rectangle_list_t* clips = cairo_copy_clip_rectangle_list(cr);
        if (clips->status == CAIRO_STATUS_SUCCESS) {
            for (int i = 0; i < clips->num_rectangles; ++i) {
                const cairo_rectangle_t& c = clips->rectangles[i];
                const PixelRect part = PixelRect::covering(Rect{c.x, c.y, c.width, c.height})
                                           .intersection({x0, y0, x1, y1});
                if (!part.empty()) drawPart(part.x0, part.y0, part.x1, part.y1);
            }
        } else {
            drawPart(x0, y0, x1, y1);
        }
        cairo_rectangle_list_destroy(clips);
        cairo_restore(cr);
        return true;
    }

    void backdropContent(const BackdropLayer& l);
    bool paintCutAlike(const BackdropLayer& l, const Bitmap& small, const Mat3& layerToSmall);

    void shapeContent(const ShapeLayer& s) {
        if (s.path().isEmpty()) return;
        if (s.fillColor()) {
            setCairoPath(cr, s.path());
            cairo_set_fill_rule(cr, s.fillRule() == FillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD
                                                                      : CAIRO_FILL_RULE_WINDING);
            layerRendererSource(cr, *s.fillColor(), scheme);
            cairo_fill(cr);
        }
        if (s.strokeColor() && s.lineWidth() > 0 && s.strokeEnd() > 0) {
            if (s.strokeEnd() < 1)
                setCairoPath(cr, s.path().trimmed(s.strokeEnd()));
            else
                setCairoPath(cr, s.path());
            layerRendererSource(cr, *s.strokeColor(), scheme);
            cairo_set_line_width(cr, s.lineWidth());
            cairo_set_line_cap(cr, s.lineCap() == LineCap::round    ? CAIRO_LINE_CAP_ROUND
                                   : s.lineCap() == LineCap::square ? CAIRO_LINE_CAP_SQUARE
                                                                    : CAIRO_LINE_CAP_BUTT);
            cairo_stroke(cr);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        }
    }

    // Pixels of the layer's content with its blur and mask, covering `e` (layer coordinates)
    // at `scale` pixels per point.
    // `rasterizes`: the pixels are kept (a raster cache); otherwise they are drawn and dropped,
    // in a buffer the next offscreen drawing reuses.
    std::shared_ptr<Bitmap> offscreen(const Layer& model, const Layer& l, const Rect& e,
                                      double scale, bool rasterizes = false,
                                      const Mat3* pixelToWindow = nullptr) {
        const int w = std::max(1, static_cast<int>(std::ceil(e.width() * scale - 1e-9)));
        const int h = std::max(1, static_cast<int>(std::ceil(e.height() * scale - 1e-9)));
        auto bitmap = rasterizes ? std::make_shared<Bitmap>(w, h) : layerScratch(w, h);
        cairo_surface_t* surface = detail::bitmapSurface(*bitmap);
        cairo_t* off = cairo_create(surface);
        cairo_scale(off, scale, scale);
        cairo_translate(off, -e.minX(), -e.minY());
        LayerPainter inner{off, scheme, now};
        if (pixelToWindow) inner.deviceToWindow = *pixelToWindow;
        inner.content(model, l);
        if (const auto& mask = l.mask()) {
            detail::pushGroup(off);
            inner.place(*mask);
            cairo_pattern_t* pattern = cairo_pop_group(off);
            cairo_set_operator(off, CAIRO_OPERATOR_DEST_IN);
            cairo_set_source(off, pattern);
            cairo_paint(off);
            cairo_pattern_destroy(pattern);
        }
        cairo_destroy(off);
        cairo_surface_flush(surface);
        cairo_surface_destroy(surface);
        if (const double r = layerBlurRadius(l); r > 0) blurBitmap(*bitmap, r * scale);
        return bitmap;
    }

    // The newest write anywhere in the subtree, or none while an animation runs in it.
    static std::optional<std::uint64_t> subtreeStamp(const Layer& l) {
        if (l.hasRunningAnimations()) return std::nullopt;
        std::uint64_t stamp = l.changeStamp();
        if (const auto& mask = l.mask()) {
            auto m = subtreeStamp(*mask);
            if (!m) return std::nullopt;
            stamp = std::max(stamp, *m);
        }
        for (const auto& sub : l.sublayers()) {
            auto s = subtreeStamp(*sub);
            if (!s) return std::nullopt;
            stamp = std::max(stamp, *s);
        }
        return stamp;
    }

    std::shared_ptr<Bitmap> rasterized(const Layer& model, const Layer& l, const Rect& e,
                                       double scale) {
        auto stamp = subtreeStamp(model);
        auto* cache = static_cast<RasterCache*>(model.rasterCache().get());
        if (stamp && cache && cache->stamp == *stamp && cache->extent == e &&
            cache->scale == scale && cache->scheme == scheme)
            return cache->pixels;
        auto pixels = offscreen(model, l, e, scale, true);
        ++gLayerRasterizations;
        if (stamp)
            model.setRasterCache(
                std::make_shared<RasterCache>(RasterCache{*stamp, e, scale, scheme, pixels}));
        else
            model.setRasterCache(nullptr);
        return pixels;
    }

    // Pixels per point of the current device mapping.
    double deviceScale() const {
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        return std::max(1e-6, std::sqrt(std::abs(m.xx * m.yy - m.xy * m.yx)));
    }

    // The layer placed in its superlayer's coordinates (the context's).
    void place(const Layer& model) {
        auto shownPtr = layerShown(model);
        placeWith(model, *shownPtr, layerToParent(*shownPtr));
    }

    // The layer drawn through `toParent` (its own coordinates to the context's), composited as
    // its compositing filter says.
    void placeWith(const Layer& model, const Layer& l, const Mat3& toParent) {
        if (l.hidden() || l.opacity() <= 0) return;
        const cairo_operator_t op = layerCompositing(l.compositingFilter());
        if (op == CAIRO_OPERATOR_OVER) {
            placeNormally(model, l, toParent);
            return;
        }
        detail::pushGroup(cr);
        placeNormally(model, l, toParent);
        cairo_pop_group_to_source(cr);
        const cairo_operator_t before = cairo_get_operator(cr);
        cairo_set_operator(cr, op);
        cairo_paint(cr);
        cairo_set_operator(cr, before);
    }

    // This painter's device transform, as a matrix.
    Mat3 deviceMatrix() const {
        cairo_matrix_t ctm;
        cairo_get_matrix(cr, &ctm);
        return mat3FromAffine(ctm);
    }

    void placeNormally(const Layer& model, const Layer& l, const Mat3& toParent) {
        const bool affine = std::abs(toParent[2]) < 1e-12 && std::abs(toParent[5]) < 1e-12 &&
                            std::abs(toParent[8] - 1) < 1e-12;
        const bool effects = layerBlurRadius(l) > 0 || l.mask() || l.shouldRasterize();
        if (affine && !effects) {
            cairo_save(cr);
            cairo_matrix_t m{toParent[0], toParent[1], toParent[3],
                             toParent[4], toParent[6], toParent[7]};
            cairo_transform(cr, &m);
            const bool group = l.opacity() < 1;
            if (group) {
                // Cairo makes a group as large as the clip: a faded sprite in a ring drawn again
                // whole was a clear and a composite of all of it. Cut to where the layer may
                // draw, on whole device pixels (a clip on whole pixels changes no pixel inside).
                groupCutToExtent(model, l);
                detail::pushGroup(cr);
            }
            content(model, l);
            if (group) {
                cairo_pop_group_to_source(cr);
                cairo_paint_with_alpha(cr, l.opacity());
            }
            cairo_restore(cr);
            return;
        }
        const Rect e = extent(model);
        if (e.isNull() || e.isEmpty()) return;
        // A rasterised layer draws at its own scale; others match the device, magnified with
        // the layer's scale so an enlarged layer stays sharp.
        const double magnify = std::max(
            1.0, std::sqrt(std::abs(toParent[0] * toParent[4] - toParent[1] * toParent[3]) /
                           std::max(1e-12, toParent[8] * toParent[8])));
        const double scale = l.shouldRasterize() ? std::max(1e-3, l.rasterizationScale())
                                                 : std::min(8.0, deviceScale() * magnify);
        // Offscreen pixels to layer coordinates, then to the context's.
        const Mat3 pixelToLayer = {1 / scale, 0, 0, 0, 1 / scale, 0, e.minX(), e.minY(), 1};
        const Mat3 pixelToParent = mat3Multiply(pixelToLayer, toParent);
        const Mat3 pixelToWindow =
            mat3Multiply(mat3Multiply(pixelToParent, deviceMatrix()), deviceToWindow);
        auto pixels = l.shouldRasterize() ? rasterized(model, l, e, scale)
                                          : offscreen(model, l, e, scale, false, &pixelToWindow);
        if (affine) {
            cairo_surface_t* surface = detail::bitmapSurface(*pixels);
            cairo_save(cr);
            cairo_matrix_t m{pixelToParent[0], pixelToParent[1], pixelToParent[3],
                             pixelToParent[4], pixelToParent[6], pixelToParent[7]};
            cairo_transform(cr, &m);
            cairo_set_source_surface(cr, surface, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
            cairo_rectangle(cr, 0, 0, pixels->width, pixels->height);
            cairo_clip(cr);
            cairo_paint_with_alpha(cr, l.opacity());
            cairo_restore(cr);
            cairo_surface_destroy(surface);
            return;
        }
        cairo_matrix_t ctm;
        cairo_get_matrix(cr, &ctm);
        warp(*pixels, mat3Multiply(pixelToParent, mat3FromAffine(ctm)), l.opacity());
    }

    // Draws `pixels` mapped by `pixelToDevice` (a homography), sampling bilinearly through its
    // inverse, at `alpha`.
    void warp(const Bitmap& pixels, const Mat3& pixelToDevice, double alpha) {
        auto inverse = mat3Invert(pixelToDevice);
        if (!inverse) return;
        Rect box = mat3ApplyRect(pixelToDevice, Rect{0, 0, static_cast<double>(pixels.width),
                                                     static_cast<double>(pixels.height)});
        if (box.isNull()) return;
        const int dx0 = static_cast<int>(std::floor(box.minX()));
        const int dy0 = static_cast<int>(std::floor(box.minY()));
        const int dx1 = static_cast<int>(std::ceil(box.maxX()));
        const int dy1 = static_cast<int>(std::ceil(box.maxY()));
        const int w = dx1 - dx0, h = dy1 - dy0;
        if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return;
        // The warped patch is painted at once and not kept: one buffer serves every warp.
        static auto* kept = new Bitmap;  // kept for the life of the process (main thread)
        Bitmap& patch = *kept;
        patch.width = w;
        patch.height = h;
        patch.pixels.assign(static_cast<std::size_t>(w) * h, 0);
        warpBitmap(pixels, *inverse, dx0, dy0, patch);
        cairo_surface_t* surface = detail::bitmapSurface(patch);
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_set_source_surface(cr, surface, dx0, dy0);
        cairo_paint_with_alpha(cr, alpha);
        cairo_restore(cr);
        cairo_surface_destroy(surface);
    }
};

// Whether a matrix only moves and scales (up or down, not flipped) on the device.
bool layerOnlyScales(const Mat3& m) {
    return m[1] == 0 && m[3] == 0 && m[2] == 0 && m[5] == 0 && m[8] == 1 && m[0] > 0 && m[4] > 0;
}

// Whether a layer's own drawing comes out pixel for pixel the same under any clip of whole
// pixels and in a group starting anywhere, through `device` (its coordinates to the device): a
// colour filling a rectangle on whole device pixels, and a backdrop's blur on one (worked out
// from each pixel's own place, `layerUpscale`), with nothing else of its own to draw.
bool layerCutsAlike(const Layer& l, const Mat3& device) {
    const LayerDrawKind kind = l.drawKind();
    if (kind != LayerDrawKind::plain && kind != LayerDrawKind::backdrop) return false;
    if (kind == LayerDrawKind::plain && !l.backgroundColor()) return false;
    if (!layerOnlyScales(device) || l.cornerRadius() > 0 || l.contents() ||
        (l.borderColor() && l.borderWidth() > 0) || (l.shadowColor() && l.shadowOpacity() > 0) ||
        dynamic_cast<const TextLayer*>(&l) || dynamic_cast<const ShapeLayer*>(&l))
        return false;
    for (const Filter& f : l.filters())
        if (f.type == "variableBlur") return false;
    const Rect box = mat3ApplyRect(device, l.bounds());
    if (box.isNull() || box.isEmpty()) return false;
    const auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-6; };
    return whole(box.minX()) && whole(box.minY()) && whole(box.maxX()) && whole(box.maxY());
}

// Every channel of `count` premultiplied pixels times `level`/255, rounded as pixman's solid
// mask rounds, sixteen bytes at a time.
void layerScaleRow(std::uint32_t* row, int count, std::uint8_t level) {
    if (level == 255) return;
    auto* bytes = reinterpret_cast<std::uint8_t*>(row);
    const std::size_t n = 4 * static_cast<std::size_t>(std::max(count, 0)), blocks = n / 16 * 16;
    const auto scale = static_cast<std::uint16_t>(level);
    using Bytes = std::uint8_t __attribute__((vector_size(16)));
    using Wide = std::uint16_t __attribute__((vector_size(32)));
    for (std::size_t i = 0; i < blocks; i += 16) {
        Bytes v;
        std::memcpy(&v, bytes + i, 16);
        const Wide t = __builtin_convertvector(v, Wide) * scale + 128;
        const Bytes out = __builtin_convertvector((t + (t >> 8)) >> 8, Bytes);
        std::memcpy(bytes + i, &out, 16);
    }
    for (std::size_t i = blocks; i < n; ++i) {
        const auto t = static_cast<std::uint16_t>(bytes[i] * scale + 128);
        bytes[i] = static_cast<std::uint8_t>((t + (t >> 8)) >> 8);
    }
}

// Fills `width` × `height` pixels from `out` (rows `stride` pixels apart), whose first is device
// pixel (x0, y0), with `small` sampled bilinearly at (su x + tu, sv y + tv) of each pixel centre
// (x, y), its edges held, weights in 256ths: each pixel from its own place alone, so that any
// part comes out as it does in the whole. The cells' rows are widened along x once each, and
// each row of pixels is a mix of two of them at one weight, byte by byte.
void layerUpscale(const Bitmap& small, double su, double tu, double sv, double tv, int x0, int y0,
                  std::uint32_t* out, std::ptrdiff_t stride, int width, int height) {
    // Kept between drawings (main thread): a frame's upscale allocates nothing once warm.
    static auto* columns = new std::vector<std::uint32_t>;  // two cells and a weight
    static auto* widened = new std::vector<std::uint32_t>;  // two rows of `width`
    const int w = small.width, h = small.height;
    if (w <= 0 || h <= 0 || width <= 0 || height <= 0) return;
    const auto at = [](double s, int n, int& i0, int& i1) {
        const double f = std::floor(s);
        auto weight = static_cast<int>(std::lround((s - f) * 256));
        auto i = static_cast<long>(f);
        if (weight == 256) {
            ++i;
            weight = 0;
        }
        i0 = static_cast<int>(std::clamp<long>(i, 0, n - 1));
        i1 = static_cast<int>(std::clamp<long>(i + 1, 0, n - 1));
        return static_cast<std::uint32_t>(weight);
    };
    const auto n = static_cast<std::size_t>(width);
    columns->resize(n * 3);
    for (int x = 0; x < width; ++x) {
        int i0 = 0, i1 = 0;
        const std::uint32_t f = at(su * (x0 + x + 0.5) + tu - 0.5, w, i0, i1);
        (*columns)[3 * static_cast<std::size_t>(x)] = static_cast<std::uint32_t>(i0);
        (*columns)[3 * static_cast<std::size_t>(x) + 1] = static_cast<std::uint32_t>(i1);
        (*columns)[3 * static_cast<std::size_t>(x) + 2] = f;
    }
    const auto mix = [](std::uint32_t a, std::uint32_t b, std::uint32_t f) {
        const std::uint32_t g = 256 - f;
        const std::uint32_t even = ((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f + 0x00800080u) >> 8;
        const std::uint32_t odd = ((a >> 8 & 0x00FF00FFu) * g + (b >> 8 & 0x00FF00FFu) * f + 0x00800080u) >> 8;
        return (even & 0x00FF00FFu) | (odd & 0x00FF00FFu) << 8;
    };
    widened->resize(2 * n);
    std::uint32_t* rows[2] = {widened->data(), widened->data() + n};
    int held[2] = {-1, -1};
    // Row `j` of cells along x, into one of the two rows, keeping `keep` (a row held).
    const auto widen = [&](int j, int keep) {
        for (int slot = 0; slot < 2; ++slot)
            if (held[slot] == j) return rows[slot];
        const int slot = held[0] == keep && keep >= 0 ? 1 : 0;
        const std::uint32_t* r = small.pixels.data() + static_cast<std::size_t>(j) * w;
        const std::uint32_t* c = columns->data();
        std::uint32_t* into = rows[slot];
        for (int x = 0; x < width; ++x, c += 3) into[x] = c[2] == 0 ? r[c[0]] : mix(r[c[0]], r[c[1]], c[2]);
        held[slot] = j;
        return into;
    };
    for (int y = 0; y < height; ++y) {
        int j0 = 0, j1 = 0;
        const std::uint32_t fy = at(sv * (y0 + y + 0.5) + tv - 0.5, h, j0, j1);
        const std::uint32_t* a = widen(j0, -1);
        std::uint32_t* row = out + y * stride;
        if (fy == 0) {
            std::copy(a, a + width, row);
            continue;
        }
        const std::uint32_t* b = widen(j1, j0);
        // Byte by byte at one weight: a loop the compiler makes vector instructions of.
        const auto* pa = reinterpret_cast<const std::uint8_t*>(a);
        const auto* pb = reinterpret_cast<const std::uint8_t*>(b);
        auto* po = reinterpret_cast<std::uint8_t*>(row);
        const auto up = static_cast<std::uint16_t>(fy), down = static_cast<std::uint16_t>(256 - fy);
        const auto blend = [&](std::size_t i) {
            po[i] = static_cast<std::uint8_t>(
                static_cast<std::uint16_t>(pa[i] * down + pb[i] * up + 128) >> 8);
        };
        // Sixteen bytes at a time in vector registers, then the rest.
        using Bytes = std::uint8_t __attribute__((vector_size(16)));
        using Wide = std::uint16_t __attribute__((vector_size(32)));
        const std::size_t bytes = 4 * n, blocks = bytes / 16 * 16;
        for (std::size_t i = 0; i < blocks; i += 16) {
            Bytes va, vb;
            std::memcpy(&va, pa + i, 16);
            std::memcpy(&vb, pb + i, 16);
            const Wide mixed = (__builtin_convertvector(va, Wide) * down +
                                __builtin_convertvector(vb, Wide) * up + 128) >> 8;
            const Bytes vo = __builtin_convertvector(mixed, Bytes);
            std::memcpy(po + i, &vo, 16);
        }
        for (std::size_t i = blocks; i < bytes; ++i) blend(i);
    }
}

// How many pixels of blur a backdrop's reduced copy is filtered by at most.
constexpr double kBackdropSigmaReduced = 3;

// What lies behind the window, through the backdrop's filters, in its bounds.
void LayerPainter::backdropContent(const BackdropLayer& l) {
    const BackdropSource* source = BackdropScope::current();
    const Rect b = l.bounds();
    if (!source || !source->picture || b.isEmpty()) return;
    const Bitmap& picture = *source->picture;
    if (picture.width <= 0 || picture.height <= 0) return;
    // Layer coordinates to the picture's pixels.
    const Mat3 toPicture = mat3Multiply(mat3Multiply(deviceMatrix(), deviceToWindow),
                                        mat3Translate(source->originX, source->originY));
    Rect box = mat3ApplyRect(toPicture, b);
    if (gBackdropReach)
        box = box.intersection(mat3ApplyRect(
            mat3Multiply(deviceToWindow, mat3Translate(source->originX, source->originY)),
            *gBackdropReach));
    if (box.isNull() || box.isEmpty()) return;
    double radius = 0, amount = 1;
    bool variable = false;
    const Image* maskImage = nullptr;
    for (const Filter& f : l.filters()) {
        if (f.type == "gaussianBlur") {
            radius = std::max(radius, f.input("inputRadius").value_or(0));
        } else if (f.type == "variableBlur") {
            radius = std::max(radius, f.input("inputRadius").value_or(0));
            variable = true;
            maskImage = f.imageInput("inputMaskImage");
        } else if (f.type == "colorSaturate") {
            amount = f.input("inputAmount").value_or(1);
        }
    }
    const double perPoint = std::sqrt(std::abs(toPicture[0] * toPicture[4] - toPicture[1] * toPicture[3]));
    const double renderScale = l.scale() > 0 ? std::clamp(l.scale(), 0.01, 1.0) : 1.0;
    const double sigma = radius * perPoint;
    // A wide blur comes out as smooth made on a much smaller copy, filtered there by a few
    // pixels and drawn back scaled up: a full-screen veil costs a fraction of a frame. A variable
    // blur keeps its sharp part at the render scale.
    int k = std::max(1, static_cast<int>(std::lround(1 / renderScale)));
    if (!variable) k = std::max(k, static_cast<int>(sigma / kBackdropSigmaReduced));
    const int margin = sigma > 0 ? static_cast<int>(std::ceil(3 * sigma)) + k : 0;
    // The cells stand on multiples of k in the picture: a backdrop that moves or grows over it
    // reads the same cells.
    const auto alignedDown = [k](int v) { return (v >= 0 ? v / k : -((k - 1 - v) / k)) * k; };
    const int x0 = alignedDown(static_cast<int>(std::floor(box.minX())) - margin);
    const int y0 = alignedDown(static_cast<int>(std::floor(box.minY())) - margin);
    const int x1 = static_cast<int>(std::ceil(box.maxX())) + margin;
    const int y1 = static_cast<int>(std::ceil(box.maxY())) + margin;
    const int w = std::max(1, (x1 - x0 + k - 1) / k), h = std::max(1, (y1 - y0 + k - 1) / k);
    if (static_cast<long>(w) * h > 64L * 1024 * 1024) return;
    const std::uint64_t maskIdentity =
        variable && maskImage && maskImage->bitmap ? maskImage->identity.value : 0;
    // Frosted toward the background colour (opaque, premultiplied) where the material asks.
    const double frost = l.backgroundColor() ? std::clamp(l.frost(), 0.0, 1.0) : 0.0;
    std::uint32_t frostColor = 0;
    if (frost > 0) {
        const Rgba c = l.backgroundColor()->resolved(scheme);
        const auto channel = [](double v) {
            return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
        };
        frostColor = 0xFF000000u | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
    }
    LayerFilteredBackdrop key{source->stillAs, x0, y0, w, h, k, sigma, amount, maskIdentity,
                              frost, frostColor, {}};
    std::vector<LayerFilteredBackdrop>& kept = layerFilteredKept();
    // A blend's steps differ each time: only its two ends' reduced copies are kept.
    const bool blend = source->lowPicture != nullptr;
    const bool keep = source->stillAs != 0 && !blend;
    const auto found = !keep ? kept.end() : std::find(kept.begin(), kept.end(), key);
    const bool reuse = found != kept.end();
    if (reuse) std::rotate(kept.begin(), found, found + 1);
    Bitmap small = reuse ? kept.front().small : Bitmap(w, h);
    // Over a picture that stays the same (or a blend of two), a crop of it filtered whole.
    bool cropped = false;
    if (!reuse && !variable && source->stillAs != 0 && gLayerFilteredWhole.load() &&
        (!blend || (source->lowStillAs != 0 && source->lowPicture->width == picture.width &&
                    source->lowPicture->height == picture.height))) {
        const long covered = std::min(static_cast<long>(w) * h * k * k,
                                      static_cast<long>(picture.width) * picture.height);
        int highBeyond = 0, lowBeyond = 0;
        const std::shared_ptr<const Bitmap> high =
            layerFilteredWhole(picture, source->stillAs, k, sigma, amount, frost, frostColor,
                               covered, static_cast<long>(w) * h, highBeyond);
        const std::shared_ptr<const Bitmap> low =
            high && blend ? layerFilteredWhole(*source->lowPicture, source->lowStillAs, k, sigma,
                                               amount, frost, frostColor, covered,
                                               static_cast<long>(w) * h, lowBeyond)
                          : nullptr;
        if (high && (!blend || low)) {
            layerCropWhole(*high, x0, y0, k, highBeyond, small);
            if (low) {
                Bitmap& lowCells = layerBackdropLow(w, h);
                layerCropWhole(*low, x0, y0, k, lowBeyond, lowCells);
                layerBlendCells(small, lowCells, source->weight);
            }
            cropped = true;
        }
    }
    if (!reuse && !cropped) {
        // The picture under the bounds at the render scale; edges continue outwards. A blend of
        // two pictures is the blend of their reduced copies (a mean being linear), made on them.
        layerReduced(picture, source->stillAs, x0, y0, k, small);
        if (blend && source->lowPicture->width == picture.width &&
            source->lowPicture->height == picture.height) {
            Bitmap low(w, h);
            layerReduced(*source->lowPicture, source->lowStillAs, x0, y0, k, low);
            layerBlendCells(small, low, source->weight);
        }
        std::optional<Bitmap> sharp;
        if (variable && maskImage && maskImage->bitmap) sharp = small;
        if (sigma > 0) blurBitmap(small, sigma / k);
        // The small picture's pixels to layer coordinates (for the mask) and back.
        const Mat3 smallToPicture = {static_cast<double>(k), 0, 0, 0, static_cast<double>(k), 0,
                                     static_cast<double>(x0), static_cast<double>(y0), 1};
        if (sharp) {
            const auto pictureToLayer = mat3Invert(toPicture);
            const Bitmap& m = *maskImage->bitmap;
            if (pictureToLayer && m.width > 0 && m.height > 0) {
                const Mat3 smallToLayer = mat3Multiply(smallToPicture, *pictureToLayer);
                for (int j = 0; j < h; ++j)
                    for (int i = 0; i < w; ++i) {
                        const auto at = mat3Apply(smallToLayer, Point{i + 0.5, j + 0.5});
                        if (!at) continue;
                        const int mx = std::clamp(
                            static_cast<int>((at->x - b.minX()) / b.width() * m.width), 0, m.width - 1);
                        const int my = std::clamp(
                            static_cast<int>((at->y - b.minY()) / b.height() * m.height), 0,
                            m.height - 1);
                        const double weight = ((m.at(mx, my) >> 24) & 0xFF) / 255.0;
                        const std::size_t index = static_cast<std::size_t>(j) * w + i;
                        const std::uint32_t a = sharp->pixels[index], z = small.pixels[index];
                        std::uint32_t out = 0;
                        for (int c = 0; c < 32; c += 8) {
                            const double v = ((a >> c) & 0xFF) * (1 - weight) + ((z >> c) & 0xFF) * weight;
                            out |= static_cast<std::uint32_t>(std::clamp(v + 0.5, 0.0, 255.0)) << c;
                        }
                        small.pixels[index] = out;
                    }
            }
        }
        layerSaturateAndFrost(small, amount, frost, frostColor);
        if (keep) {
            key.small = small;
            if (kept.size() >= kLayerFilteredKept) kept.pop_back();
            kept.insert(kept.begin(), std::move(key));
        }
    }
    const Mat3 smallToPicture = {static_cast<double>(k), 0, 0, 0, static_cast<double>(k), 0,
                                 static_cast<double>(x0), static_cast<double>(y0), 1};
    const auto pictureToSmall = mat3Invert(smallToPicture);
    if (!pictureToSmall) return;
    const Mat3 layerToSmall = mat3Multiply(toPicture, *pictureToSmall);
    if (paintCutAlike(l, small, layerToSmall)) {
        ++gBackdropRenders;
        return;
    }
    // Sampled from the device, through a map of exact steps: the same pixels wherever the group
    // around starts and whatever clip limits the drawing.
    const Mat3 deviceToSmall = mat3Multiply(
        mat3Multiply(deviceToWindow, mat3Translate(source->originX, source->originY)),
        *pictureToSmall);
    const cairo_matrix_t m = detail::exactPictureMap(
        {deviceToSmall[0], deviceToSmall[1], deviceToSmall[3], deviceToSmall[4],
         deviceToSmall[6], deviceToSmall[7]});
    cairo_surface_t* surface = detail::bitmapSurface(small);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    // Filled in the outline's shape, not painted through it as a clip: Cairo makes a clip's
    // mask before it paints, which cost a small glass pill more than its pixels.
    // The outline is laid in layer space; the source is mapped from the device.
    cairo_save(cr);
    setCairoPath(cr, layerOutline(b, l));
    cairo_identity_matrix(cr);
    cairo_set_source(cr, pattern);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(surface);
    ++gBackdropRenders;
}

// A backdrop on whole device pixels (`layerCutsAlike`) put down rectangle by rectangle of the
// clip, each pixel sampled from its own place: drawn in part it is the same as drawn whole, so
// that a veil's close draws only where its rim passed. False, drawing nothing, where the layer
// or the clip does not allow it.
bool LayerPainter::paintCutAlike(const BackdropLayer& l, const Bitmap& small,
                                 const Mat3& layerToSmall) {
    const Mat3 device = deviceMatrix();
    if (!layerCutsAlike(l, device)) return false;
    const auto deviceToLayer = mat3Invert(device);
    if (!deviceToLayer) return false;
    const Mat3 toSmall = mat3Multiply(*deviceToLayer, layerToSmall);
    if (!layerOnlyScales(toSmall)) return false;
    PixelRect box = PixelRect::covering(mat3ApplyRect(device, l.bounds()));
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle_list_t* clips = cairo_copy_clip_rectangle_list(cr);
    if (clips->status != CAIRO_STATUS_SUCCESS) {
        cairo_rectangle_list_destroy(clips);
        cairo_restore(cr);
        return false;
    }
    // Opaque, laid over what lies under it, it takes the place of that: written straight into
    // the picture drawn on (an image of whole device pixels), without a patch to lay down.
    cairo_surface_t* target = cairo_get_group_target(cr);
    double offsetX = 0, offsetY = 0, scaleX = 0, scaleY = 0;
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    cairo_surface_get_device_scale(target, &scaleX, &scaleY);
    const bool direct =
        !gBackdropFade && cairo_get_operator(cr) == CAIRO_OPERATOR_OVER &&
        cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE &&
        cairo_image_surface_get_format(target) == CAIRO_FORMAT_ARGB32 && scaleX == 1 &&
        scaleY == 1 && offsetX == std::round(offsetX) && offsetY == std::round(offsetY) &&
        std::all_of(small.pixels.begin(), small.pixels.end(),
                    [](std::uint32_t p) { return p >= 0xFF000000u; });
    std::uint32_t* data = nullptr;
    std::ptrdiff_t stride = 0;
    if (direct) {
        cairo_surface_flush(target);
        data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(target));
        stride = cairo_image_surface_get_stride(target) / 4;
        const int dx = static_cast<int>(offsetX), dy = static_cast<int>(offsetY);
        box = box.intersection({-dx, -dy, cairo_image_surface_get_width(target) - dx,
                                cairo_image_surface_get_height(target) - dy});
    }
    for (int i = 0; i < clips->num_rectangles; ++i) {
        const cairo_rectangle_t& c = clips->rectangles[i];
        const PixelRect part =
            PixelRect::covering(Rect{c.x, c.y, c.width, c.height}).intersection(box);
        if (part.empty()) continue;
        const int wide = part.x1 - part.x0, high = part.y1 - part.y0;
        if (data) {
            std::uint32_t* first = data + (part.y0 + static_cast<int>(offsetY)) * stride +
                                   (part.x0 + static_cast<int>(offsetX));
            layerUpscale(small, toSmall[0], toSmall[6], toSmall[4], toSmall[7], part.x0, part.y0,
                         first, stride, wide, high);
            continue;
        }
        std::shared_ptr<Bitmap> patch = layerScratch(wide, high);
        layerUpscale(small, toSmall[0], toSmall[6], toSmall[4], toSmall[7], part.x0, part.y0,
                     patch->pixels.data(), wide, wide, high);
        if (gBackdropFade)
            for (int y = 0; y < high; ++y) {
                const int at = std::clamp(part.y0 + y - gBackdropFade->top, 0,
                                          static_cast<int>(gBackdropFade->levels.size()) - 1);
                layerScaleRow(patch->pixels.data() + static_cast<std::size_t>(y) * wide, wide,
                              gBackdropFade->levels.empty() ? 255 : gBackdropFade->levels[static_cast<std::size_t>(at)]);
            }
        cairo_surface_t* surface = detail::bitmapSurface(*patch);
        cairo_set_source_surface(cr, surface, part.x0, part.y0);
        cairo_rectangle(cr, part.x0, part.y0, part.x1 - part.x0, part.y1 - part.y0);
        cairo_fill(cr);
        cairo_surface_destroy(surface);
    }
    cairo_rectangle_list_destroy(clips);
    if (data) cairo_surface_mark_dirty(target);
    cairo_restore(cr);
    return true;
}

// ---- Recording (Damage.h) ------------------------------------------------------------------

// What identifies the picture behind the window for backdrops drawn now.
void layerRecordBackdrop(Fingerprint& f) {
    const BackdropSource* source = BackdropScope::current();
    if (!source || !source->picture) {
        f.add(std::uint64_t{0xBAC0u});
        return;
    }
    if (source->stillAs == 0) {
        f.add(DrawRecord::unique());
        return;
    }
    f.add(source->stillAs).add(source->originX).add(source->originY);
    if (source->lowPicture) f.add(source->lowStillAs).add(source->weight);
}

// Every write in the subtree (its mask included) and the pictures its backdrops show; false
// while something in it animates (its picture then changes from frame to frame).
bool layerRecordSubtree(const Layer& l, Fingerprint& f) {
    if (l.hasRunningAnimations()) return false;
    f.add(l.changeStamp());
    if (l.drawKind() == LayerDrawKind::backdrop) layerRecordBackdrop(f);
    if (const auto& mask = l.mask()) {
        f.add(std::uint64_t{0x3A5Cu});
        if (!layerRecordSubtree(*mask, f)) return false;
    }
    f.add(static_cast<std::uint64_t>(l.sublayers().size()));
    for (const auto& sub : l.sublayers())
        if (!layerRecordSubtree(*sub, f)) return false;
    return true;
}

// A layer tree recorded as the painter would draw it: one item for each layer's own drawing, one
// for a subtree the painter draws offscreen (a blur, a mask, rasterisation, a perspective).
struct LayerRecording {
    cairo_t* cr;  // the recording context's: its transform places what is recorded
    DrawRecorder& rec;
    ColorScheme scheme;
    double now;

    Mat3 deviceMatrix() const {
        cairo_matrix_t ctm;
        cairo_get_matrix(cr, &ctm);
        return mat3FromAffine(ctm);
    }

    Rect deviceBox(const Rect& r) const {
        if (r.isNull()) return Rect::null();
        return mat3ApplyRect(deviceMatrix(), r);
    }

    void printMatrix(Fingerprint& f) const {
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        f.add(m.xx).add(m.yx).add(m.xy).add(m.yy).add(m.x0).add(m.y0);
    }

    void place(const Layer& model) {
        auto shown = layerShown(model);
        placeWith(model, *shown, layerToParent(*shown), shown->opacity(), shown->mask().get());
    }

    void placeWith(const Layer& model, const Layer& l, const Mat3& toParent, double opacity,
                   const Layer* mask) {
        if (l.hidden() || opacity <= 0) return;
        const cairo_operator_t op = layerCompositing(l.compositingFilter());
        if (op == CAIRO_OPERATOR_OVER) {
            placeNormally(model, l, toParent, opacity, mask);
            return;
        }
        rec.beginGroup(Fingerprint(0x1C0u).add(static_cast<int>(op)).value());
        placeNormally(model, l, toParent, opacity, mask);
        rec.endGroup();
    }

    void placeNormally(const Layer& model, const Layer& l, const Mat3& toParent, double opacity,
                       const Layer* mask) {
        const bool affine = std::abs(toParent[2]) < 1e-12 && std::abs(toParent[5]) < 1e-12 &&
                            std::abs(toParent[8] - 1) < 1e-12;
        const bool effects = layerBlurRadius(l) > 0 || mask || l.shouldRasterize();
        if (affine && !effects) {
            cairo_save(cr);
            cairo_matrix_t m{toParent[0], toParent[1], toParent[3],
                             toParent[4], toParent[6], toParent[7]};
            cairo_transform(cr, &m);
            const bool group = opacity < 1;
            if (group) rec.beginGroup(Fingerprint(0x1A0u).add(opacity).value());
            content(model, l);
            if (group) rec.endGroup();
            cairo_restore(cr);
            return;
        }
        // Drawn offscreen as a whole and put back: one item for the subtree.
        const Rect e = LayerPainter{cr, scheme, now}.extent(model);
        if (e.isNull() || e.isEmpty()) return;
        Fingerprint f(0x10FFu);
        if (!layerRecordSubtree(model, f)) f.add(DrawRecord::unique());
        if (mask && mask != model.mask().get() && !layerRecordSubtree(*mask, f))
            f.add(DrawRecord::unique());
        f.add(opacity).add(mask != nullptr).add(static_cast<int>(scheme)).add(toParent);
        printMatrix(f);
        Rect box = mat3ApplyRect(mat3Multiply(toParent, deviceMatrix()), e);
        if (box.isNull()) box = rec.clipBox();
        rec.add(box.insetBy(-2, -2), f.value());
    }

    // The layer's own drawing as one item, then its sublayers.
    void content(const Layer& model, const Layer& l) {
        const Rect b = l.bounds();
        Rect own = Rect::null();
        const auto* text = dynamic_cast<const TextLayer*>(&l);
        if (l.backgroundColor() || l.drawKind() != LayerDrawKind::plain ||
            (l.borderColor() && l.borderWidth() > 0) || (text && !text->string().empty()))
            own = b;
        if (l.contents()) {
            own = own.unionWith(layerContentsRect(l, *l.contents()));
            if (const LayerAnimation* fade = model.animation("contents");
                fade && fade->transition() && fade->fromContents)
                own = own.unionWith(layerContentsRect(l, *fade->fromContents));
        }
        if (const auto* shape = dynamic_cast<const ShapeLayer*>(&l);
            shape && !shape->path().isEmpty() && (shape->fillColor() || shape->strokeColor())) {
            // Cairo's own joins: mitred up to a limit of 10.
            const double reach = shape->strokeColor() ? shape->lineWidth() * 5 + 1 : 0;
            own = own.unionWith(shape->path().bounds().insetBy(-reach, -reach));
        }
        // A picture alone, neither turned nor flipped on the device: recorded as a picture, so
        // that a new one of the same size damages only where it differs.
        const Mat3 device = deviceMatrix();
        if (l.contents() && l.contents()->bitmap && !l.backgroundColor() &&
            l.drawKind() == LayerDrawKind::plain && !(l.borderColor() && l.borderWidth() > 0) &&
            !text && !dynamic_cast<const ShapeLayer*>(&l) &&
            !(l.shadowColor() && l.shadowOpacity() > 0) && !model.hasRunningAnimations() &&
            device[1] == 0 && device[3] == 0 && device[0] > 0 && device[4] > 0 && device[2] == 0 &&
            device[5] == 0) {
            const Rect r = layerContentsRect(l, *l.contents());
            Fingerprint f(0x1A7Fu);
            f.add(static_cast<int>(scheme)).add(r);
            printMatrix(f);
            rec.addPicture(deviceBox(r), f.value(), *l.contents());
            own = Rect::null();
        }
        Rect box = deviceBox(own);
        int reach = 0;
        if (l.shadowColor() && l.shadowOpacity() > 0) {
            const Rect outline = l.shadowPath() ? l.shadowPath()->bounds() : b;
            const Rect moved = outline.offsetBy(l.shadowOffset().width, -l.shadowOffset().height);
            const double sigma = detail::shadowSigma(cr, std::max(l.shadowRadius(), 0.0));
            const int margin = detail::blurredMaskMargin(sigma);
            const Rect shadow = deviceBox(moved);
            if (!shadow.isNull()) box = box.unionWith(shadow.insetBy(-margin, -margin));
            // The shadow's mask is cut to the clip before it is blurred.
            reach = margin + 1;
        }
        if (!box.isNull()) {
            Fingerprint f(0x1A7Eu);
            f.add(model.hasRunningAnimations() ? DrawRecord::unique() : model.changeStamp());
            f.add(static_cast<int>(scheme));
            printMatrix(f);
            if (l.drawKind() == LayerDrawKind::backdrop) layerRecordBackdrop(f);
            // Colours, outlines, text, pictures through `detail::paintImage` and backdrops
            // (sampled through an exact map) come out alike wherever the group around starts;
            // a shadow's blurred mask and a gradient layer may not.
            const bool alike = reach == 0 && l.drawKind() != LayerDrawKind::gradient;
            if (reach == 0 && layerCutsAlike(l, device))
                rec.addCutAlike(box, f.value());
            else
                rec.add(box, f.value(), reach, alike ? GroupStart::anywhere : GroupStart::own);
        }
        if (model.sublayers().empty()) return;
        cairo_save(cr);
        rec.save();
        if (l.masksToBounds()) {
            Fingerprint f(0x3A2Bu);
            f.add(b).add(l.cornerRadius()).add(static_cast<int>(l.cornerCurve()));
            printMatrix(f);
            rec.clip(deviceBox(b), f.value());
        }
        const std::optional<Mat3> lens = layerSublayerLens(l);
        for (const auto& sub : layerDrawOrder(model)) {
            auto shownSub = layerShown(*sub);
            placeWith(*sub, *shownSub,
                      lens ? layerToLensedParent(*shownSub, lens) : layerToParent(*shownSub),
                      shownSub->opacity(), shownSub->mask().get());
        }
        rec.restore();
        cairo_restore(cr);
    }
};

}  // namespace

std::uint64_t backdropRenders() {
    return gBackdropRenders;
}

void warpBitmap(const Bitmap& src, const std::array<double, 9>& deviceToSource, int x0, int y0,
                Bitmap& out) {
    const Mat3& m = deviceToSource;
    // Four neighbours read once per pixel; outside the source counts as clear.
    auto texel = [&](int x, int y) -> std::uint32_t {
        if (x < 0 || y < 0 || x >= src.width || y >= src.height) return 0;
        return src.pixels[static_cast<std::size_t>(y) * src.width + x];
    };
    const double W = src.width, H = src.height;
    for (int y = 0; y < out.height; ++y) {
        const double py = y0 + y + 0.5;
        // Along the row each source coordinate is a linear function of px over a linear
        // denominator, (au px + bu) / (aw px + bw). Where the denominator is positive, its bounds
        // are linear in px, so the pixels that can see the source form one stretch. It is
        // widened by a pixel each way and every pixel in it still checks itself.
        const double au = m[0], bu = py * m[3] + m[6];
        const double av = m[1], bv = py * m[4] + m[7];
        const double aw = m[2], bw = py * m[5] + m[8];
        double lo = x0 + 0.5, hi = x0 + out.width - 0.5;
        // a px + b >= 0 over [lo, hi].
        auto keep = [&](double a, double b) {
            if (a > 0)
                lo = std::max(lo, -b / a);
            else if (a < 0)
                hi = std::min(hi, -b / a);
            else if (b < 0)
                hi = lo - 1;
        };
        // u is the quotient less half a texel: u >= -1 and u <= W bound the quotient to
        // [-0.5, W + 0.5] (likewise v).
        keep(aw, bw);
        keep(au + 0.5 * aw, bu + 0.5 * bw);
        keep((W + 0.5) * aw - au, (W + 0.5) * bw - bu);
        keep(av + 0.5 * aw, bv + 0.5 * bw);
        keep((H + 0.5) * aw - av, (H + 0.5) * bw - bv);
        if (!(hi >= lo)) continue;
        const int from = std::max(0, static_cast<int>(std::floor(lo - 0.5 - x0)) - 1);
        const int to = std::min(out.width, static_cast<int>(std::ceil(hi - 0.5 - x0)) + 2);
        std::uint32_t* row = out.pixels.data() + static_cast<std::size_t>(y) * out.width;
        for (int x = from; x < to; ++x) {
            const double px = x0 + x + 0.5;
            const double sw = px * aw + bw;
            if (sw <= 1e-12) continue;
            const double u = (px * au + bu) / sw - 0.5;
            const double v = (px * av + bv) / sw - 0.5;
            if (u < -1 || v < -1 || u > src.width || v > src.height) continue;
            const int iu = static_cast<int>(std::floor(u)), iv = static_cast<int>(std::floor(v));
            const std::uint32_t p00 = texel(iu, iv), p10 = texel(iu + 1, iv),
                                p01 = texel(iu, iv + 1), p11 = texel(iu + 1, iv + 1);
            if ((p00 | p10 | p01 | p11) == 0) continue;
            // Four equal neighbours blend to themselves (the weights add up to one).
            if (p00 == p10 && p00 == p01 && p00 == p11) {
                row[x] = p00;
                continue;
            }
            const double fu = u - iu, fv = v - iv;
            const double w00 = (1 - fu) * (1 - fv), w10 = fu * (1 - fv), w01 = (1 - fu) * fv,
                         w11 = fu * fv;
            std::uint32_t pixel = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const double value = ((p00 >> shift) & 0xFF) * w00 + ((p10 >> shift) & 0xFF) * w10 +
                                     ((p01 >> shift) & 0xFF) * w01 + ((p11 >> shift) & 0xFF) * w11;
                pixel |= static_cast<std::uint32_t>(std::min(255.0, value + 0.5)) << shift;
            }
            row[x] = pixel;
        }
    }
}

void drawLayer(GraphicsContext& g, const Layer& layer) {
    if (DrawRecorder* rec = g.recorder()) {
        LayerRecording{g.cairo(), *rec, g.scheme, Clock::shared().mediaTime()}.place(layer);
        return;
    }
    LayerPainter{g.cairo(), g.scheme, Clock::shared().mediaTime()}.place(layer);
}

void drawLayerContent(GraphicsContext& g, const Layer& layer) {
    if (DrawRecorder* rec = g.recorder()) {
        auto shown = layerShown(layer);
        const bool plain = &layer == gLayerTreeRoot;
        LayerRecording{g.cairo(), *rec, g.scheme, Clock::shared().mediaTime()}.placeWith(
            layer, *shown, mat3Translate(-shown->bounds().minX(), -shown->bounds().minY()),
            plain ? 1.0 : shown->opacity(), plain ? nullptr : shown->mask().get());
        return;
    }
    // The bounds' origin at the context's origin: the layer's effects without its placement
    // (without its opacity and mask too while the view tree applies them to the whole view).
    auto shown =
        &layer == gLayerTreeRoot ? layer.presentationWithoutOwnEffects() : layerShown(layer);
    LayerPainter painter{g.cairo(), g.scheme, Clock::shared().mediaTime()};
    painter.placeWith(layer, *shown,
                      mat3Translate(-shown->bounds().minX(), -shown->bounds().minY()));
}

namespace {

// Whether `mask` is drawn as one paint of a gradient over the whole of `over` (the masked
// layer's bounds, in the mask's superlayer's coordinates) and nothing else: its alpha can then
// cut the group it masks in place, without a group of its own.
bool layerLoneGradientMask(const Layer& mask, const Rect& over) {
    const auto shownPtr = mask.presentation();
    const Layer& m = *shownPtr;
    return m.drawKind() == LayerDrawKind::gradient && m.sublayers().empty() && !m.hidden() &&
           m.opacity() >= 1 && !m.backgroundColor() && !m.contents() && !m.mask() &&
           !(m.shadowColor() && m.shadowOpacity() > 0) &&
           !(m.borderColor() && m.borderWidth() > 0) && m.filters().empty() &&
           m.compositingFilter().empty() && m.transform().isIdentity() &&
           m.frame().contains(over);
}

// Where a lone radial gradient mask that ends clear lets anything through, in its superlayer's
// coordinates (a little wider, so that no pixel it reaches is cut): beyond its ellipse it is
// clear. None for other masks.
std::optional<Rect> layerMaskReach(const Layer& mask, ColorScheme scheme) {
    const auto shownPtr = mask.presentation();
    const auto* g = dynamic_cast<const GradientLayer*>(shownPtr.get());
    if (!g || g->type() != GradientType::radial || g->colors().empty() ||
        g->colors().back().resolved(scheme).a > 0)
        return std::nullopt;
    const Rect b = g->bounds();
    const Point start = layerGradientPoint(b, g->startPoint());
    const Point end = layerGradientPoint(b, g->endPoint());
    const double rx = std::abs(end.x - start.x) + 2, ry = std::abs(end.y - start.y) + 2;
    const Rect reach =
        Rect{start.x - rx, start.y - ry, 2 * rx, 2 * ry}.intersection(b);
    if (reach.isNull()) return Rect{};
    const Rect f = g->frame();
    return reach.offsetBy(f.minX() - b.minX(), f.minY() - b.minY());
}

// A lone radial gradient mask ending clear (`layerMaskReach`) on the device, recorded by its
// rim: its centre and radii in device pixels, and how far out (of its radius) its first colour
// holds.
struct LayerDeviceDisc {
    double cx = 0, cy = 0, rx = 0, ry = 0;
    double held = 0;
    // The mask's frame on the device: clear beyond it.
    Rect frame;
};

// The disc of `mask` over `over` (the masked layer's bounds) drawn through `m`, where `m` only
// moves and scales; none otherwise.
std::optional<LayerDeviceDisc> layerDeviceDisc(const Layer& mask, const Rect& over,
                                               const cairo_matrix_t& m, ColorScheme scheme) {
    if (m.xy != 0 || m.yx != 0 || !(m.xx > 0) || !(m.yy > 0)) return std::nullopt;
    const auto shownPtr = mask.presentation();
    const auto* g = dynamic_cast<const GradientLayer*>(shownPtr.get());
    // Its first colour opaque: within it, what the mask cuts shows as it does unmasked.
    if (!g || g->type() != GradientType::radial || g->colors().empty() ||
        g->colors().front().resolved(scheme).a < 1)
        return std::nullopt;
    const Rect b = g->bounds(), f = g->frame();
    const Point start = layerGradientPoint(b, g->startPoint());
    const Point end = layerGradientPoint(b, g->endPoint());
    const double x = start.x + f.minX() - b.minX() - over.minX();
    const double y = start.y + f.minY() - b.minY() - over.minY();
    LayerDeviceDisc d;
    d.cx = m.x0 + m.xx * x;
    d.cy = m.y0 + m.yy * y;
    d.rx = m.xx * std::abs(end.x - start.x);
    d.ry = m.yy * std::abs(end.y - start.y);
    d.frame = Rect{m.x0 + m.xx * (f.minX() - over.minX()), m.y0 + m.yy * (f.minY() - over.minY()),
                   m.xx * f.width(), m.yy * f.height()};
    // The stops from the first on that have its colour.
    const std::vector<Color>& colors = g->colors();
    const std::size_t n = colors.size();
    const Rgba first = colors.front().resolved(scheme);
    for (std::size_t i = 0; i < n && colors[i].resolved(scheme) == first; ++i) {
        double t = n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0;
        if (g->locations() && i < g->locations()->size()) t = (*g->locations())[i];
        d.held = std::clamp(t, d.held, 1.0);
    }
    return d;
}

// What of a lone mask decides its squares (`layerRecordRim`) but for its disc's place and size.
void layerRecordMaskLook(const Layer& mask, ColorScheme scheme, Fingerprint& f) {
    const auto shownPtr = mask.presentation();
    const auto& g = static_cast<const GradientLayer&>(*shownPtr);
    f.add(g.frame()).add(g.bounds());
    for (const Color& c : g.colors()) {
        const Rgba v = c.resolved(scheme);
        f.add(v.r).add(v.g).add(v.b).add(v.a);
    }
    f.add(static_cast<std::uint64_t>(g.locations() ? g.locations()->size() : 0));
    if (g.locations())
        for (double t : *g.locations()) f.add(t);
}

// The disc recorded in squares of whole pixels on a grid of the device, over what it cuts
// recorded as unmasked (its first colour, opaque, shows that alike): none for a square wholly
// within that colour, one with the disc's place, size and look for a square meeting its rim,
// one that stays while the square does for a square wholly beyond it (clear there). A disc that
// grows or shrinks, or comes over a layer unmasked, changes only the squares its rim passed,
// and what it cuts, drawn in parts alike, is drawn again only there.
void layerRecordRim(DrawRecorder& rec, const LayerDeviceDisc& d, std::uint64_t look) {
    constexpr int kSquare = 32;
    const Rect clip = rec.clipBox();
    if (clip.isNull() || clip.isEmpty() || !(d.rx > 0) || !(d.ry > 0)) return;
    // A few pixels of slack (edges, the gradient's steps), in fractions of the radius.
    const double slack = 2 / std::min(d.rx, d.ry);
    const double x0 = clip.minX(), x1 = clip.maxX(), y0 = clip.minY(), y1 = clip.maxY();
    const auto cell = [](double v) { return static_cast<int>(std::floor(v / kSquare)); };
    const std::uint64_t rim =
        Fingerprint(0x81Au).add(look).add(d.cx).add(d.cy).add(d.rx).add(d.ry).value();
    const std::uint64_t beyond = Fingerprint(0x0B7Eu).add(look).value();
    // The farthest and nearest of an interval of pixels (a pixel wider each way) from a centre.
    const auto farthest = [](double a, double b, double c) {
        return std::max(std::abs(a - 1 - c), std::abs(b + 1 - c));
    };
    const auto nearest = [](double a, double b, double c) {
        return std::max(0.0, std::max(a - 1 - c, c - (b + 1)));
    };
    for (int j = cell(y0); j * kSquare < y1; ++j) {
        const double top = j * kSquare, bottom = top + kSquare;
        const double nearY = nearest(top, bottom, d.cy) / d.ry;
        const double farY = farthest(top, bottom, d.cy) / d.ry;
        for (int i = cell(x0); i * kSquare < x1; ++i) {
            const double left = i * kSquare, right = left + kSquare;
            const double nearX = nearest(left, right, d.cx) / d.rx;
            const Rect square = Rect{left, top, kSquare, kSquare}.intersection(clip);
            const Rect inFrame = square.intersection(d.frame);
            if (nearX * nearX + nearY * nearY > (1 + slack) * (1 + slack) || inFrame.isNull() ||
                inFrame.isEmpty()) {
                rec.addCutAlike(square, beyond);
                continue;
            }
            const double farX = farthest(left, right, d.cx) / d.rx;
            if (std::sqrt(farX * farX + farY * farY) < d.held - slack && inFrame == square) continue;
            rec.addCutAlike(square, rim);
        }
    }
}

// The box of whole device pixels, within the current clip and the mask's frame, that a lone
// disc mask holds at its first colour (opaque) all over: the largest box inside its held ellipse,
// less a few pixels for the gradient's steps. None where that is empty or `cr` turns or skews.
std::optional<PixelRect> layerHeldBox(cairo_t* cr, const Layer& mask, const Rect& over,
                                      ColorScheme scheme) {
    if (!gLayerGroupCuts.load(std::memory_order_relaxed)) return std::nullopt;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const std::optional<LayerDeviceDisc> d = layerDeviceDisc(mask, over, m, scheme);
    if (!d || !(d->held > 0)) return std::nullopt;
    const double hx = d->rx * d->held / std::numbers::sqrt2 - 2;
    const double hy = d->ry * d->held / std::numbers::sqrt2 - 2;
    if (!(hx > 0) || !(hy > 0)) return std::nullopt;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    cairo_identity_matrix(cr);
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    cairo_set_matrix(cr, &m);
    const Rect box = Rect{d->cx - hx, d->cy - hy, 2 * hx, 2 * hy}
                         .intersection(d->frame)
                         .intersection(Rect{x0, y0, x1 - x0, y1 - y0});
    if (box.isNull() || box.isEmpty()) return std::nullopt;
    const PixelRect px{static_cast<int>(std::ceil(box.minX())), static_cast<int>(std::ceil(box.minY())),
                       static_cast<int>(std::floor(box.maxX())), static_cast<int>(std::floor(box.maxY()))};
    if (px.x1 <= px.x0 || px.y1 <= px.y0) return std::nullopt;
    return px;
}

}  // namespace

void drawWithLayerEffects(GraphicsContext& g, const Layer* layer, double alpha,
                          const std::function<void()>& body) {
    DrawRecorder* rec = g.recorder();
    std::shared_ptr<const Layer> shown = layer ? layerShown(*layer) : nullptr;
    if (shown && shown->hidden()) return;
    const double opacity = alpha * (shown ? shown->opacity() : 1.0);
    if (opacity <= 0) return;
    const Layer* mask = shown ? shown->mask().get() : nullptr;
    if (!mask && opacity >= 1) {
        body();
        return;
    }
    cairo_t* cr = g.cairo();
    // A disc that grows or shrinks over the layer (the veil's reveal) cuts away all but its
    // ellipse: what lies outside is neither drawn nor, recorded, drawn again.
    const bool lone = mask && layerLoneGradientMask(*mask, shown->bounds());
    const std::optional<Rect> reach =
        lone ? layerMaskReach(*mask, g.scheme) : std::nullopt;
    if (reach && reach->isEmpty()) return;
    // Recorded, such a disc is its rim's squares: what it cuts is recorded whole, uncut.
    std::optional<LayerDeviceDisc> disc;
    if (rec && reach) {
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        disc = layerDeviceDisc(*mask, shown->bounds(), m, g.scheme);
    }
    struct Cut {
        GraphicsContext* g = nullptr;
        ~Cut() {
            if (g) g->restore();
        }
    } cut;
    if (reach && !disc) {
        g.save();
        cut.g = &g;
        g.clip(Path::rect(reach->offsetBy(-shown->bounds().minX(), -shown->bounds().minY())));
    }
    if (rec) {
        if (disc) {
            // What it cuts as unmasked (in a group only for its opacity), then its squares.
            Fingerprint look(0xD15Cu);
            layerRecordMaskLook(*mask, g.scheme, look);
            const bool group = opacity < 1;
            const Layer* outer = gLayerTreeRoot;
            gLayerTreeRoot = layer;
            cairo_save(cr);
            if (group) rec->beginGroup(Fingerprint(0xE7Fu).add(opacity).add(false).value());
            body();
            layerRecordRim(*rec, *disc, look.value());
            if (group) rec->endGroup();
            cairo_restore(cr);
            gLayerTreeRoot = outer;
            return;
        }
        Fingerprint f(0xE7Fu);
        f.add(opacity).add(mask != nullptr);
        if (mask) {
            if (!layerRecordSubtree(*mask, f)) f.add(DrawRecord::unique());
            f.add(shown->bounds());
            cairo_matrix_t m;
            cairo_get_matrix(cr, &m);
            f.add(m.xx).add(m.yx).add(m.xy).add(m.yy).add(m.x0).add(m.y0);
        }
        const Layer* outer = gLayerTreeRoot;
        gLayerTreeRoot = layer;
        cairo_save(cr);
        rec->beginGroup(f.value());
        body();
        rec->endGroup();
        cairo_restore(cr);
        gLayerTreeRoot = outer;
        return;
    }
    const auto grouped = [&] {
        const Layer* outer = gLayerTreeRoot;
        gLayerTreeRoot = layer;
        const std::optional<Rect> outerReach = gBackdropReach;
        if (reach) {
            double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
            const Rect device = mat3ApplyRect(mat3FromAffine([&] {
                                                  cairo_matrix_t m;
                                                  cairo_get_matrix(cr, &m);
                                                  return m;
                                              }()),
                                              Rect{x0, y0, x1 - x0, y1 - y0});
            gBackdropReach = outerReach ? device.intersection(*outerReach) : device;
        }
        detail::pushGroup(cr);
        body();
        gBackdropReach = outerReach;
        const Rect bounds = shown ? shown->bounds() : Rect{};
        const bool inPlace = lone;
        if (inPlace) {
            // The gradient's alpha cuts what the group holds (destination in): the same pixels as
            // masking through a picture of the gradient, one full-size offscreen pass fewer, and
            // the opacity is the group's paint (a veil's grain, faded at the top, one fewer again).
            gLayerTreeRoot = outer;
            cairo_save(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
            detail::liftGroupClipForClearingOperator(cr);
            cairo_translate(cr, -bounds.minX(), -bounds.minY());
            LayerPainter{cr, g.scheme, Clock::shared().mediaTime()}.place(*mask);
            cairo_restore(cr);
        }
        cairo_pattern_t* drawn = cairo_pop_group(cr);
        gLayerTreeRoot = outer;
        cairo_save(cr);
        if (inPlace) {
            // Outside the mask's frame its alpha is 0.
            const Rect frame = mask->presentation()->frame();
            cairo_rectangle(cr, frame.minX() - bounds.minX(), frame.minY() - bounds.minY(),
                            frame.width(), frame.height());
            cairo_clip(cr);
            cairo_set_source(cr, drawn);
            cairo_paint_with_alpha(cr, opacity);
        } else if (mask) {
            detail::pushGroup(cr);
            cairo_translate(cr, -shown->bounds().minX(), -shown->bounds().minY());
            LayerPainter{cr, g.scheme, Clock::shared().mediaTime()}.place(*mask);
            cairo_pattern_t* alphaOf = cairo_pop_group(cr);
            cairo_set_source(cr, drawn);
            if (opacity >= 1) {
                // Masked straight onto the picture: a full-screen veil is two passes fewer.
                cairo_mask(cr, alphaOf);
            } else {
                detail::pushGroup(cr);
                cairo_set_source(cr, drawn);
                cairo_mask(cr, alphaOf);
                cairo_pop_group_to_source(cr);
                cairo_paint_with_alpha(cr, opacity);
            }
            cairo_pattern_destroy(alphaOf);
        } else {
            cairo_set_source(cr, drawn);
            cairo_paint_with_alpha(cr, opacity);
        }
        cairo_restore(cr);
        cairo_pattern_destroy(drawn);
    };
    // Within the disc's held colour (opaque) the mask leaves what it cuts as drawn: there the
    // layer is drawn straight, and only around that box through a group and the mask. A veil's
    // disc grown past the screen made, filled and cut a group as large as the screen.
    if (const std::optional<PixelRect> inner = lone && opacity >= 1 && !rec
                                                    ? layerHeldBox(cr, *mask, shown->bounds(), g.scheme)
                                                    : std::nullopt) {
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        cairo_identity_matrix(cr);
        cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
        cairo_set_matrix(cr, &m);
        const PixelRect all = PixelRect::covering(Rect{x0, y0, x1 - x0, y1 - y0});
        const auto within = [&](int l, int t, int r, int b, auto&& draw) {
            if (r <= l || b <= t) return;
            cairo_save(cr);
            cairo_identity_matrix(cr);
            cairo_rectangle(cr, l, t, r - l, b - t);
            cairo_clip(cr);
            cairo_set_matrix(cr, &m);
            draw();
            cairo_restore(cr);
        };
        const std::optional<Rect> outerReach = gBackdropReach;
        within(inner->x0, inner->y0, inner->x1, inner->y1, [&] {
            const Layer* outer = gLayerTreeRoot;
            gLayerTreeRoot = layer;
            if (reach) {
                const Rect device{static_cast<double>(inner->x0), static_cast<double>(inner->y0),
                                  static_cast<double>(inner->x1 - inner->x0),
                                  static_cast<double>(inner->y1 - inner->y0)};
                gBackdropReach = outerReach ? device.intersection(*outerReach) : device;
            }
            body();
            gBackdropReach = outerReach;
            gLayerTreeRoot = outer;
        });
        within(all.x0, all.y0, all.x1, inner->y0, grouped);
        within(all.x0, inner->y1, all.x1, all.y1, grouped);
        within(all.x0, inner->y0, inner->x0, inner->y1, grouped);
        within(inner->x1, inner->y0, all.x1, inner->y1, grouped);
        return;
    }
    grouped();
}

namespace {

// A vertical fade's alpha at each row: its stops' alphas, interpolated as Cairo does between
// locations (even where none are given) and held past the ends. Empty when the locations go back.
struct LayerRowFade {
    std::vector<double> at, alpha;

    static std::optional<LayerRowFade> of(const GradientLayer& g, ColorScheme scheme) {
        LayerRowFade f;
        const std::size_t n = g.colors().size();
        const std::vector<double>* locations = g.locations() ? &*g.locations() : nullptr;
        for (std::size_t i = 0; i < n; ++i) {
            double t = 0;
            if (locations && i < locations->size())
                t = (*locations)[i];
            else if (n > 1)
                t = static_cast<double>(i) / static_cast<double>(n - 1);
            t = std::clamp(t, 0.0, 1.0);
            if (!f.at.empty() && t < f.at.back()) return std::nullopt;
            f.at.push_back(t);
            f.alpha.push_back(g.colors()[i].resolved(scheme).a);
        }
        return f;
    }
    double operator()(double t) const {
        if (t <= at.front()) return alpha.front();
        for (std::size_t i = 1; i < at.size(); ++i)
            if (t < at[i]) return alpha[i - 1] + (alpha[i] - alpha[i - 1]) * (t - at[i - 1]) / (at[i] - at[i - 1]);
        return alpha.back();
    }
};

// A layer's mask where it is a fade from top to bottom (the veil's) under a transform that only
// moves and scales, its alpha one value along each row of pixels: its rows, its ends and its
// frame in the layer's body coordinates (see `drawWithLayerEffects`); `rows` empty without a
// mask. None for any other mask or transform.
struct LayerVerticalFade {
    std::optional<LayerRowFade> rows;
    Point start, end;
    Rect frame;

    static std::optional<LayerVerticalFade> of(const Layer* shown, const cairo_matrix_t& ctm,
                                               ColorScheme scheme) {
        LayerVerticalFade out;
        const Layer* mask = shown ? shown->mask().get() : nullptr;
        if (!mask) return out;
        const std::shared_ptr<const Layer> maskShown = mask->presentation();
        const auto* fade = dynamic_cast<const GradientLayer*>(maskShown.get());
        if (!layerLoneGradientMask(*mask, shown->bounds()) || !fade ||
            fade->type() != GradientType::axial || fade->cornerRadius() > 0 ||
            fade->colors().empty() || ctm.xy != 0 || ctm.yx != 0 || ctm.yy == 0)
            return std::nullopt;
        const Rect b = fade->bounds(), over = shown->bounds();
        out.frame = fade->frame().offsetBy(-over.minX(), -over.minY());
        const Point shift{out.frame.minX() - b.minX(), out.frame.minY() - b.minY()};
        const Point start = layerGradientPoint(b, fade->startPoint());
        const Point end = layerGradientPoint(b, fade->endPoint());
        out.start = {start.x + shift.x, start.y + shift.y};
        out.end = {end.x + shift.x, end.y + shift.y};
        if (std::abs(out.end.x - out.start.x) > 1e-9 || std::abs(out.end.y - out.start.y) < 1e-9)
            return std::nullopt;
        out.rows = LayerRowFade::of(*fade, scheme);
        if (!out.rows) return std::nullopt;
        return out;
    }
    // The alpha (of 255) of device row `row` at `opacity`, as the two 8-bit factors a group's
    // pixels go through: the fade's picture and the opacity as Cairo hands a paint's alpha to
    // pixman (16 bits, the top 8 kept).
    int levelAt(int row, const cairo_matrix_t& ctm, double opacity) const {
        const long opacity8 = std::lround(std::clamp(opacity, 0.0, 1.0) * 65535) >> 8;
        if (!rows) return static_cast<int>(opacity8);
        const double y = (row + 0.5 - ctm.y0) / ctm.yy;
        const double a = (*rows)((y - start.y) / (end.y - start.y));
        const long fade8 = std::lround(std::clamp(a, 0.0, 1.0) * 255);
        return static_cast<int>((fade8 * opacity8 + 127) / 255);
    }
};

// What a view's drawing under its vertical fade starts from: its layer as presented, its opacity
// (times `alpha`), the context's transform and the fade (none where the mask or the transform
// does not allow it); `done` where nothing is to be drawn (hidden, clear).
struct LayerFadedStart {
    std::shared_ptr<const Layer> shown;
    double opacity = 1;
    cairo_matrix_t ctm{};
    std::optional<LayerVerticalFade> fade;
    bool done = false;

    static LayerFadedStart of(GraphicsContext& g, const Layer* layer, double alpha) {
        LayerFadedStart out;
        out.shown = layer ? layer->presentation() : nullptr;
        out.opacity = alpha * (out.shown ? out.shown->opacity() : 1.0);
        out.done = (out.shown && out.shown->hidden()) || out.opacity <= 0;
        if (out.done) return out;
        cairo_get_matrix(g.cairo(), &out.ctm);
        out.fade = LayerVerticalFade::of(out.shown.get(), out.ctm, g.scheme);
        return out;
    }
};

}  // namespace

bool drawTiledWithLayerEffects(GraphicsContext& g, const Layer* layer, double alpha,
                               const Image& tile, const Rect& rect, double pointsPerPixel) {
    if (g.recorder() || !tile.bitmap || tile.bitmap->width == 0 || tile.bitmap->height == 0 ||
        !(pointsPerPixel > 0))
        return false;
    const LayerFadedStart start = LayerFadedStart::of(g, layer, alpha);
    if (start.done) return true;
    if (!start.fade) return false;
    const double opacity = start.opacity;
    const cairo_matrix_t& ctm = start.ctm;
    const std::optional<LayerVerticalFade>& fade = start.fade;
    cairo_t* cr = g.cairo();
    const std::optional<LayerRowFade>& rows = fade->rows;
    const Rect frame = fade->frame;
    cairo_save(cr);
    // Outside the mask's frame its alpha is 0.
    if (rows) {
        cairo_rectangle(cr, frame.minX(), frame.minY(), frame.width(), frame.height());
        cairo_clip(cr);
    }
    cairo_rectangle(cr, rect.minX(), rect.minY(), rect.width(), rect.height());
    cairo_clip(cr);
    // The tile's pixels at `pointsPerPixel`, as a tiled fill under that scale puts them.
    cairo_scale(cr, pointsPerPixel, pointsPerPixel);
    cairo_pattern_t* pattern = detail::tiledPattern(tile);
    cairo_set_source(cr, pattern);
    if (!rows) {
        cairo_paint_with_alpha(cr, opacity);
    } else {
        // The fade at the opacity, taken at each row's centre, and the tile laid down at it band
        // by band of rows alike: what the group cut by
        // the fade and laid down at the opacity shows, without a full-size picture made, filled
        // and cut, and each band on pixman's quick path for a solid mask.
        cairo_matrix_t drawn;
        cairo_get_matrix(cr, &drawn);
        cairo_identity_matrix(cr);
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
        const int top = static_cast<int>(std::floor(y0)), bottom = static_cast<int>(std::ceil(y1));
        const auto levelAt = [&](int row) { return fade->levelAt(row, ctm, opacity); };
        for (int row = top; row < bottom;) {
            const int level = levelAt(row);
            int next = row + 1;
            while (next < bottom && levelAt(next) == level) ++next;
            if (level > 0) {
                cairo_save(cr);
                cairo_rectangle(cr, x0, row, x1 - x0, next - row);
                cairo_clip(cr);
                cairo_set_matrix(cr, &drawn);
                cairo_paint_with_alpha(cr, level / 255.0);
                cairo_restore(cr);
            }
            row = next;
        }
    }
    cairo_restore(cr);
    cairo_pattern_destroy(pattern);
    return true;
}

bool drawBackdropWithLayerEffects(GraphicsContext& g, const Layer* layer, double alpha) {
    if (g.recorder() || !layer || gBackdropFade) return false;
    const LayerFadedStart start = LayerFadedStart::of(g, layer, alpha);
    if (start.done) return true;
    if (!start.fade) return false;
    const std::shared_ptr<const Layer>& shown = start.shown;
    const double opacity = start.opacity;
    const cairo_matrix_t& ctm = start.ctm;
    const std::optional<LayerVerticalFade>& fade = start.fade;
    cairo_t* cr = g.cairo();
    // The layer draws nothing of its own, and of what lies in it only one backdrop (in layers
    // that draw nothing either) that is put down in parts alike, opaque where the fade is full.
    const auto drawsNothing = [](const Layer& l) {
        return !l.backgroundColor() && !l.contents() && !(l.borderColor() && l.borderWidth() > 0) &&
               !(l.shadowColor() && l.shadowOpacity() > 0) && l.drawKind() == LayerDrawKind::plain &&
               l.filters().empty() && l.compositingFilter().empty() &&
               !dynamic_cast<const TextLayer*>(&l) && !dynamic_cast<const ShapeLayer*>(&l);
    };
    const BackdropLayer* only = nullptr;
    Mat3 toDevice = mat3Multiply(mat3Translate(-shown->bounds().minX(), -shown->bounds().minY()),
                                 mat3FromAffine(ctm));
    Mat3 onlyToDevice = toDevice;
    bool plain = drawsNothing(*shown) && !layerSublayerLens(*shown);
    const std::function<void(const Layer&, const Mat3&, int)> walk = [&](const Layer& l,
                                                                         const Mat3& device,
                                                                         int depth) {
        for (const auto& sub : l.sublayers()) {
            const auto s = layerShown(*sub);
            if (s->hidden() || s->opacity() <= 0) continue;
            const Mat3 subDevice = mat3Multiply(layerToParent(*s), device);
            if (s->opacity() < 1 || s->mask() || layerSublayerLens(*s) || depth > 3) {
                plain = false;
            } else if (const auto* b = dynamic_cast<const BackdropLayer*>(s.get())) {
                if (only || b->backgroundColor() || !b->sublayers().empty() ||
                    !layerCutsAlike(*b, subDevice))
                    plain = false;
                only = b;
                onlyToDevice = subDevice;
            } else if (!drawsNothing(*s) || s->mask()) {
                plain = false;
            } else {
                walk(*sub, subDevice, depth + 1);
            }
        }
    };
    // The model's sublayers, each as presented.
    walk(*layer, toDevice, 0);
    if (!plain || !only) return false;
    // Each device row's alpha over the backdrop's rows.
    const PixelRect box = PixelRect::covering(mat3ApplyRect(onlyToDevice, only->bounds()));
    LayerBackdropFade rows;
    rows.top = box.y0;
    rows.levels.resize(static_cast<std::size_t>(std::max(0, box.y1 - box.y0)));
    for (int y = box.y0; y < box.y1; ++y)
        rows.levels[static_cast<std::size_t>(y - box.y0)] =
            static_cast<std::uint8_t>(std::clamp(fade->levelAt(y, ctm, opacity), 0, 255));
    cairo_save(cr);
    // Outside the mask's frame its alpha is 0.
    if (fade->rows) {
        cairo_rectangle(cr, fade->frame.minX(), fade->frame.minY(), fade->frame.width(),
                        fade->frame.height());
        cairo_clip(cr);
    }
    // The backdrop is put down rectangle by rectangle of the clip.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle_list_t* clips = cairo_copy_clip_rectangle_list(cr);
    const bool inRectangles = clips->status == CAIRO_STATUS_SUCCESS;
    cairo_rectangle_list_destroy(clips);
    cairo_restore(cr);
    if (!inRectangles) {
        cairo_restore(cr);
        return false;
    }
    const Layer* outer = gLayerTreeRoot;
    gLayerTreeRoot = layer;
    gBackdropFade = &rows;
    drawLayerContent(g, *layer);
    gBackdropFade = nullptr;
    gLayerTreeRoot = outer;
    cairo_restore(cr);
    return true;
}

void drawThroughSublayerTransform(GraphicsContext& g, const Layer* layer,
                                  const std::function<void(GraphicsContext&)>& draw) {
    if (!layer) {
        draw(g);
        return;
    }
    auto shown = layerShown(*layer);
    const std::optional<Mat3> lens = layerSublayerLens(*shown);
    if (!lens) {
        draw(g);
        return;
    }
    // The view's coordinates are the layer's, shifted so the bounds' origin is the origin.
    const Rect b = shown->bounds();
    const Mat3 local = mat3Multiply(mat3Multiply(mat3Translate(b.minX(), b.minY()), *lens),
                                    mat3Translate(-b.minX(), -b.minY()));
    if (std::abs(local[2]) < 1e-12 && std::abs(local[5]) < 1e-12 && std::abs(local[8] - 1) < 1e-12) {
        cairo_t* cr = g.cairo();
        cairo_save(cr);
        cairo_matrix_t m{local[0], local[1], local[3], local[4], local[6], local[7]};
        cairo_transform(cr, &m);
        draw(g);
        cairo_restore(cr);
        return;
    }
    const Transform3D t = Transform3D::fromValues(
        {local[0], local[1], 0, local[2], local[3], local[4], 0, local[5], 0, 0, 1, 0, local[6],
         local[7], 0, local[8]});
    drawTransformed(g, {0, 0, b.width(), b.height()}, t, 1, draw);
}

void drawTransformed(GraphicsContext& g, const Rect& extent, const Transform3D& transform,
                     double opacity, const std::function<void(GraphicsContext&)>& draw) {
    if (extent.isEmpty() || opacity <= 0) return;
    cairo_t* cr = g.cairo();
    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm);
    if (DrawRecorder* rec = g.recorder()) {
        // Drawn in the extent's own coordinates, then warped onto the device.
        const Mat3 toDevice = mat3Multiply(mat3FromTransform(transform), mat3FromAffine(ctm));
        cairo_save(cr);
        cairo_identity_matrix(cr);
        rec->beginOffscreen(toDevice, extent, 2, Fingerprint(0x3A4Bu).add(opacity).value());
        draw(g);
        rec->endOffscreen();
        cairo_restore(cr);
        return;
    }
    const double device = std::max(1e-6, std::sqrt(std::abs(ctm.xx * ctm.yy - ctm.xy * ctm.yx)));
    const double scale = std::min(8.0, device);
    RenderSurface surface(Size{extent.width(), extent.height()}, scale);
    surface.context().scheme = g.scheme;
    surface.context().translate(-extent.minX(), -extent.minY());
    draw(surface.context());
    Bitmap pixels = surface.bitmap();
    const Mat3 pixelToLocal = {1 / scale, 0, 0, 0, 1 / scale, 0, extent.minX(), extent.minY(), 1};
    const Mat3 toDevice =
        mat3Multiply(mat3Multiply(pixelToLocal, mat3FromTransform(transform)), mat3FromAffine(ctm));
    LayerPainter{cr, g.scheme, Clock::shared().mediaTime()}.warp(pixels, toDevice, opacity);
}

namespace {

// Draws `draw` offscreen over `extent` at the device's scale, hands the pixels and that scale
// to `filter`, and draws the result back. A recording context records the offscreen drawing
// instead, spreading `spread` points past the extent, printed by `seed` and `value`.
void layerRendererFiltered(GraphicsContext& g, const Rect& extent,
                           const std::function<void(GraphicsContext&)>& draw,
                           const std::function<void(Bitmap&, double)>& filter,
                           const char* description, double spread, std::uint32_t seed,
                           double value) {
    if (extent.isEmpty()) return;
    cairo_matrix_t ctm;
    cairo_get_matrix(g.cairo(), &ctm);
    const double device = std::sqrt(std::abs(ctm.xx * ctm.yy - ctm.xy * ctm.yx));
    const double scale = std::clamp(device, 1e-3, 8.0);
    if (DrawRecorder* rec = g.recorder()) {
        // Drawn in place offscreen, filtered, and put back over the extent.
        const Mat3 identity = mat3Translate(0, 0);
        const Rect inner = mat3ApplyRect(mat3FromAffine(ctm), extent);
        rec->beginOffscreen(identity, inner, detail::blurredMaskMargin(spread * scale) + 1,
                            Fingerprint(seed).add(value).add(extent).add(scale).value());
        draw(g);
        rec->endOffscreen();
        return;
    }
    RenderSurface surface(Size{extent.width(), extent.height()}, scale);
    surface.context().scheme = g.scheme;
    surface.context().translate(-extent.minX(), -extent.minY());
    draw(surface.context());
    Bitmap pixels = surface.bitmap();
    filter(pixels, scale);
    g.drawImage(Image::fromBitmap(std::move(pixels), scale, description), extent);
}

}  // namespace

void drawBlurred(GraphicsContext& g, const Rect& extent, double radius,
                 const std::function<void(GraphicsContext&)>& draw) {
    layerRendererFiltered(
        g, extent, draw,
        [radius](Bitmap& pixels, double scale) {
            if (radius > 0) blurBitmap(pixels, radius * scale);
        },
        "blur", radius, 0xB1Du, radius);
}

void drawDesaturated(GraphicsContext& g, const Rect& extent, double amount,
                     const std::function<void(GraphicsContext&)>& draw) {
    const double k = std::clamp(amount, 0.0, 1.0);
    layerRendererFiltered(
        g, extent, draw,
        [k](Bitmap& pixels, double) {
            for (std::uint32_t& px : pixels.pixels) {
                // Premultiplied channels: the luma of premultiplied values is the premultiplied
                // luma.
                const double r = (px >> 16) & 0xFF, gr = (px >> 8) & 0xFF, b = px & 0xFF;
                const double y = 0.2126 * r + 0.7152 * gr + 0.0722 * b;
                const auto mix = [&](double c) {
                    return static_cast<std::uint32_t>(
                        std::lround(std::clamp(c + k * (y - c), 0.0, 255.0)));
                };
                px = (px & 0xFF000000u) | mix(r) << 16 | mix(gr) << 8 | mix(b);
            }
        },
        "grayscale", 0, 0x6A7u, k);
}

Image renderLayer(const Layer& root, Size size, double scale) {
    RenderSurface surface(size, scale);
    drawLayer(surface.context(), root);
    return surface.takeImage("layer");
}

std::uint64_t layerRasterizations() {
    return gLayerRasterizations;
}

std::size_t layerScratchBytes() {
    std::size_t bytes = 0;
    for (const auto& f : layerFilteredKept()) bytes += f.small.pixels.capacity() * sizeof(std::uint32_t);
    for (const auto& f : layerFilteredWholeKept())
        bytes += f.cells->pixels.capacity() * sizeof(std::uint32_t);
    for (const auto& b : layerScratchPool()) bytes += b->pixels.capacity() * sizeof(std::uint32_t);
    return bytes;
}

void setBackdropCrops(bool on) {
    gLayerFilteredWhole.store(on);
}

void setLayerGroupCuts(bool on) {
    gLayerGroupCuts.store(on);
}

void releaseLayerScratch() {
    auto& pool = layerScratchPool();
    pool.erase(std::remove_if(pool.begin(), pool.end(),
                              [](const std::shared_ptr<Bitmap>& b) { return b.use_count() == 1; }),
               pool.end());
    std::vector<LayerFilteredBackdrop>().swap(layerFilteredKept());
    std::vector<LayerFilteredWhole>().swap(layerFilteredWholeKept());
    layerBackdropLow(0, 0) = Bitmap(0, 0);
    for (int which : {0, 1}) std::vector<std::uint32_t>().swap(layerSampleSums(which, 0));
}

namespace {

// Widths of three boxes whose passes approximate a Gaussian of deviation `sigma`.
std::array<int, 3> layerBlurBoxes(double sigma) {
    constexpr int n = 3;
    const double ideal = std::sqrt(12 * sigma * sigma / n + 1);
    int wl = static_cast<int>(std::floor(ideal));
    if (wl % 2 == 0) --wl;
    const int wu = wl + 2;
    const double mIdeal = (12 * sigma * sigma - n * wl * wl - 4 * n * wl - 3 * n) / (-4.0 * wl - 4);
    const int m = static_cast<int>(std::lround(mIdeal));
    std::array<int, 3> sizes{};
    for (int i = 0; i < n; ++i) sizes[static_cast<std::size_t>(i)] = i < m ? wl : wu;
    return sizes;
}

// One box pass of radius r along rows (stride 1) or columns, outside counting as clear. Each
// channel's window sum becomes the nearest whole mean, looked up: the pass runs per pixel of every
// blurred backdrop, so it walks raw rows and divides nothing. (An odd window never gives an exact
// half, so rounding up at .5 is the same as rounding half away from zero.)
void layerBoxPass(PixelWords& px, PixelWords& tmp, int width,
                  int height, int r, bool rows) {
    if (r <= 0) return;
    const int lines = rows ? height : width, length = rows ? width : height;
    const std::ptrdiff_t step = rows ? 1 : width;
    const long window = 2L * r + 1;
    std::vector<std::uint8_t> mean(static_cast<std::size_t>(255 * window + 1));
    for (long sum = 0; sum <= 255 * window; ++sum)
        mean[static_cast<std::size_t>(sum)] = static_cast<std::uint8_t>((2 * sum + window) / (2 * window));
    const std::uint8_t* means = mean.data();
    for (int line = 0; line < lines; ++line) {
        const std::ptrdiff_t base = rows ? static_cast<std::ptrdiff_t>(line) * width : line;
        const std::uint32_t* in = px.data() + base;
        std::uint32_t* out = tmp.data() + base;
        long s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        for (int i = 0; i <= r && i < length; ++i) {
            const std::uint32_t v = in[i * step];
            s0 += v & 0xFF, s1 += (v >> 8) & 0xFF, s2 += (v >> 16) & 0xFF, s3 += v >> 24;
        }
        for (int i = 0; i < length; ++i) {
            out[i * step] = static_cast<std::uint32_t>(means[s0]) |
                            static_cast<std::uint32_t>(means[s1]) << 8 |
                            static_cast<std::uint32_t>(means[s2]) << 16 |
                            static_cast<std::uint32_t>(means[s3]) << 24;
            if (i + r + 1 < length) {
                const std::uint32_t v = in[(i + r + 1) * step];
                s0 += v & 0xFF, s1 += (v >> 8) & 0xFF, s2 += (v >> 16) & 0xFF, s3 += v >> 24;
            }
            if (i - r >= 0) {
                const std::uint32_t v = in[(i - r) * step];
                s0 -= v & 0xFF, s1 -= (v >> 8) & 0xFF, s2 -= (v >> 16) & 0xFF, s3 -= v >> 24;
            }
        }
    }
    px.swap(tmp);
}

}  // namespace

int detail::blurredMaskMargin(double sigmaPixels) {
    return sigmaPixels > 0 ? static_cast<int>(std::ceil(3 * sigmaPixels)) + 1 : 0;
}

double detail::shadowSigma(cairo_t* cr, double radius) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    return radius / 2 * std::sqrt(std::abs(m.xx * m.yy - m.xy * m.yx));
}

void detail::paintThroughBlurredMask(cairo_t* cr, Bitmap& mask, double x, double y,
                                     double sigmaPixels) {
    if (mask.width <= 0 || mask.height <= 0) return;
    blurBitmap(mask, sigmaPixels);
    cairo_surface_t* surface = bitmapSurface(mask);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_mask_surface(cr, surface, x, y);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
}

void blurBitmap(Bitmap& bitmap, double sigmaPixels) {
    if (sigmaPixels <= 0 || bitmap.width == 0 || bitmap.height == 0) return;
    PixelWords tmp(bitmap.pixels.size());
    for (int box : layerBlurBoxes(sigmaPixels)) {
        const int r = (box - 1) / 2;
        layerBoxPass(bitmap.pixels, tmp, bitmap.width, bitmap.height, r, true);
        layerBoxPass(bitmap.pixels, tmp, bitmap.width, bitmap.height, r, false);
    }
}

}  // namespace platform::drawing
