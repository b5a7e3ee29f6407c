#include "Platform/drawing/Canvas.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/drawing/CairoPath.h"
#include "Platform/drawing/Damage.h"
#include "Platform/drawing/DrawRecorder.h"
#include "Platform/drawing/ImageShrink.h"
#include "Platform/drawing/KeptGroups.h"
#include "Platform/drawing/LayerRenderer.h"
#include "Platform/drawing/PangoText.h"
#include "Platform/drawing/Symbols.h"
#include "Platform/drawing/TextShaper.h"

namespace platform::drawing {

struct GraphicsContext::Impl {
    cairo_t* cr = nullptr;
    // Set while the context records (a recording surface's): nothing is drawn.
    DrawRecorder* recorder = nullptr;
    // One Pango context per surface, brought up to date with the transform at each use.
    PangoContext* pango = nullptr;
    ~Impl() {
        if (pango) g_object_unref(pango);
    }
    PangoContext* textContext() {
        if (!pango) {
            pango = pango_cairo_create_context(cr);
            detail::prepareContext(pango);
        } else {
            pango_cairo_update_context(cr, pango);
        }
        return pango;
    }
    struct Shadow {
        Rgba color;
        double radius;
        Point offset;
    };
    std::vector<Shadow> shadows;
    std::vector<double> layerOpacity;
    std::vector<LayerFilters> filterLayers;
    // Set by a recording context: where each drawing call is kept.
    std::vector<DrawCommand>* recording = nullptr;
    // The shadows open, as given (for the recording).
    std::vector<DrawCommand::Shadow> givenShadows;
    // A fresh surface is clear; while everything drawn on it went through the fills, strokes
    // and text below, `drawn` (device pixels) holds all of it. A fill that lies wholly outside
    // it blends over clear pixels, which is a copy: drawn so, the surface's new pages are
    // written without being read first (each page of a fresh surface read and then written is
    // mapped twice), the same pixels.
    bool clearKnown = false;
    Rect drawn = Rect::null();
    // Anything else drawn: where it went is not followed, so nothing is known clear any more.
    void untracked() { clearKnown = false; }
    void touched(const Rect& device) {
        if (clearKnown) drawn = drawn.isNull() ? device : drawn.unionWith(device);
    }
    // Whether a fill reaching `device` may be copied rather than blended. Under a clip that
    // is not whole pixels a copy takes the clip's coverage in another order, a shade apart.
    bool copies(const Rect& device) const;
    // While every clip is convex (the clips given to `clip`, and the boxes Cairo is cut to
    // directly around drawing through this context), a box whose corners lie inside the clip
    // lies wholly inside it: the clip changes none of its pixels. Saved and restored with the
    // context's state.
    bool clipsConvex = true;
    std::vector<bool> savedConvex;
};

void GraphicsContext::record(DrawCommand::Kind kind, const Path* path, const Color& color,
                             const StrokeStyle* stroke) {
    if (!impl_->recording) return;
    DrawCommand c;
    c.kind = kind;
    if (path) c.path = *path;
    cairo_matrix_t m;
    cairo_get_matrix(impl_->cr, &m);
    c.transform = {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
    c.color = color;
    if (stroke) c.stroke = *stroke;
    for (double o : impl_->layerOpacity) c.opacity *= o;
    if (!impl_->givenShadows.empty()) c.shadow = impl_->givenShadows.back();
    impl_->recording->push_back(std::move(c));
}

namespace {

void setColor(cairo_t* cr, const Rgba& c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

cairo_operator_t cairoOperator(BlendMode mode) {
    switch (mode) {
        case BlendMode::normal:
            return CAIRO_OPERATOR_OVER;
        case BlendMode::destinationOut:
            return CAIRO_OPERATOR_DEST_OUT;
        case BlendMode::plusLighter:
            return CAIRO_OPERATOR_ADD;
        case BlendMode::lighten:
            return CAIRO_OPERATOR_LIGHTEN;
        case BlendMode::sourceAtop:
            return CAIRO_OPERATOR_ATOP;
        case BlendMode::copy:
            return CAIRO_OPERATOR_SOURCE;
        case BlendMode::destinationIn:
            return CAIRO_OPERATOR_DEST_IN;
    }
    return CAIRO_OPERATOR_OVER;
}

// ---- Recording: where a primitive lands on the device and what decides its pixels ----

// The box of a user-space rectangle's corners on the device.
// A fully transparent colour put over what is there changes no pixel.
bool canvasDrawsNothing(cairo_t* cr, const Rgba& color) {
    return color.a <= 0 && cairo_get_operator(cr) == CAIRO_OPERATOR_OVER;
}

Rect canvasDeviceBox(cairo_t* cr, const Rect& r) {
    if (r.isNull()) return Rect::null();
    double xs[4] = {r.minX(), r.maxX(), r.minX(), r.maxX()};
    double ys[4] = {r.minY(), r.minY(), r.maxY(), r.maxY()};
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (int i = 0; i < 4; ++i) {
        cairo_user_to_device(cr, &xs[i], &ys[i]);
        x0 = std::min(x0, xs[i]);
        x1 = std::max(x1, xs[i]);
        y0 = std::min(y0, ys[i]);
        y1 = std::max(y1, ys[i]);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// A fingerprint started with the primitive's kind and the current transform.
Fingerprint canvasPrint(cairo_t* cr, std::uint64_t kind) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    Fingerprint f(kind);
    f.add(m.xx).add(m.yx).add(m.xy).add(m.yy).add(m.x0).add(m.y0);
    return f;
}

void canvasPrintPath(Fingerprint& f, const Path& path) {
    f.add(static_cast<std::uint64_t>(path.elements().size()));
    for (const Path::Element& e : path.elements()) {
        f.add(static_cast<int>(e.kind));
        const int points = e.kind == Path::Element::Kind::cubic   ? 3
                           : e.kind == Path::Element::Kind::quad  ? 2
                           : e.kind == Path::Element::Kind::close ? 0
                                                                  : 1;
        for (int i = 0; i < points; ++i) f.add(e.p[i]);
    }
}

void canvasPrintColor(Fingerprint& f, const Rgba& c) {
    f.add(c.r).add(c.g).add(c.b).add(c.a);
}

void canvasPrintGradient(Fingerprint& f, const Gradient& gradient, ColorScheme scheme) {
    f.add(static_cast<std::uint64_t>(gradient.colors.size()));
    for (const Color& c : gradient.colors) canvasPrintColor(f, c.resolved(scheme));
    for (double at : gradient.locations) f.add(at);
}

// Pixels per point of the current transform.
double canvasDeviceScale(cairo_t* cr) {
    double unitX = 1, unitY = 0;
    cairo_user_to_device_distance(cr, &unitX, &unitY);
    return std::hypot(unitX, unitY);
}

}  // namespace

GraphicsContext::GraphicsContext(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GraphicsContext::~GraphicsContext() = default;

namespace {

// A box of whole device pixels that a convex path covers fully, with a pixel to spare inside
// its flattened outline; none for any other path.
std::optional<Rect> canvasSolidBox(cairo_t* cr, const Path& path) {
    const std::vector<std::vector<Point>> outlines = path.flattened(0.25);
    if (outlines.size() != 1 || outlines[0].size() < 3) return std::nullopt;
    std::vector<Point> polygon = outlines[0];
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (Point& p : polygon) {
        cairo_user_to_device(cr, &p.x, &p.y);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    // Convex: every turn the same way; a point is then inside when on the inner side of every
    // edge, by at least `margin`.
    const std::size_t n = polygon.size();
    double turn = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Point a = polygon[i], b = polygon[(i + 1) % n], c = polygon[(i + 2) % n];
        const double cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        if (std::abs(cross) < 1e-9) continue;
        if (turn == 0) turn = cross;
        else if ((cross > 0) != (turn > 0)) return std::nullopt;
    }
    if (turn == 0) return std::nullopt;
    const auto inside = [&](Point p) {
        constexpr double margin = 1.5;
        for (std::size_t i = 0; i < n; ++i) {
            const Point a = polygon[i], b = polygon[(i + 1) % n];
            const double length = std::hypot(b.x - a.x, b.y - a.y);
            if (length < 1e-9) continue;
            const double side = ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / length;
            if ((turn > 0 ? side : -side) < margin) return false;
        }
        return true;
    };
    for (double inset = 2; 2 * inset < std::min(x1 - x0, y1 - y0); inset *= 2) {
        const Rect box{std::ceil(x0 + inset), std::ceil(y0 + inset),
                       std::floor(x1 - inset) - std::ceil(x0 + inset),
                       std::floor(y1 - inset) - std::ceil(y0 + inset)};
        if (box.width() <= 0 || box.height() <= 0) return std::nullopt;
        if (inside({box.minX(), box.minY()}) && inside({box.maxX(), box.minY()}) &&
            inside({box.minX(), box.maxY()}) && inside({box.maxX(), box.maxY()}))
            return box;
    }
    return std::nullopt;
}

// Whether the clip is none or boxes of whole device pixels: what is drawn under it is cut by
// whole pixels, however it was rasterized.
bool canvasClipOfWholePixels(cairo_t* cr) {
    cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
    bool whole = clip->status == CAIRO_STATUS_SUCCESS;
    for (int i = 0; whole && i < clip->num_rectangles; ++i) {
        const cairo_rectangle_t& r = clip->rectangles[i];
        const Rect box = canvasDeviceBox(cr, {r.x, r.y, r.width, r.height});
        for (double v : {box.minX(), box.minY(), box.maxX(), box.maxY()})
            if (std::abs(v - std::round(v)) > 1e-6) whole = false;
    }
    cairo_rectangle_list_destroy(clip);
    return whole;
}

// Whether a path is one convex outline, turning once around (an affine transform keeps it so).
bool canvasConvex(const Path& path) {
    const std::vector<std::vector<Point>> outlines = path.flattened(0.25);
    if (outlines.size() != 1 || outlines[0].size() < 3) return false;
    // Without a point again (the outline's end is often its start).
    std::vector<Point> polygon;
    for (const Point p : outlines[0])
        if (polygon.empty() || std::hypot(p.x - polygon.back().x, p.y - polygon.back().y) > 1e-9)
            polygon.push_back(p);
    while (polygon.size() > 1 && std::hypot(polygon.back().x - polygon[0].x,
                                            polygon.back().y - polygon[0].y) <= 1e-9)
        polygon.pop_back();
    if (polygon.size() < 3) return false;
    const std::size_t n = polygon.size();
    double turn = 0, turned = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Point a = polygon[i], b = polygon[(i + 1) % n], c = polygon[(i + 2) % n];
        const double cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        const double dot = (b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y);
        const double lengths = std::hypot(b.x - a.x, b.y - a.y) * std::hypot(c.x - b.x, c.y - b.y);
        if (std::abs(cross) <= 1e-9 * lengths && dot >= 0) continue;  // straight on
        if (std::abs(cross) <= 1e-9 * lengths) return false;          // a spike back along itself
        if (turn == 0) turn = cross;
        else if ((cross > 0) != (turn > 0)) return false;
        turned += std::atan2(cross, dot);
    }
    // A star drawn in one stroke turns the same way at every corner, but twice around.
    return turn != 0 && std::abs(std::abs(turned) - 2 * std::numbers::pi) < 0.1;
}

// What the clip does to a box of whole device pixels: nothing at all (none, or boxes of whole
// pixels, which cut by whole pixels), or none of its pixels but through a curve (convex clips
// that hold the box's corners; Cairo then cuts a shape's polygon into one of its own, which
// near the shape is the same for any curved clip around it), or it may cut into it.
enum class ClipOverBox { leaves, leavesThroughCurve, mayCut };
ClipOverBox canvasClipOverBox(cairo_t* cr, bool clipsConvex, const Rect& device) {
    if (canvasClipOfWholePixels(cr)) return ClipOverBox::leaves;
    if (!clipsConvex) return ClipOverBox::mayCut;
    for (Point p : {Point{device.minX(), device.minY()}, Point{device.maxX(), device.minY()},
                    Point{device.minX(), device.maxY()}, Point{device.maxX(), device.maxY()}}) {
        cairo_device_to_user(cr, &p.x, &p.y);
        if (!cairo_in_clip(cr, p.x, p.y)) return ClipOverBox::mayCut;
    }
    return ClipOverBox::leavesThroughCurve;
}

// The coverage of a small shape (a switch's track, a pop-up button's face and outline, a
// chevron) at its place within a pixel, kept on the calling thread: a form of many alike
// controls rasterizes each shape once and puts the colour down through the kept coverage at
// whole pixels. The coverage is Cairo's own (the same polygon, moved by whole pixels); only the
// blend of the colour through it may round a shade apart from Cairo's where the colour is opaque.
struct KeptCoverage {
    std::uint64_t key = 0;
    cairo_surface_t* mask = nullptr;  // A8
    int width = 0, height = 0;
};
struct KeptCoverages {
    static constexpr std::size_t kMost = 96;
    static constexpr double kMostPixels = 1024.0 * 1024.0;
    std::vector<KeptCoverage> masks;
    double pixels = 0;
    ~KeptCoverages() { release(); }
    void release() {
        for (KeptCoverage& k : masks) cairo_surface_destroy(k.mask);
        std::vector<KeptCoverage>().swap(masks);
        pixels = 0;
    }
};
thread_local KeptCoverages gKeptCoverages;
std::atomic<bool> gKeepsCoverage{true};

// Lines of text laid out, kept on the calling thread: a form's labels and its pop-up buttons'
// titles are shaped once, not at every drawing. Each is laid out in a Pango context kept for
// its transform's turn and scale (where a line goes is given when it is drawn), which no drawing
// changes, so a layout kept stays as it was laid out (a surface's own context is brought up to
// date with the transform at each use, which lays out again any line made in it).
struct KeptLayouts {
    static constexpr std::size_t kMost = 512;
    static constexpr std::size_t kMostContexts = 8;
    struct Context {
        double xx, yx, xy, yy;
        unsigned long options;  // the target's font options, hashed
        PangoContext* pango;
    };
    struct Line {
        std::uint64_t key;
        PangoLayout* layout;
    };
    std::vector<Context> contexts;
    std::vector<Line> lines;
    ~KeptLayouts() { release(); }
    void release() {
        for (Line& l : lines) g_object_unref(l.layout);
        for (Context& c : contexts) g_object_unref(c.pango);
        std::vector<Line>().swap(lines);
        std::vector<Context>().swap(contexts);
    }
};
thread_local KeptLayouts gKeptLayouts;

// The largest shape whose coverage is kept (pixels of its box); a larger one costs more to keep
// than to rasterize again.
constexpr double kCoverageMostPixels = 64.0 * 1024.0;

// Puts the current source down through the kept coverage of what `rasterize` draws into a
// clear A8 surface whose transform is the current one moved by whole pixels, `device` (the
// shape's reach on the device) bounding it. False, drawing nothing, where it cannot stand for
// Cairo's own drawing: another operator than over, a clip that may cut into the shape (Cairo
// cuts a shape by a curved clip's polygon, not through a mask) or a shape too large.
template <class Rasterize>
bool canvasPutKeptCoverage(cairo_t* cr, bool clipsConvex, const Rect& device, Fingerprint key,
                           Rasterize rasterize) {
    if (!gKeepsCoverage.load(std::memory_order_relaxed) || device.isNull() ||
        !std::isfinite(device.minX()) || !std::isfinite(device.minY()) ||
        !std::isfinite(device.maxX()) || !std::isfinite(device.maxY()) ||
        cairo_get_operator(cr) != CAIRO_OPERATOR_OVER)
        return false;
    const double ix = std::floor(device.minX()) - 1, iy = std::floor(device.minY()) - 1;
    const double w = std::ceil(device.maxX()) + 1 - ix, h = std::ceil(device.maxY()) + 1 - iy;
    if (w * h > kCoverageMostPixels || w < 1 || h < 1 || std::abs(ix) > 1e7 || std::abs(iy) > 1e7)
        return false;
    const ClipOverBox clip = canvasClipOverBox(cr, clipsConvex, {ix, iy, w, h});
    if (clip == ClipOverBox::mayCut) return false;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // Whole pixels of the transform's device are the target's own only at a scale of 1 and an
    // offset of whole pixels; and only a transform that scales and moves is kept (a turned
    // shape, confetti's, seldom comes again).
    cairo_surface_t* target = cairo_get_group_target(cr);
    double sx = 1, sy = 1, ox = 0, oy = 0;
    cairo_surface_get_device_scale(target, &sx, &sy);
    cairo_surface_get_device_offset(target, &ox, &oy);
    if (sx != 1 || sy != 1 || ox != std::round(ox) || oy != std::round(oy) || m.xy != 0 ||
        m.yx != 0 || m.xx <= 0 || m.yy <= 0)
        return false;
    // Moved by whole pixels, within a 4096th of one: the place a chain of moves comes to
    // differs in its last bits from one row to the next, and Cairo takes it to a 256th.
    cairo_matrix_t moved = m;
    moved.x0 = std::round((m.x0 - ix) * 4096) / 4096;
    moved.y0 = std::round((m.y0 - iy) * 4096) / 4096;
    key.add(moved.xx).add(moved.yx).add(moved.xy).add(moved.yy).add(moved.x0).add(moved.y0);
    key.add(w).add(h).add(cairo_get_tolerance(cr)).add(static_cast<int>(cairo_get_antialias(cr)));
    key.add(static_cast<int>(clip));
    const std::uint64_t print = key.value();
    std::vector<KeptCoverage>& kept = gKeptCoverages.masks;
    auto it = std::find_if(kept.begin(), kept.end(),
                           [&](const KeptCoverage& k) { return k.key == print; });
    if (it == kept.end()) {
        KeptCoverage made;
        made.key = print;
        made.width = static_cast<int>(w);
        made.height = static_cast<int>(h);
        made.mask = cairo_image_surface_create(CAIRO_FORMAT_A8, made.width, made.height);
        cairo_t* mc = cairo_create(made.mask);
        if (clip == ClipOverBox::leavesThroughCurve) {
            // A curved clip well around the box, for Cairo to cut the shape's polygon as the
            // clip drawn through would.
            const double x0 = -4, y0 = -4, x1 = w + 4, y1 = h + 4, cut = 2;
            cairo_move_to(mc, x0 + cut, y0);
            cairo_line_to(mc, x1 - cut, y0);
            cairo_line_to(mc, x1, y0 + cut);
            cairo_line_to(mc, x1, y1 - cut);
            cairo_line_to(mc, x1 - cut, y1);
            cairo_line_to(mc, x0 + cut, y1);
            cairo_line_to(mc, x0, y1 - cut);
            cairo_line_to(mc, x0, y0 + cut);
            cairo_close_path(mc);
            cairo_clip(mc);
        }
        cairo_set_matrix(mc, &moved);
        cairo_set_tolerance(mc, cairo_get_tolerance(cr));
        cairo_set_antialias(mc, cairo_get_antialias(cr));
        cairo_set_source_rgba(mc, 0, 0, 0, 1);
        rasterize(mc);
        cairo_destroy(mc);
        cairo_surface_flush(made.mask);
        const double area = w * h;
        while (!kept.empty() && (kept.size() >= KeptCoverages::kMost ||
                                 gKeptCoverages.pixels + area > KeptCoverages::kMostPixels)) {
            gKeptCoverages.pixels -= kept.front().width * static_cast<double>(kept.front().height);
            cairo_surface_destroy(kept.front().mask);
            kept.erase(kept.begin());
        }
        gKeptCoverages.pixels += area;
        kept.push_back(made);
        it = kept.end() - 1;
    } else if (it + 1 != kept.end()) {
        std::rotate(it, it + 1, kept.end());
        it = kept.end() - 1;
    }
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_mask_surface(cr, it->mask, ix, iy);
    cairo_restore(cr);
    return true;
}

// A fill of the current source: through the shape's kept coverage where it may be, else Cairo's.
void canvasFill(cairo_t* cr, bool clipsConvex, const Path& path, FillRule rule) {
    Fingerprint key(0xC0F1u);
    canvasPrintPath(key, path);
    key.add(static_cast<int>(rule));
    const bool kept = canvasPutKeptCoverage(
        cr, clipsConvex, canvasDeviceBox(cr, path.bounds()), key, [&](cairo_t* mask) {
            setCairoPath(mask, path);
            cairo_set_fill_rule(mask, rule == FillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD
                                                                : CAIRO_FILL_RULE_WINDING);
            cairo_fill(mask);
        });
    if (!kept) cairo_fill(cr);
}

// The same for a stroke whose line reaches `reach` (points) past the path's bounds, kept only
// under boxes of whole pixels: the pieces of a line's polygon overlap at its joins and caps, and
// where Cairo cuts them into one polygon of its own under a curved clip, a pixel there may come
// out a few shades apart from the line's kept coverage.
void canvasStroke(cairo_t* cr, const Path& path, const StrokeStyle& style, double reach) {
    Fingerprint key(0xC05Eu);
    canvasPrintPath(key, path);
    key.add(style.lineWidth)
        .add(static_cast<int>(style.lineCap))
        .add(static_cast<int>(style.lineJoin))
        .add(style.miterLimit)
        .add(style.dashPhase);
    key.add(static_cast<std::uint64_t>(style.dash.size()));
    for (double d : style.dash) key.add(d);
    const auto setStyle = [&style](cairo_t* c) {
        cairo_set_line_width(c, style.lineWidth);
        cairo_set_line_cap(c, style.lineCap == LineCap::round    ? CAIRO_LINE_CAP_ROUND
                              : style.lineCap == LineCap::square ? CAIRO_LINE_CAP_SQUARE
                                                                 : CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(c, style.lineJoin == LineJoin::round   ? CAIRO_LINE_JOIN_ROUND
                               : style.lineJoin == LineJoin::bevel ? CAIRO_LINE_JOIN_BEVEL
                                                                   : CAIRO_LINE_JOIN_MITER);
        cairo_set_miter_limit(c, style.miterLimit);
        cairo_set_dash(c, style.dash.empty() ? nullptr : style.dash.data(),
                       static_cast<int>(style.dash.size()), style.dashPhase);
    };
    const bool kept = canvasPutKeptCoverage(
        cr, false, canvasDeviceBox(cr, path.bounds().insetBy(-reach, -reach)), key,
        [&](cairo_t* mask) {
            setCairoPath(mask, path);
            setStyle(mask);
            cairo_stroke(mask);
        });
    if (kept) return;
    setCairoPath(cr, path);
    setStyle(cr);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
}

// Draws around `box` (whole device pixels) in four bands that hold every other pixel once,
// each clipped to its band with the user transform `m` restored for `draw`.
template <class Draw>
void canvasAroundBox(cairo_t* cr, const cairo_matrix_t& m, const Rect& box, Draw draw) {
    // Far beyond any surface, well within Cairo's fixed-point range.
    constexpr double far = 1 << 22;
    const double x0 = box.minX(), y0 = box.minY(), x1 = box.maxX(), y1 = box.maxY();
    const double bands[4][4] = {{-far, -far, 2 * far, y0 + far},
                                {-far, y1, 2 * far, far - y1},
                                {-far, y0, x0 + far, y1 - y0},
                                {x1, y0, far - x1, y1 - y0}};
    for (const auto& band : bands) {
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_rectangle(cr, band[0], band[1], band[2], band[3]);
        cairo_clip(cr);
        cairo_set_matrix(cr, &m);
        draw();
        cairo_restore(cr);
    }
}

}  // namespace

bool GraphicsContext::Impl::copies(const Rect& device) const {
    if (!clearKnown || !layerOpacity.empty() || !filterLayers.empty() || !shadows.empty() ||
        cairo_get_operator(cr) != CAIRO_OPERATOR_OVER ||
        cairo_get_group_target(cr) != cairo_get_target(cr) ||
        (!drawn.isNull() && drawn.intersects(device)))
        return false;
    return canvasClipOfWholePixels(cr);
}

DrawRecorder* GraphicsContext::recorder() const {
    return impl_->recorder;
}

void GraphicsContext::save() {
    cairo_save(impl_->cr);
    impl_->savedConvex.push_back(impl_->clipsConvex);
    if (impl_->recorder) impl_->recorder->save();
}
void GraphicsContext::restore() {
    cairo_restore(impl_->cr);
    if (!impl_->savedConvex.empty()) {
        impl_->clipsConvex = impl_->savedConvex.back();
        impl_->savedConvex.pop_back();
    }
    if (impl_->recorder) impl_->recorder->restore();
}
void GraphicsContext::translate(double x, double y) {
    cairo_translate(impl_->cr, x, y);
}
void GraphicsContext::scaleBy(double sx, double sy) {
    // A zero scale would make the matrix singular; keep it tiny instead.
    cairo_scale(impl_->cr, std::abs(sx) < 1e-6 ? 1e-6 : sx, std::abs(sy) < 1e-6 ? 1e-6 : sy);
}
void GraphicsContext::rotate(double radians) {
    cairo_rotate(impl_->cr, radians);
}
void GraphicsContext::concat(const AffineTransform& t) {
    cairo_matrix_t m{t.a, t.b, t.c, t.d, t.tx, t.ty};
    cairo_transform(impl_->cr, &m);
}
void GraphicsContext::clip(const Path& path, FillRule rule) {
    if (DrawRecorder* rec = impl_->recorder) {
        Fingerprint f = canvasPrint(impl_->cr, 0xC1u);
        canvasPrintPath(f, path);
        f.add(static_cast<int>(rule));
        rec->clip(canvasDeviceBox(impl_->cr, path.bounds()), f.value());
        return;
    }
    if (impl_->clipsConvex) impl_->clipsConvex = rule == FillRule::nonZero && canvasConvex(path);
    setCairoPath(impl_->cr, path);
    cairo_set_fill_rule(
        impl_->cr, rule == FillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_clip(impl_->cr);
}
void GraphicsContext::setBlendMode(BlendMode mode) {
    cairo_set_operator(impl_->cr, cairoOperator(mode));
    if (impl_->recorder) impl_->recorder->setOperator(static_cast<int>(cairoOperator(mode)));
}

bool GraphicsContext::zeroAlphaLeavesPixels() const {
    switch (cairo_get_operator(impl_->cr)) {
        case CAIRO_OPERATOR_SOURCE: case CAIRO_OPERATOR_IN: case CAIRO_OPERATOR_OUT:
        case CAIRO_OPERATOR_DEST_IN: case CAIRO_OPERATOR_DEST_ATOP:
            return false;
        default:
            return true;
    }
}

void GraphicsContext::fill(const Path& path, const Color& color, FillRule rule) {
    cairo_t* cr = impl_->cr;
    // Nothing to draw or to note as damage (a list of commands still lists it).
    const bool nothing = canvasDrawsNothing(cr, color.resolved(scheme));
    if (DrawRecorder* rec = impl_->recorder) {
        if (path.isEmpty() || nothing) return;
        Fingerprint f = canvasPrint(cr, 0xF1u);
        canvasPrintPath(f, path);
        canvasPrintColor(f, color.resolved(scheme));
        f.add(static_cast<int>(rule));
        rec->add(canvasDeviceBox(cr, path.bounds()), f.value(), 0, GroupStart::anywhere);
        return;
    }
    if (nothing && !impl_->recording) return;
    setCairoPath(cr, path);
    cairo_set_fill_rule(
        cr, rule == FillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    setColor(cr, color.resolved(scheme));
    if (impl_->clearKnown) {
        // With a pixel to spare round the shape's antialiased edge.
        const Rect device = canvasDeviceBox(cr, path.bounds()).insetBy(-1, -1);
        // Only the pixels the shape covers fully come out of a copy as out of a blend: its
        // antialiased edge is blended in bands of whole pixels around them, each pixel once.
        const std::optional<Rect> solid =
            rule == FillRule::nonZero && impl_->copies(device) ? canvasSolidBox(cr, path)
                                                               : std::nullopt;
        if (solid) {
            cairo_matrix_t m;
            cairo_get_matrix(cr, &m);
            cairo_new_path(cr);
            cairo_save(cr);
            cairo_identity_matrix(cr);
            cairo_rectangle(cr, solid->minX(), solid->minY(), solid->width(), solid->height());
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_fill(cr);
            cairo_restore(cr);
            canvasAroundBox(cr, m, *solid, [&] {
                setCairoPath(cr, path);
                cairo_fill(cr);
            });
        } else {
            canvasFill(cr, impl_->clipsConvex, path, rule);
        }
        impl_->touched(device);
    } else {
        canvasFill(cr, impl_->clipsConvex, path, rule);
    }
    if (impl_->recording) record(DrawCommand::Kind::fill, &path, color);
}


void GraphicsContext::stroke(const Path& path, const Color& color, const StrokeStyle& style) {
    cairo_t* cr = impl_->cr;
    // Nothing to draw or to note as damage (a list of commands still lists it).
    const bool nothing = canvasDrawsNothing(cr, color.resolved(scheme));
    if (DrawRecorder* rec = impl_->recorder) {
        if (path.isEmpty() || nothing) return;
        Fingerprint f = canvasPrint(cr, 0x5Eu);
        canvasPrintPath(f, path);
        canvasPrintColor(f, color.resolved(scheme));
        f.add(style.lineWidth)
            .add(static_cast<int>(style.lineCap))
            .add(static_cast<int>(style.lineJoin));
        f.add(style.miterLimit).add(style.dashPhase);
        for (double d : style.dash) f.add(d);
        // Miter joins may spike out to the miter limit; square caps reach a diagonal.
        const double half = std::abs(style.lineWidth) / 2;
        const double reach =
            half * (style.lineJoin == LineJoin::miter ? std::max(1.5, style.miterLimit) : 1.5) + 1;
        rec->add(canvasDeviceBox(cr, path.bounds().insetBy(-reach, -reach)), f.value(), 0,
                 GroupStart::anywhere);
        return;
    }
    if (nothing && !impl_->recording) return;
    // Miter joins may spike out to the miter limit; square caps reach a diagonal.
    const double half = std::abs(style.lineWidth) / 2;
    const double reach =
        half * (style.lineJoin == LineJoin::miter ? std::max(1.5, style.miterLimit) : 1.5) + 1;
    if (impl_->clearKnown)
        impl_->touched(canvasDeviceBox(cr, path.bounds().insetBy(-reach, -reach)).insetBy(-1, -1));
    setColor(cr, color.resolved(scheme));
    canvasStroke(cr, path, style, reach);
    if (impl_->recording) record(DrawCommand::Kind::stroke, &path, color, &style);
}

void GraphicsContext::stroke(const Path& path, const Color& color, const StrokeStyle& style,
                             const Rect& hollow) {
    cairo_t* cr = impl_->cr;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // Only where the transform keeps rectangles upright do whole device pixels bound the hollow.
    const bool upright = m.xy == 0 && m.yx == 0 && m.xx > 0 && m.yy > 0;
    if (impl_->recorder || impl_->recording || !upright || hollow.isNull() ||
        canvasDrawsNothing(cr, color.resolved(scheme))) {
        stroke(path, color, style);
        return;
    }
    // The hollow in device pixels, shrunk to whole ones: no pixel it holds is touched by the line.
    const double x0 = std::ceil(m.xx * hollow.minX() + m.x0);
    const double y0 = std::ceil(m.yy * hollow.minY() + m.y0);
    const double x1 = std::floor(m.xx * hollow.maxX() + m.x0);
    const double y1 = std::floor(m.yy * hollow.maxY() + m.y0);
    if (x1 <= x0 || y1 <= y0) {
        stroke(path, color, style);
        return;
    }
    canvasAroundBox(cr, m, {x0, y0, x1 - x0, y1 - y0}, [&] { stroke(path, color, style); });
}

namespace {

// Layers may be drawn on another thread than the main one.
std::atomic<std::uint64_t> gGroupPixels{0};

}  // namespace

void detail::pushGroup(cairo_t* cr) {
    cairo_push_group(cr);
    cairo_surface_t* group = cairo_get_group_target(cr);
    if (group && cairo_surface_get_type(group) == CAIRO_SURFACE_TYPE_IMAGE)
        gGroupPixels.fetch_add(static_cast<std::uint64_t>(cairo_image_surface_get_width(group)) *
                                   static_cast<std::uint64_t>(cairo_image_surface_get_height(group)),
                               std::memory_order_relaxed);
}

void detail::liftGroupClipForClearingOperator(cairo_t* cr) {
    switch (cairo_get_operator(cr)) {
        case CAIRO_OPERATOR_IN: case CAIRO_OPERATOR_OUT: case CAIRO_OPERATOR_DEST_IN:
        case CAIRO_OPERATOR_DEST_ATOP:
            break;
        default:
            return;
    }
    if (cairo_get_group_target(cr) != cairo_get_target(cr)) cairo_reset_clip(cr);
}

std::uint64_t groupPixelsMade() {
    return gGroupPixels.load(std::memory_order_relaxed);
}

void GraphicsContext::beginTransparencyLayer(double opacity) {
    impl_->untracked();
    impl_->layerOpacity.push_back(opacity);
    if (DrawRecorder* rec = impl_->recorder) {
        cairo_save(impl_->cr);
        rec->beginGroup(Fingerprint(0x7A1u).add(opacity).value());
        return;
    }
    detail::pushGroup(impl_->cr);
}

void GraphicsContext::endTransparencyLayer() {
    if (impl_->layerOpacity.empty()) return;
    double opacity = impl_->layerOpacity.back();
    impl_->layerOpacity.pop_back();
    if (DrawRecorder* rec = impl_->recorder) {
        cairo_restore(impl_->cr);
        rec->endGroup();
        return;
    }
    cairo_pop_group_to_source(impl_->cr);
    // A layer painted with a clearing blend mode into an enclosing one (a mask's group cutting
    // its content's): through the whole enclosing group, which shows only within its clip.
    const bool lift = !impl_->layerOpacity.empty();
    if (lift) {
        cairo_save(impl_->cr);
        detail::liftGroupClipForClearingOperator(impl_->cr);
    }
    cairo_paint_with_alpha(impl_->cr, opacity);
    if (lift) cairo_restore(impl_->cr);
}

namespace {

// Groups kept by `drawKeptGroup`, the most recently used last; a few, each a small picture.
struct KeptGroup {
    std::uint64_t key = 0;
    cairo_surface_t* surface = nullptr;
    int x0 = 0, y0 = 0;  // where the picture starts, from the group's whole-pixel place
};
struct KeptGroups {
    // At most this many, of at most this many pixels in all (a picture for each scale a mark
    // shows at, and for those it passed through while its scale was animated).
    static constexpr std::size_t kMost = 16;
    static constexpr double kMostPixels = 512.0 * 1024.0;
    std::vector<KeptGroup> groups;
    double pixels = 0;
    ~KeptGroups() { release(); }
    void release() {
        for (KeptGroup& g : groups) cairo_surface_destroy(g.surface);
        std::vector<KeptGroup>().swap(groups);
        pixels = 0;
    }
};
thread_local KeptGroups gKeptGroups;

// The largest picture kept (pixels); a larger group is drawn each time.
constexpr double kKeptGroupMostPixels = 256.0 * 1024.0;

// Where a group drawn apart stands, for a transform that only scales and moves: its box on a
// device moved by the transform's fraction of a pixel only, with a pixel of room around, and the
// whole pixels it is put down at.
struct GroupBox {
    double ix = 0, iy = 0, fx = 0, fy = 0;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int width() const { return static_cast<int>(x1 - x0); }
    int height() const { return static_cast<int>(y1 - y0); }
    double area() const { return (x1 - x0) * (y1 - y0); }
};

GroupBox groupBox(const cairo_matrix_t& m, const Rect& bounds) {
    GroupBox b;
    b.ix = std::floor(m.x0), b.iy = std::floor(m.y0);
    b.fx = m.x0 - b.ix, b.fy = m.y0 - b.iy;
    b.x0 = std::floor(bounds.minX() * m.xx + b.fx) - 1;
    b.y0 = std::floor(bounds.minY() * m.yy + b.fy) - 1;
    b.x1 = std::ceil(bounds.maxX() * m.xx + b.fx) + 1;
    b.y1 = std::ceil(bounds.maxY() * m.yy + b.fy) + 1;
    return b;
}

// Whether a group of `bounds` can be drawn apart and put down by whole pixels: the transform
// only scales and moves, and the group composites normally.
bool groupDrawsApart(cairo_t* cr, const cairo_matrix_t& m, const Rect& bounds) {
    return m.xy == 0 && m.yx == 0 && m.xx > 0 && m.yy > 0 && !bounds.isNull() &&
           bounds.width() > 0 && bounds.height() > 0 &&
           cairo_get_operator(cr) == CAIRO_OPERATOR_OVER && std::isfinite(m.x0) &&
           std::isfinite(m.y0);
}

// The group's pixels put down at whole pixels `x`, `y` of the device: a copy, no sampling.
void putGroup(cairo_t* cr, cairo_surface_t* group, double x, double y, double opacity) {
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, group, x, y);
    if (opacity >= 1)
        cairo_paint(cr);
    else if (opacity > 0)
        cairo_paint_with_alpha(cr, opacity);
    cairo_restore(cr);
}

}  // namespace

std::size_t keptGroupPixels() {
    return static_cast<std::size_t>(gKeptGroups.pixels);
}

void releaseKeptGroups() {
    gKeptGroups.release();
    gKeptCoverages.release();
    gKeptLayouts.release();
}

std::size_t keptCoveragePixels() {
    return static_cast<std::size_t>(gKeptCoverages.pixels);
}

void detail::setKeptCoverage(bool on) {
    gKeepsCoverage.store(on, std::memory_order_relaxed);
}

void GraphicsContext::drawOffscreen(cairo_surface_t* into, double xx, double yy, double x0,
                                    double y0, const std::function<void(GraphicsContext&)>& draw) {
    impl_->untracked();
    cairo_t* cr = cairo_create(into);
    cairo_matrix_t local{xx, 0, 0, yy, x0, y0};
    cairo_set_matrix(cr, &local);
    {
        auto impl = std::make_unique<Impl>();
        impl->cr = cr;
        // This context's text context, brought to the other surface at each use: Pango looks a
        // new context's fonts up again, and keeps what it found for every context.
        impl->pango = static_cast<PangoContext*>(g_object_ref(impl_->textContext()));
        GraphicsContext off(std::move(impl));
        off.scheme = scheme;
        draw(off);
    }
    cairo_destroy(cr);
    cairo_surface_flush(into);
}

// Through a clip, the kept group is cut once, as the drawing made whole and then cut, where a
// transparency layer's content is cut too: a pixel the clip's edge crosses over what the group
// draws may differ a little from that layer's. The key cannot depend on the clip.
void GraphicsContext::drawKeptGroup(std::uint64_t key, const Rect& bounds, double opacity,
                                    const std::function<void(GraphicsContext&)>& draw) {
    impl_->untracked();
    cairo_t* cr = impl_->cr;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const GroupBox box = groupBox(m, bounds);
    if (!groupDrawsApart(cr, m, bounds) || impl_->recording || box.area() > kKeptGroupMostPixels) {
        beginTransparencyLayer(opacity);
        draw(*this);
        endTransparencyLayer();
        return;
    }
    Fingerprint f(0x6E97u);
    f.add(key).add(m.xx).add(m.yy).add(box.fx).add(box.fy).add(bounds).add(static_cast<int>(scheme));
    const std::uint64_t print = f.value();
    if (DrawRecorder* rec = impl_->recorder) {
        const double a = std::clamp(opacity, 0.0, 1.0);
        if (a <= 0) return;
        // Put down by whole pixels, a copy: alike wherever the group around starts.
        rec->add({box.ix + box.x0, box.iy + box.y0, box.x1 - box.x0, box.y1 - box.y0},
                 Fingerprint(print).add(a).value(), 0, GroupStart::anywhere);
        return;
    }
    std::vector<KeptGroup>& kept = gKeptGroups.groups;
    auto it =
        std::find_if(kept.begin(), kept.end(), [&](const KeptGroup& g) { return g.key == print; });
    if (it == kept.end()) {
        KeptGroup made;
        made.key = print;
        made.x0 = static_cast<int>(box.x0);
        made.y0 = static_cast<int>(box.y0);
        made.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, box.width(), box.height());
        drawOffscreen(made.surface, m.xx, m.yy, box.fx - box.x0, box.fy - box.y0, draw);
        const double area = box.area();
        while (!kept.empty() && (kept.size() >= KeptGroups::kMost ||
                                 gKeptGroups.pixels + area > KeptGroups::kMostPixels)) {
            gKeptGroups.pixels -=
                cairo_image_surface_get_width(kept.front().surface) *
                static_cast<double>(cairo_image_surface_get_height(kept.front().surface));
            cairo_surface_destroy(kept.front().surface);
            kept.erase(kept.begin());
        }
        gKeptGroups.pixels += area;
        kept.push_back(made);
        it = kept.end() - 1;
    } else if (it + 1 != kept.end()) {
        std::rotate(it, it + 1, kept.end());
        it = kept.end() - 1;
    }
    putGroup(cr, it->surface, box.ix + it->x0, box.iy + it->y0, opacity);
}

void GraphicsContext::drawGroupCutOnce(const Rect& bounds, double opacity,
                                       const std::function<void(GraphicsContext&)>& draw,
                                       std::optional<double> reach) {
    impl_->untracked();
    cairo_t* cr = impl_->cr;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // Beyond its reach around the clip the drawing changes nothing that shows: the group is no
    // larger than the clip and that band around it, about as large as the layer it replaces.
    Rect near = bounds;
    if (reach && !impl_->recording && !impl_->recorder) {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
        const Rect clip = Rect{x0, y0, x1 - x0, y1 - y0}.insetBy(-*reach, -*reach);
        near = bounds.intersection(clip);
        if (near.isNull() || near.width() <= 0 || near.height() <= 0) return;
    }
    const GroupBox box = groupBox(m, near);
    if (!groupDrawsApart(cr, m, near) || impl_->recording || impl_->recorder ||
        (!reach && box.area() > kKeptGroupMostPixels)) {
        beginTransparencyLayer(opacity);
        draw(*this);
        endTransparencyLayer();
        return;
    }
    if (opacity <= 0) return;
    cairo_surface_t* group = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, box.width(), box.height());
    drawOffscreen(group, m.xx, m.yy, box.fx - box.x0, box.fy - box.y0, draw);
    putGroup(cr, group, box.ix + box.x0, box.iy + box.y0, opacity);
    cairo_surface_destroy(group);
}

void GraphicsContext::drawPictureScaled(const Rect& bounds, double scale,
                                        const std::function<void(GraphicsContext&)>& draw) {
    impl_->untracked();
    cairo_t* cr = impl_->cr;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const bool plain = m.xy == 0 && m.yx == 0 && m.xx > 0 && m.yy > 0 && scale > 0 &&
                       std::isfinite(scale) && !bounds.isNull() && bounds.width() > 0 &&
                       bounds.height() > 0 && cairo_get_operator(cr) == CAIRO_OPERATOR_OVER &&
                       !impl_->recording && !impl_->recorder;
    // The device's pixels per unit before the scale, and the picture's box in them.
    const double dx = m.xx / scale, dy = m.yy / scale;
    const double bx0 = std::floor(bounds.minX() * dx) - 1, by0 = std::floor(bounds.minY() * dy) - 1;
    const double bx1 = std::ceil(bounds.maxX() * dx) + 1, by1 = std::ceil(bounds.maxY() * dy) + 1;
    if (!plain || (bx1 - bx0) * (by1 - by0) > kKeptGroupMostPixels) {
        draw(*this);
        return;
    }
    cairo_surface_t* picture = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, static_cast<int>(bx1 - bx0), static_cast<int>(by1 - by0));
    drawOffscreen(picture, dx, dy, -bx0, -by0, draw);
    cairo_save(cr);
    cairo_scale(cr, 1 / dx, 1 / dy);
    cairo_set_source_surface(cr, picture, bx0, by0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(picture);
}

void GraphicsContext::beginFilterLayer(const LayerFilters& filters) {
    impl_->untracked();
    impl_->filterLayers.push_back(filters);
    if (DrawRecorder* rec = impl_->recorder) {
        cairo_save(impl_->cr);
        Fingerprint f(0xF17u);
        f.add(filters.blurRadius).add(filters.threshold.has_value());
        if (filters.threshold) {
            f.add(filters.threshold->min).add(filters.threshold->max);
            canvasPrintColor(f, filters.threshold->color.resolved(scheme));
        }
        GroupSpread spread;
        if (filters.blurRadius > 0) {
            // The group is cut to the clip before it is blurred.
            spread.margin =
                detail::blurredMaskMargin(filters.blurRadius * canvasDeviceScale(impl_->cr)) + 1;
            spread.reach = static_cast<int>(spread.margin);
        }
        rec->beginGroup(f.value(), spread);
        return;
    }
    detail::pushGroup(impl_->cr);
}

void GraphicsContext::endFilterLayer() {
    if (impl_->filterLayers.empty()) return;
    const LayerFilters filters = impl_->filterLayers.back();
    impl_->filterLayers.pop_back();
    cairo_t* cr = impl_->cr;
    if (DrawRecorder* rec = impl_->recorder) {
        cairo_restore(cr);
        rec->endGroup();
        return;
    }
    cairo_pattern_t* group = cairo_pop_group(cr);
    cairo_surface_t* target = nullptr;
    cairo_pattern_get_surface(group, &target);
    if (!target || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) {
        cairo_set_source(cr, group);
        cairo_paint(cr);
        cairo_pattern_destroy(group);
        return;
    }
    cairo_surface_flush(target);
    Bitmap pixels(cairo_image_surface_get_width(target), cairo_image_surface_get_height(target));
    const int stride = cairo_image_surface_get_stride(target);
    unsigned char* data = cairo_image_surface_get_data(target);
    for (int y = 0; y < pixels.height; ++y)
        std::memcpy(&pixels.pixels[static_cast<std::size_t>(y) * pixels.width],
                    data + static_cast<std::ptrdiff_t>(y) * stride, 4 * static_cast<std::size_t>(pixels.width));
    double unitX = 1, unitY = 0;
    cairo_user_to_device_distance(cr, &unitX, &unitY);
    const double scale = std::hypot(unitX, unitY);
    if (filters.blurRadius > 0) blurBitmap(pixels, filters.blurRadius * scale);
    if (filters.threshold) {
        const Rgba c = filters.threshold->color.resolved(scheme);
        const auto channel = [&](double v) {
            return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * c.a * 255));
        };
        const std::uint32_t inside = (static_cast<std::uint32_t>(std::lround(c.a * 255)) << 24) |
                                     (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b);
        for (std::uint32_t& px : pixels.pixels) {
            const double alpha = static_cast<double>(px >> 24) / 255;
            px = alpha >= filters.threshold->min && alpha <= filters.threshold->max ? inside : 0;
        }
    }
    for (int y = 0; y < pixels.height; ++y)
        std::memcpy(data + static_cast<std::ptrdiff_t>(y) * stride,
                    &pixels.pixels[static_cast<std::size_t>(y) * pixels.width], 4 * static_cast<std::size_t>(pixels.width));
    cairo_surface_mark_dirty(target);
    cairo_set_source(cr, group);
    cairo_paint(cr);
    cairo_pattern_destroy(group);
}

void GraphicsContext::beginShadow(const Color& color, double radius, Point offset) {
    impl_->untracked();
    impl_->shadows.push_back({color.resolved(scheme), radius, offset});
    impl_->givenShadows.push_back({color, radius, offset});
    if (DrawRecorder* rec = impl_->recorder) {
        cairo_t* cr = impl_->cr;
        cairo_save(cr);
        Fingerprint f(0x5AD0u);
        canvasPrintColor(f, color.resolved(scheme));
        f.add(radius).add(offset);
        // The shadow reads the group (cut to the clip) moved by the offset and blurred.
        GroupSpread spread;
        double dx = offset.x, dy = offset.y;
        cairo_user_to_device_distance(cr, &dx, &dy);
        spread.dx = dx;
        spread.dy = dy;
        const double sigma = detail::shadowSigma(cr, radius);
        spread.margin = sigma > 0 ? detail::blurredMaskMargin(sigma) + 1 : 0;
        spread.reach =
            static_cast<int>(std::ceil(spread.margin + std::max(std::abs(dx), std::abs(dy)))) + 1;
        rec->beginGroup(f.value(), spread);
        return;
    }
    detail::pushGroup(impl_->cr);
}

void GraphicsContext::endShadow() {
    if (impl_->shadows.empty()) return;
    auto shadow = impl_->shadows.back();
    impl_->shadows.pop_back();
    impl_->givenShadows.pop_back();
    cairo_t* cr = impl_->cr;
    if (DrawRecorder* rec = impl_->recorder) {
        cairo_restore(cr);
        rec->endGroup();
        return;
    }
    cairo_pattern_t* content = cairo_pop_group(cr);
    cairo_save(cr);
    cairo_set_source_rgba(cr, shadow.color.r, shadow.color.g, shadow.color.b, shadow.color.a);
    cairo_surface_t* group = nullptr;
    const double sigma = detail::shadowSigma(cr, shadow.radius);
    if (sigma > 0 && cairo_pattern_get_surface(content, &group) == CAIRO_STATUS_SUCCESS &&
        cairo_surface_get_type(group) == CAIRO_SURFACE_TYPE_IMAGE &&
        (cairo_image_surface_get_format(group) == CAIRO_FORMAT_ARGB32 ||
         cairo_image_surface_get_format(group) == CAIRO_FORMAT_A8)) {
        // The group's alpha, with room for the blur, placed where the group lies on the device
        // and moved by the offset.
        cairo_surface_flush(group);
        const int gw = cairo_image_surface_get_width(group);
        const int gh = cairo_image_surface_get_height(group);
        const int stride = cairo_image_surface_get_stride(group);
        const bool argb = cairo_image_surface_get_format(group) == CAIRO_FORMAT_ARGB32;
        const unsigned char* data = cairo_image_surface_get_data(group);
        const int margin = detail::blurredMaskMargin(sigma);
        Bitmap mask(gw + 2 * margin, gh + 2 * margin);
        for (int y = 0; y < gh && data; ++y) {
            const unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
            std::uint32_t* out = &mask.pixels[static_cast<std::size_t>(y + margin) * mask.width + margin];
            for (int x = 0; x < gw; ++x) {
                std::uint32_t a = row[x];
                if (argb) {
                    std::uint32_t px;
                    std::memcpy(&px, row + 4 * x, 4);
                    a = px >> 24;
                }
                out[x] = a << 24 | a << 16 | a << 8 | a;
            }
        }
        double ox = 0, oy = 0, dx = shadow.offset.x, dy = shadow.offset.y;
        cairo_surface_get_device_offset(group, &ox, &oy);
        cairo_user_to_device_distance(cr, &dx, &dy);
        detail::paintThroughBlurredMask(cr, mask, -ox - margin + dx, -oy - margin + dy, sigma);
    } else {
        cairo_translate(cr, shadow.offset.x, shadow.offset.y);
        cairo_mask(cr, content);
    }
    cairo_restore(cr);
    cairo_set_source(cr, content);
    cairo_paint(cr);
    cairo_pattern_destroy(content);
}

namespace {

PangoLayout* canvasKeptLayout(cairo_t* cr, std::string_view text, const Font& font,
                              double tracking) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // A target of other font options (a window's antialiasing) lays text out in a context of
    // its own.
    cairo_font_options_t* targetOptions = cairo_font_options_create();
    cairo_surface_get_font_options(cairo_get_target(cr), targetOptions);
    const unsigned long options = cairo_font_options_hash(targetOptions);
    cairo_font_options_destroy(targetOptions);
    Fingerprint f(0x1A70u);
    f.add(text).add(font.size).add(static_cast<int>(font.weight)).add(static_cast<int>(font.design));
    f.add(font.monospacedDigits).add(tracking).add(m.xx).add(m.yx).add(m.xy).add(m.yy);
    f.add(static_cast<std::uint64_t>(options));
    const std::uint64_t key = f.value();
    KeptLayouts& kept = gKeptLayouts;
    auto it = std::find_if(kept.lines.begin(), kept.lines.end(),
                           [key](const KeptLayouts::Line& l) { return l.key == key; });
    if (it != kept.lines.end()) {
        if (it + 1 != kept.lines.end()) {
            std::rotate(it, it + 1, kept.lines.end());
            it = kept.lines.end() - 1;
        }
        return it->layout;
    }
    auto context = std::find_if(kept.contexts.begin(), kept.contexts.end(), [&](const auto& c) {
        return c.xx == m.xx && c.yx == m.yx && c.xy == m.xy && c.yy == m.yy && c.options == options;
    });
    if (context == kept.contexts.end()) {
        // Text drawn at a scale that changes each frame starts over rather than keep a context
        // a frame.
        if (kept.contexts.size() >= KeptLayouts::kMostContexts) kept.release();
        PangoContext* pango = pango_cairo_create_context(cr);
        detail::prepareContext(pango);
        pango_cairo_update_context(cr, pango);
        kept.contexts.push_back({m.xx, m.yx, m.xy, m.yy, options, pango});
        context = kept.contexts.end() - 1;
    }
    if (kept.lines.size() >= KeptLayouts::kMost) {
        g_object_unref(kept.lines.front().layout);
        kept.lines.erase(kept.lines.begin());
    }
    kept.lines.push_back({key, detail::makeLayout(context->pango, text, font, tracking)});
    return kept.lines.back().layout;
}

}  // namespace

void GraphicsContext::drawText(std::string_view text, const Font& font, const Color& color,
                               Point origin, double tracking) {
    cairo_t* cr = impl_->cr;
    if (DrawRecorder* rec = impl_->recorder) {
        if (text.empty()) return;
        // Pango's advance (measured once per text and font) with room for ink past it.
        const double width = TextShaper::pango().width(text, font, tracking);
        const double em = font.size;
        Fingerprint f = canvasPrint(cr, 0x7E47u);
        f.add(text)
            .add(font.size)
            .add(static_cast<int>(font.weight))
            .add(static_cast<int>(font.design));
        f.add(font.monospacedDigits).add(origin).add(tracking);
        canvasPrintColor(f, color.resolved(scheme));
        rec->add(canvasDeviceBox(cr, {origin.x - 0.5 * em, origin.y - 0.5 * em,
                                      std::max(0.0, width) + em, 2.2 * em}),
                 f.value(), 0, GroupStart::anywhere);
        return;
    }
    if (impl_->clearKnown) {
        // Pango's advance with room for ink past it, as a recording notes the text.
        const double width = TextShaper::pango().width(text, font, tracking);
        const double em = font.size;
        impl_->touched(canvasDeviceBox(cr, {origin.x - 0.5 * em, origin.y - 0.5 * em,
                                            std::max(0.0, width) + em, 2.2 * em})
                           .insetBy(-1, -1));
    }
    PangoLayout* layout = canvasKeptLayout(cr, text, font, tracking);
    setColor(cr, color.resolved(scheme));
    cairo_move_to(cr, origin.x, origin.y);
    pango_cairo_show_layout(cr, layout);
    if (impl_->recording) {
        record(DrawCommand::Kind::text, nullptr, color);
        impl_->recording->back().text = std::string(text);
        impl_->recording->back().font = font;
        impl_->recording->back().origin = origin;
    }
}

_cairo* GraphicsContext::cairo() const {
    // Whoever asks may draw through it.
    impl_->untracked();
    return impl_->cr;
}

cairo_surface_t* detail::bitmapSurface(const Bitmap& bitmap) {
    auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(bitmap.pixels.data()));
    return cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, bitmap.width,
                                               bitmap.height, bitmap.width * 4);
}

cairo_matrix_t detail::exactPictureMap(const cairo_matrix_t& m) {
    const auto fixed = [](double v, double step) { return std::round(v / step) * step; };
    constexpr double kScaleStep = 2.0 / 65536, kOffsetStep = 1.0 / 65536;
    return {fixed(m.xx, kScaleStep), fixed(m.yx, kScaleStep), fixed(m.xy, kScaleStep),
            fixed(m.yy, kScaleStep), fixed(m.x0, kOffsetStep), fixed(m.y0, kOffsetStep)};
}

void detail::paintImage(cairo_t* cr, const Image& image, const Rect& rect, double alpha) {
    if (!image.bitmap || image.bitmap->width == 0 || image.bitmap->height == 0 || alpha <= 0)
        return;
    cairo_surface_t* surface = bitmapSurface(*image.bitmap);
    cairo_save(cr);
    cairo_translate(cr, rect.minX(), rect.minY());
    cairo_scale(cr, rect.width() / image.bitmap->width, rect.height() / image.bitmap->height);
    // A picture cut by a clip of whole pixels comes out as it does whole.
    cairo_matrix_t toPicture;
    cairo_get_matrix(cr, &toPicture);
    if (cairo_matrix_invert(&toPicture) == CAIRO_STATUS_SUCCESS) {
        toPicture = exactPictureMap(toPicture);
        cairo_identity_matrix(cr);
        const double map[6] = {toPicture.xx, toPicture.yx, toPicture.xy,
                               toPicture.yy, toPicture.x0, toPicture.y0};
        if (!detail::paintShrunk(cr, *image.bitmap, map, alpha)) {
            cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
            cairo_pattern_set_matrix(pattern, &toPicture);
            cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
            cairo_set_source(cr, pattern);
            cairo_pattern_destroy(pattern);
            cairo_paint_with_alpha(cr, alpha);
        }
    }
    cairo_restore(cr);
    cairo_surface_destroy(surface);
}

void GraphicsContext::drawImage(const Image& image, const Rect& rect, double opacity) {
    impl_->untracked();
    if (DrawRecorder* rec = impl_->recorder) {
        if (!image.bitmap || image.bitmap->width == 0 || image.bitmap->height == 0 || opacity <= 0)
            return;
        Fingerprint f = canvasPrint(impl_->cr, 0x13A6u);
        f.add(rect).add(opacity);
        cairo_matrix_t m;
        cairo_get_matrix(impl_->cr, &m);
        if (m.xy == 0 && m.yx == 0 && m.xx > 0 && m.yy > 0)
            rec->addPicture(canvasDeviceBox(impl_->cr, rect), f.value(), image);
        else
            rec->add(canvasDeviceBox(impl_->cr, rect), f.add(image.identity.value).value());
        return;
    }
    detail::paintImage(impl_->cr, image, rect, opacity);
    if (impl_->recording) {
        record(DrawCommand::Kind::image, nullptr, Color::white(1, opacity));
        impl_->recording->back().rect = rect;
    }
}

void GraphicsContext::drawTemplateImage(const Image& image, const Rect& rect, const Color& color) {
    impl_->untracked();
    if (!image.bitmap || image.bitmap->width == 0 || image.bitmap->height == 0) return;
    cairo_t* cr = impl_->cr;
    if (DrawRecorder* rec = impl_->recorder) {
        Fingerprint f = canvasPrint(cr, 0x7E3Au);
        f.add(image.identity.value).add(rect);
        canvasPrintColor(f, color.resolved(scheme));
        rec->add(canvasDeviceBox(cr, rect), f.value());
        return;
    }
    cairo_surface_t* surface = detail::bitmapSurface(*image.bitmap);
    cairo_save(cr);
    cairo_translate(cr, rect.minX(), rect.minY());
    cairo_scale(cr, rect.width() / image.bitmap->width, rect.height() / image.bitmap->height);
    setColor(cr, color.resolved(scheme));
    cairo_mask_surface(cr, surface, 0, 0);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
}

// --- Symbols --------------------------------------------------------------------------------

namespace {

using Pt = std::pair<double, double>;

void polyline(cairo_t* cr, std::initializer_list<Pt> pts, bool closed = false) {
    bool first = true;
    for (auto [x, y] : pts) {
        if (first)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
        first = false;
    }
    if (closed) cairo_close_path(cr);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    const double pi = std::numbers::pi;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
    cairo_arc(cr, x + r, y + r, r, pi, 1.5 * pi);
    cairo_close_path(cr);
}

void drawTier1(cairo_t* cr, std::string_view n, double lw) {
    cairo_set_line_width(cr, lw);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const double pi = std::numbers::pi;
    if (n == "plus") {
        polyline(cr, {{0.5, 0.12}, {0.5, 0.88}});
        polyline(cr, {{0.12, 0.5}, {0.88, 0.5}});
        cairo_stroke(cr);
    } else if (n == "chevron.left" || n == "chevron.right") {
        if (n == "chevron.left")
            polyline(cr, {{0.64, 0.14}, {0.3, 0.5}, {0.64, 0.86}});
        else
            polyline(cr, {{0.36, 0.14}, {0.7, 0.5}, {0.36, 0.86}});
        cairo_stroke(cr);
    } else if (n == "minus") {
        polyline(cr, {{0.14, 0.5}, {0.86, 0.5}});
        cairo_stroke(cr);
    } else if (n == "option") {
        polyline(cr, {{0.08, 0.28}, {0.36, 0.28}, {0.64, 0.72}, {0.92, 0.72}});
        polyline(cr, {{0.6, 0.28}, {0.92, 0.28}});
        cairo_stroke(cr);
    } else if (n == "gearshape.fill") {
        const int teeth = 8;
        for (int i = 0; i < teeth * 4; ++i) {
            double a = (i / 4 + (i % 4) * 0.25 - 0.125) * 2 * pi / teeth;
            double r = (i % 4 == 1 || i % 4 == 2) ? 0.48 : 0.37;
            double x = 0.5 + r * std::cos(a), y = 0.5 + r * std::sin(a);
            if (i == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        cairo_close_path(cr);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0.5, 0.5, 0.15, 0, 2 * pi);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_fill(cr);
    } else if (n == "arrow.uturn.backward") {
        cairo_move_to(cr, 0.22, 0.32);
        cairo_line_to(cr, 0.6, 0.32);
        cairo_arc(cr, 0.6, 0.56, 0.24, -pi / 2, pi / 2);
        cairo_line_to(cr, 0.42, 0.8);
        polyline(cr, {{0.36, 0.16}, {0.2, 0.32}, {0.36, 0.48}});
        cairo_stroke(cr);
    } else if (n == "hand.tap.fill") {
        // Tap ripples either side of the fingertip, then the finger and the back of the hand.
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0.45, 0.3, 0.24, pi * 1.08, pi * 1.36);
        cairo_stroke(cr);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0.45, 0.3, 0.24, pi * 1.64, pi * 1.92);
        cairo_stroke(cr);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0.45, 0.3, 0.075, pi, 2 * pi);
        cairo_line_to(cr, 0.525, 0.55);
        cairo_line_to(cr, 0.8, 0.6);
        cairo_curve_to(cr, 0.86, 0.62, 0.86, 0.7, 0.84, 0.76);
        cairo_line_to(cr, 0.76, 0.96);
        cairo_line_to(cr, 0.4, 0.96);
        cairo_line_to(cr, 0.2, 0.72);
        cairo_curve_to(cr, 0.16, 0.66, 0.24, 0.6, 0.3, 0.64);
        cairo_line_to(cr, 0.375, 0.7);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (n == "checkmark.shield.fill") {
        cairo_push_group(cr);
        cairo_move_to(cr, 0.5, 0.04);
        cairo_line_to(cr, 0.88, 0.18);
        cairo_curve_to(cr, 0.88, 0.6, 0.75, 0.82, 0.5, 0.96);
        cairo_curve_to(cr, 0.25, 0.82, 0.12, 0.6, 0.12, 0.18);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        polyline(cr, {{0.32, 0.5}, {0.45, 0.64}, {0.69, 0.36}});
        cairo_stroke(cr);
        cairo_pop_group_to_source(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_paint(cr);
    } else if (n == "cursorarrow.click") {
        polyline(cr,
                 {{0.36, 0.3},
                  {0.36, 0.92},
                  {0.5, 0.78},
                  {0.61, 0.98},
                  {0.7, 0.93},
                  {0.59, 0.74},
                  {0.78, 0.73}},
                 true);
        cairo_fill(cr);
        polyline(cr, {{0.3, 0.04}, {0.3, 0.17}});
        polyline(cr, {{0.06, 0.28}, {0.18, 0.28}});
        polyline(cr, {{0.12, 0.1}, {0.2, 0.18}});
        polyline(cr, {{0.48, 0.1}, {0.4, 0.18}});
        cairo_stroke(cr);
    } else if (n == "arrow.turn.down.left") {
        polyline(cr, {{0.84, 0.14}, {0.84, 0.62}, {0.18, 0.62}});
        polyline(cr, {{0.36, 0.44}, {0.18, 0.62}, {0.36, 0.8}});
        cairo_stroke(cr);
    } else if (n == "arrow.right") {
        polyline(cr, {{0.12, 0.5}, {0.86, 0.5}});
        polyline(cr, {{0.6, 0.24}, {0.86, 0.5}, {0.6, 0.76}});
        cairo_stroke(cr);
    } else if (n == "macwindow") {
        roundedRect(cr, 0.08, 0.16, 0.84, 0.68, 0.1);
        polyline(cr, {{0.08, 0.36}, {0.92, 0.36}});
        cairo_stroke(cr);
    } else if (n == "safari") {
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0.5, 0.5, 0.42, 0, 2 * pi);
        cairo_stroke(cr);
        polyline(cr, {{0.7, 0.3}, {0.56, 0.56}, {0.3, 0.7}, {0.44, 0.44}}, true);
        cairo_fill(cr);
    } else if (n == "speaker.slash.fill") {
        // The speaker, cut by a slash that clears a gap on either side of itself.
        cairo_push_group(cr);
        polyline(cr, {{0.14, 0.37}, {0.36, 0.37}, {0.66, 0.12}, {0.66, 0.88}, {0.36, 0.63},
                      {0.14, 0.63}},
                 true);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        cairo_set_line_width(cr, lw * 2.6);
        polyline(cr, {{0.12, 0.1}, {0.9, 0.88}});
        cairo_stroke(cr);
        cairo_pop_group_to_source(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_paint(cr);
        cairo_set_line_width(cr, lw);
        polyline(cr, {{0.12, 0.1}, {0.9, 0.88}});
        cairo_stroke(cr);
    }
}

// An icon of the icon font, one em as big as the box's shorter side, centred. The font has one
// weight: heavier weights thicken the outline a little.
void drawIconGlyph(cairo_t* cr, PangoContext* context, const SymbolInfo& info, FontWeight weight,
                   const Rect& rect) {
    const double s = std::min(rect.width(), rect.height());
    char utf8[5] = {};
    const char32_t c = info.codepoint;
    if (c < 0x10000) {
        utf8[0] = static_cast<char>(0xE0 | (c >> 12));
        utf8[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        utf8[2] = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        utf8[0] = static_cast<char>(0xF0 | (c >> 18));
        utf8[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        utf8[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        utf8[3] = static_cast<char>(0x80 | (c & 0x3F));
    }
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_text(layout, utf8, -1);
    PangoFontDescription* desc = pango_font_description_from_string(Symbols::kIconFamily);
    pango_font_description_set_absolute_size(desc, s * PANGO_SCALE);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    cairo_move_to(cr, rect.midX() - logical.width / 2.0 / PANGO_SCALE,
                  rect.midY() - logical.height / 2.0 / PANGO_SCALE);
    const double extra = Symbols::lineWidthEm(weight) - Symbols::lineWidthEm(FontWeight::regular);
    if (extra > 0) {
        pango_cairo_layout_path(cr, layout);
        cairo_set_line_width(cr, s * extra * 0.5);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_fill_preserve(cr);
        cairo_stroke(cr);
    } else {
        pango_cairo_show_layout(cr, layout);
    }
    g_object_unref(layout);
}

// The symbol's outlines and strokes in the source set, `rect` in user space.
void drawSymbolShape(cairo_t* cr, PangoContext* pango, std::string_view name,
                     const SymbolInfo& info, FontWeight weight, const Rect& rect) {
    const SymbolInfo* found = &info;
    if (found->tier == 1) {
        cairo_translate(cr, rect.minX(), rect.minY());
        cairo_scale(cr, rect.width(), rect.height());
        drawTier1(cr, name, Symbols::lineWidthEm(weight));
    } else if (!Symbols::drawsAsLetterTile(name)) {
        drawIconGlyph(cr, pango, *found, weight, rect);
    } else {
        // A letter tile: a rounded square with the name's initial.
        const double s = std::min(rect.width(), rect.height());
        const double x = rect.midX() - s * 0.4, y = rect.midY() - s * 0.4, w = s * 0.8,
                     r = s * 0.18;
        roundedRect(cr, x, y, w, w, r);
        cairo_set_line_width(cr, s * Symbols::lineWidthEm(weight) * 0.7);
        cairo_stroke(cr);
        std::string initial(1,
                            static_cast<char>(std::toupper(static_cast<unsigned char>(name[0]))));
        Font font = Font::system(s * 0.5, weight);
        PangoLayout* layout = detail::makeLayout(pango, initial, font, 0);
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        cairo_move_to(cr, rect.midX() - logical.width / 2.0 / PANGO_SCALE,
                      rect.midY() - logical.height / 2.0 / PANGO_SCALE);
        pango_cairo_show_layout(cr, layout);
        g_object_unref(layout);
    }
}

// A symbol's pixels kept from its first drawing at one device size, colour and place within a
// pixel, put down again wherever it is drawn alike: its glyph outlines and strokes cost far
// more than the copy, and a panel draws the same few dozen symbols at every show.
struct KeptSymbol {
    std::string name;
    int weight = 0;
    double r = 0, g = 0, b = 0, a = 0;
    double width = 0, height = 0, fracX = 0, fracY = 0, scaleX = 0, scaleY = 0;
    int margin = 0;
    cairo_surface_t* surface = nullptr;
};

struct KeptSymbols {
    // A few dozen small pictures: at most about 64 x 85 kB.
    static constexpr std::size_t kMost = 64;
    // Most recently drawn last.
    std::vector<KeptSymbol> kept;
    ~KeptSymbols() {
        for (KeptSymbol& k : kept) cairo_surface_destroy(k.surface);
    }
};

// Draws the symbol from kept pixels under a transform that only scales and moves, with the
// normal operator; false when it must be drawn as outlines.
bool drawSymbolKept(cairo_t* cr, std::string_view name, const SymbolInfo& info, FontWeight weight,
                    const Rgba& rgba, const Rect& rect,
                    const std::function<PangoContext*()>& textContext) {
    if (cairo_get_operator(cr) != CAIRO_OPERATOR_OVER) return false;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.yy <= 0) return false;
    const double dx = m.xx * rect.minX() + m.x0, dy = m.yy * rect.minY() + m.y0;
    const double w = rect.width() * m.xx, h = rect.height() * m.yy;
    if (!std::isfinite(dx) || !std::isfinite(dy) || w > 96 || h > 96) return false;
    const double ix = std::floor(dx), iy = std::floor(dy);
    const double fx = dx - ix, fy = dy - iy;
    thread_local KeptSymbols cache;
    auto& kept = cache.kept;
    auto at = std::find_if(kept.begin(), kept.end(), [&](const KeptSymbol& k) {
        return k.width == w && k.height == h && k.fracX == fx && k.fracY == fy &&
               k.scaleX == m.xx && k.scaleY == m.yy && k.weight == static_cast<int>(weight) &&
               k.r == rgba.r && k.g == rgba.g && k.b == rgba.b && k.a == rgba.a && k.name == name;
    });
    if (at == kept.end()) {
        KeptSymbol k;
        k.name = std::string(name);
        k.weight = static_cast<int>(weight);
        k.r = rgba.r, k.g = rgba.g, k.b = rgba.b, k.a = rgba.a;
        k.width = w, k.height = h, k.fracX = fx, k.fracY = fy, k.scaleX = m.xx, k.scaleY = m.yy;
        // As far past the box as glyphs and strokes may stand.
        const double reach = 0.25 * std::max(rect.width(), rect.height()) + 1;
        k.margin = static_cast<int>(std::ceil(reach * std::max(m.xx, m.yy))) + 1;
        const int pw = static_cast<int>(std::ceil(fx + w)) + 2 * k.margin;
        const int ph = static_cast<int>(std::ceil(fy + h)) + 2 * k.margin;
        k.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
        cairo_t* off = cairo_create(k.surface);
        cairo_translate(off, k.margin + fx, k.margin + fy);
        cairo_scale(off, m.xx, m.yy);
        cairo_translate(off, -rect.minX(), -rect.minY());
        setColor(off, rgba);
        // The drawing's own text context: it lays glyphs out for the same scale.
        drawSymbolShape(off, info.tier == 1 ? nullptr : textContext(), name, info, weight, rect);
        cairo_destroy(off);
        cairo_surface_flush(k.surface);
        if (kept.size() >= KeptSymbols::kMost) {
            cairo_surface_destroy(kept.front().surface);
            kept.erase(kept.begin());
        }
        kept.push_back(std::move(k));
        at = kept.end() - 1;
    } else if (at != kept.end() - 1) {
        std::rotate(at, at + 1, kept.end());
        at = kept.end() - 1;
    }
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, at->surface, ix - at->margin, iy - at->margin);
    cairo_paint(cr);
    cairo_restore(cr);
    return true;
}

}  // namespace

double Symbols::lineWidthEm(FontWeight weight) {
    return 0.06 + 0.012 * static_cast<int>(weight);
}

void GraphicsContext::drawSymbol(std::string_view name, FontWeight weight, const Color& color,
                                 const Rect& rect) {
    impl_->untracked();
    cairo_t* cr = impl_->cr;
    if (impl_->recording) {
        record(DrawCommand::Kind::symbol, nullptr, color);
        impl_->recording->back().text = std::string(name);
        impl_->recording->back().font = Font::system(rect.height(), weight);
        impl_->recording->back().rect = rect;
    }
    const SymbolInfo* info = Symbols::find(name);
    if (!info || rect.width() <= 0 || rect.height() <= 0) return;
    if (DrawRecorder* rec = impl_->recorder) {
        Fingerprint f = canvasPrint(cr, 0x5F3Bu);
        f.add(name).add(static_cast<int>(weight)).add(rect);
        canvasPrintColor(f, color.resolved(scheme));
        // Glyphs and strokes may stand a little past the box. Drawn as shapes, or kept and put
        // down by whole pixels, a symbol comes out alike wherever the group around starts.
        const double reach = 0.25 * std::max(rect.width(), rect.height()) + 1;
        rec->add(canvasDeviceBox(cr, rect.insetBy(-reach, -reach)), f.value(), 0,
                 GroupStart::anywhere);
        return;
    }
    const Rgba rgba = color.resolved(scheme);
    if (drawSymbolKept(cr, name, *info, weight, rgba, rect, [this] { return impl_->textContext(); }))
        return;
    cairo_save(cr);
    setColor(cr, rgba);
    drawSymbolShape(cr, impl_->textContext(), name, *info, weight, rect);
    cairo_restore(cr);
}

// --- Gradients and patterns -------------------------------------------------------------------

void detail::addGradientStops(cairo_pattern_t* pattern, const std::vector<Color>& colors,
                              const std::vector<double>& locations, ColorScheme scheme) {
    const std::size_t n = colors.size();
    for (std::size_t i = 0; i < n; ++i) {
        double at = 0;
        if (i < locations.size())
            at = locations[i];
        else if (n > 1)
            at = static_cast<double>(i) / static_cast<double>(n - 1);
        const Rgba c = colors[i].resolved(scheme);
        cairo_pattern_add_color_stop_rgba(pattern, std::clamp(at, 0.0, 1.0), c.r, c.g, c.b, c.a);
    }
}

namespace {

void canvasPaintGradient(cairo_t* cr, cairo_pattern_t* pattern, GradientExtent extent) {
    cairo_pattern_set_extend(pattern,
                             extent == GradientExtent::none ? CAIRO_EXTEND_NONE : CAIRO_EXTEND_PAD);
    cairo_set_source(cr, pattern);
    cairo_paint(cr);
    cairo_pattern_destroy(pattern);
}

}  // namespace

void GraphicsContext::drawLinearGradient(const Gradient& gradient, Point start, Point end,
                                         GradientExtent extent) {
    impl_->untracked();
    if (gradient.colors.empty()) return;
    if (DrawRecorder* rec = impl_->recorder) {
        Fingerprint f = canvasPrint(impl_->cr, 0x6A1Du);
        canvasPrintGradient(f, gradient, scheme);
        f.add(start).add(end).add(static_cast<int>(extent));
        rec->add(rec->clipBox(), f.value(), 0, GroupStart::anywhere);
        return;
    }
    cairo_pattern_t* pattern = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
    detail::addGradientStops(pattern, gradient.colors, gradient.locations, scheme);
    canvasPaintGradient(impl_->cr, pattern, extent);
}

void GraphicsContext::drawRadialGradient(const Gradient& gradient, Point startCenter,
                                         double startRadius, Point endCenter, double endRadius,
                                         GradientExtent extent) {
    impl_->untracked();
    if (gradient.colors.empty()) return;
    if (DrawRecorder* rec = impl_->recorder) {
        Fingerprint f = canvasPrint(impl_->cr, 0x6A2Du);
        canvasPrintGradient(f, gradient, scheme);
        f.add(startCenter).add(startRadius).add(endCenter).add(endRadius);
        f.add(static_cast<int>(extent));
        rec->add(rec->clipBox(), f.value(), 0, GroupStart::anywhere);
        return;
    }
    cairo_pattern_t* pattern =
        cairo_pattern_create_radial(startCenter.x, startCenter.y, std::max(0.0, startRadius),
                                    endCenter.x, endCenter.y, std::max(0.0, endRadius));
    detail::addGradientStops(pattern, gradient.colors, gradient.locations, scheme);
    canvasPaintGradient(impl_->cr, pattern, extent);
}

namespace {

// The gradient's colour at `t` (0...1), its stops spread evenly without locations.
Rgba canvasGradientAt(const Gradient& gradient, double t, ColorScheme scheme) {
    const std::size_t n = gradient.colors.size();
    if (n == 1) return gradient.colors[0].resolved(scheme);
    auto at = [&](std::size_t i) {
        return i < gradient.locations.size() ? gradient.locations[i]
                                             : static_cast<double>(i) / static_cast<double>(n - 1);
    };
    if (t <= at(0)) return gradient.colors[0].resolved(scheme);
    for (std::size_t i = 1; i < n; ++i) {
        if (t > at(i)) continue;
        const double span = at(i) - at(i - 1);
        const double f = span > 0 ? (t - at(i - 1)) / span : 1;
        const Rgba a = gradient.colors[i - 1].resolved(scheme), b = gradient.colors[i].resolved(scheme);
        return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f,
                a.a + (b.a - a.a) * f};
    }
    return gradient.colors[n - 1].resolved(scheme);
}

}  // namespace

void GraphicsContext::drawAngularGradient(const Gradient& gradient, Point center,
                                          double startAngle) {
    impl_->untracked();
    if (gradient.colors.empty()) return;
    cairo_t* cr = impl_->cr;
    if (DrawRecorder* rec = impl_->recorder) {
        Fingerprint f = canvasPrint(cr, 0x6A3Du);
        canvasPrintGradient(f, gradient, scheme);
        f.add(center).add(startAngle);
        rec->add(rec->clipBox(), f.value());
        return;
    }
    // A fan of thin wedges, each a mesh patch blending its two edge colours, reaching past the
    // clip's corners.
    double x1, y1, x2, y2;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    const double reach = std::hypot(std::max(std::abs(x1 - center.x), std::abs(x2 - center.x)),
                                    std::max(std::abs(y1 - center.y), std::abs(y2 - center.y))) + 1;
    constexpr int kWedges = 180;
    cairo_pattern_t* mesh = cairo_pattern_create_mesh();
    for (int i = 0; i < kWedges; ++i) {
        const double t0 = static_cast<double>(i) / kWedges, t1 = static_cast<double>(i + 1) / kWedges;
        const double a0 = startAngle + t0 * 2 * std::numbers::pi, a1 = startAngle + t1 * 2 * std::numbers::pi;
        const Rgba c0 = canvasGradientAt(gradient, t0, scheme), c1 = canvasGradientAt(gradient, t1, scheme);
        cairo_mesh_pattern_begin_patch(mesh);
        cairo_mesh_pattern_move_to(mesh, center.x, center.y);
        cairo_mesh_pattern_line_to(mesh, center.x + reach * std::cos(a0), center.y + reach * std::sin(a0));
        cairo_mesh_pattern_line_to(mesh, center.x + reach * std::cos(a1), center.y + reach * std::sin(a1));
        cairo_mesh_pattern_line_to(mesh, center.x, center.y);
        cairo_mesh_pattern_set_corner_color_rgba(mesh, 0, c0.r, c0.g, c0.b, c0.a);
        cairo_mesh_pattern_set_corner_color_rgba(mesh, 1, c0.r, c0.g, c0.b, c0.a);
        cairo_mesh_pattern_set_corner_color_rgba(mesh, 2, c1.r, c1.g, c1.b, c1.a);
        cairo_mesh_pattern_set_corner_color_rgba(mesh, 3, c1.r, c1.g, c1.b, c1.a);
        cairo_mesh_pattern_end_patch(mesh);
    }
    cairo_set_source(cr, mesh);
    cairo_paint(cr);
    cairo_pattern_destroy(mesh);
}

void GraphicsContext::fillTiled(const Image& tile, const Rect& rect) {
    impl_->untracked();
    if (!tile.bitmap || tile.bitmap->width == 0 || tile.bitmap->height == 0) return;
    cairo_t* cr = impl_->cr;
    if (DrawRecorder* rec = impl_->recorder) {
        Fingerprint f = canvasPrint(cr, 0x711Eu);
        f.add(tile.identity.value).add(tile.scale).add(rect);
        // Sampled at the nearest tile pixel through a map from the device that the sampler's
        // fixed point holds exactly (a tile pixel to 1, 2, 4 … device pixels, placed on whole
        // ones), each device pixel takes the same tile pixel wherever a clip or a group starts:
        // alike under any clip of whole pixels.
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        const auto exact = [](double v) {
            const double fixed = v * 65536;
            return std::isfinite(fixed) && fixed == std::round(fixed);
        };
        const bool alike = (tile.scale <= 0 || tile.scale == 1) && m.xy == 0 && m.yx == 0 &&
                           m.xx > 0 && m.yy > 0 && exact(1 / m.xx) && exact(1 / m.yy) &&
                           exact(0.5 / m.xx) && exact(0.5 / m.yy) && exact(m.x0 / m.xx) &&
                           exact(m.y0 / m.yy) && m.x0 == std::round(m.x0) &&
                           m.y0 == std::round(m.y0);
        if (alike)
            rec->addCutAlike(canvasDeviceBox(cr, rect), f.value());
        else
            rec->add(canvasDeviceBox(cr, rect), f.value());
        return;
    }
    cairo_pattern_t* pattern = detail::tiledPattern(tile);
    cairo_save(cr);
    cairo_rectangle(cr, rect.minX(), rect.minY(), rect.width(), rect.height());
    cairo_clip(cr);
    cairo_set_source(cr, pattern);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(pattern);
}

cairo_pattern_t* detail::tiledPattern(const Image& tile) {
    cairo_surface_t* surface = bitmapSurface(*tile.bitmap);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    cairo_surface_destroy(surface);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    if (tile.scale > 0 && tile.scale != 1) {
        cairo_matrix_t m;
        cairo_matrix_init_scale(&m, tile.scale, tile.scale);
        cairo_pattern_set_matrix(pattern, &m);
    }
    return pattern;
}

// --- Surfaces -------------------------------------------------------------------------------

struct RenderSurface::Data {
    // The memory the surface draws into: an image takes it over without a copy.
    Bitmap pixels;
    bool taken = false;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    double scale = 1;
    // A redraw's pixels outside its damage, put back after it (kept between redraws).
    struct Kept {
        PixelRect rect;
        std::vector<std::uint32_t> pixels;
    };
    std::vector<Kept> kept;
    // The damage's runs on one row while those are put back (kept between redraws).
    std::vector<std::pair<int, int>> heldSpans;
};

RenderSurface::RenderSurface(Size size, double scale) : data_(std::make_unique<Data>()) {
    data_->scale = scale > 0 ? scale : 1;
    const int w = std::max(1, static_cast<int>(std::ceil(size.width * data_->scale - 1e-9)));
    const int h = std::max(1, static_cast<int>(std::ceil(size.height * data_->scale - 1e-9)));
    // Past cairo's largest side the surface is its error surface, which draws nothing, as an
    // image surface of that size would be.
    constexpr int kLargestSide = 32767;
    if (w <= kLargestSide && h <= kLargestSide) {
        data_->pixels = Bitmap(w, h);
        data_->surface = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(data_->pixels.pixels.data()), CAIRO_FORMAT_ARGB32, w,
            h, w * 4);
    } else {
        data_->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    }
    data_->cr = cairo_create(data_->surface);
    cairo_scale(data_->cr, data_->scale, data_->scale);
    auto impl = std::make_unique<GraphicsContext::Impl>();
    impl->cr = data_->cr;
    impl->clearKnown = true;
    context_.reset(new GraphicsContext(std::move(impl)));
}

RenderSurface::~RenderSurface() {
    context_.reset();
    cairo_destroy(data_->cr);
    cairo_surface_destroy(data_->surface);
}

Bitmap RenderSurface::bitmap() const {
    if (data_->taken) return {};
    cairo_surface_flush(data_->surface);
    Bitmap out(cairo_image_surface_get_width(data_->surface),
               cairo_image_surface_get_height(data_->surface));
    const int stride = cairo_image_surface_get_stride(data_->surface);
    const unsigned char* src = cairo_image_surface_get_data(data_->surface);
    for (int y = 0; y < out.height; ++y)
        std::memcpy(&out.pixels[static_cast<std::size_t>(y) * out.width], src + y * stride,
                    static_cast<std::size_t>(out.width) * 4);
    return out;
}

Image RenderSurface::image(std::string description) const {
    return Image::fromBitmap(bitmap(), data_->scale, std::move(description));
}

Image RenderSurface::takeImage(std::string description) {
    if (data_->taken) return Image::fromBitmap({}, data_->scale, std::move(description));
    if (data_->pixels.pixels.empty() ||
        cairo_surface_status(data_->surface) != CAIRO_STATUS_SUCCESS)
        return image(std::move(description));
    // Finished, the surface no longer writes into the memory the image now owns.
    cairo_surface_flush(data_->surface);
    cairo_surface_finish(data_->surface);
    data_->taken = true;
    return Image::fromBitmap(std::move(data_->pixels), data_->scale, std::move(description));
}

int RenderSurface::pixelWidth() const {
    return cairo_image_surface_get_width(data_->surface);
}

int RenderSurface::pixelHeight() const {
    return cairo_image_surface_get_height(data_->surface);
}

const std::uint32_t* RenderSurface::pixels() const {
    cairo_surface_flush(data_->surface);
    return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(data_->surface));
}

int RenderSurface::stride() const {
    return cairo_image_surface_get_stride(data_->surface);
}

void RenderSurface::clearReleasingMemory() {
    cairo_surface_flush(data_->surface);
    auto* data = cairo_image_surface_get_data(data_->surface);
    const std::size_t bytes = static_cast<std::size_t>(stride()) * static_cast<std::size_t>(pixelHeight());
    // Whole pages are dropped (they come back as zeros when touched), the ends cleared by hand.
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t end = begin + bytes;
    const std::uintptr_t first = (begin + page - 1) / page * page;
    const std::uintptr_t last = end / page * page;
    if (page > 0 && last > first) {
        std::memset(data, 0, first - begin);
        std::memset(reinterpret_cast<void*>(last), 0, end - last);
        if (::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED) != 0)
            std::memset(reinterpret_cast<void*>(first), 0, last - first);
    } else {
        std::memset(data, 0, bytes);
    }
    cairo_surface_mark_dirty(data_->surface);
    data_->kept.clear();
    data_->kept.shrink_to_fit();
}

void RenderSurface::redraw(const DamageRegion& damage, const DamageRegion& within,
                           const std::vector<PixelRect>& corners,
                           const std::function<void(GraphicsContext&)>& draw) {
    if (damage.empty()) return;
    // What lies outside the damage stays as it was drawn, whoever drew it.
    context_->impl_->untracked();
    cairo_surface_t* surface = data_->surface;
    cairo_t* cr = data_->cr;
    cairo_surface_flush(surface);
    const PixelRect whole{0, 0, pixelWidth(), pixelHeight()};
    DamageRegion inside = damage;
    inside.clipTo(whole);
    if (inside.empty()) return;
    DamageRegion region = within;
    region.add(inside);
    region.clipTo(whole);
    // The corners stay pixels of their own (joined to the rest they would widen it).
    std::vector<PixelRect> area = region.rects();
    for (const PixelRect& c : corners)
        if (!c.intersection(whole).empty() && !region.contains(c.x0, c.y0)) area.push_back(c);
    // What the drawing passes outside the damage is put back as it was.
    auto* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<Data::Kept>* kept = &data_->kept;
    kept->resize(region == inside && area.size() == region.rects().size() ? 0 : area.size());
    for (std::size_t i = 0; i < kept->size(); ++i) {
        const PixelRect& r = area[i];
        Data::Kept& k = (*kept)[i];
        k.rect = r;
        k.pixels.resize(static_cast<std::size_t>(r.area()));
        for (int y = r.y0; y < r.y1; ++y)
            std::memcpy(&k.pixels[static_cast<std::size_t>(y - r.y0) * (r.x1 - r.x0)],
                        data + static_cast<std::ptrdiff_t>(y) * stride + 4 * r.x0,
                        4 * static_cast<std::size_t>(r.x1 - r.x0));
    }
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    for (const PixelRect& r : area) cairo_rectangle(cr, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_scale(cr, data_->scale, data_->scale);
    context_->scheme = ColorScheme::light;
    // The damage's boxes together are no convex clip.
    const bool convex = context_->impl_->clipsConvex;
    context_->impl_->clipsConvex = false;
    draw(*context_);
    context_->impl_->clipsConvex = convex;
    cairo_restore(cr);
    cairo_surface_flush(surface);
    // Row by row, the runs of the kept rectangle that no rectangle of the damage holds.
    std::vector<std::pair<int, int>>& held = data_->heldSpans;
    for (const Data::Kept& k : *kept) {
        const PixelRect& r = k.rect;
        for (int y = r.y0; y < r.y1; ++y) {
            auto* row =
                reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
            const std::uint32_t* from =
                &k.pixels[static_cast<std::size_t>(y - r.y0) * (r.x1 - r.x0)];
            held.clear();
            for (const PixelRect& d : inside.rects())
                if (y >= d.y0 && y < d.y1 && d.x1 > r.x0 && d.x0 < r.x1)
                    held.emplace_back(std::max(d.x0, r.x0), std::min(d.x1, r.x1));
            std::sort(held.begin(), held.end());
            int x = r.x0;
            for (const auto& [x0, x1] : held) {
                if (x0 > x) std::copy(from + (x - r.x0), from + (x0 - r.x0), row + x);
                x = std::max(x, x1);
            }
            if (x < r.x1) std::copy(from + (x - r.x0), from + (r.x1 - r.x0), row + x);
        }
    }
    cairo_surface_mark_dirty(surface);
}

struct RecordingSurface::Data {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    std::unique_ptr<DrawRecorder> recorder;
};

RecordingSurface::RecordingSurface(Size size, double scale, DrawRecord& out)
    : data_(std::make_unique<Data>()) {
    const double s = scale > 0 ? scale : 1;
    const int w = std::max(1, static_cast<int>(std::ceil(size.width * s - 1e-9)));
    const int h = std::max(1, static_cast<int>(std::ceil(size.height * s - 1e-9)));
    // Cairo keeps the transform; nothing is ever drawn into the surface.
    data_->surface = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    data_->cr = cairo_create(data_->surface);
    cairo_scale(data_->cr, s, s);
    data_->recorder = std::make_unique<DrawRecorder>(out, PixelRect{0, 0, w, h});
    auto impl = std::make_unique<GraphicsContext::Impl>();
    impl->cr = data_->cr;
    impl->recorder = data_->recorder.get();
    context_.reset(new GraphicsContext(std::move(impl)));
}

RecordingSurface::~RecordingSurface() {
    context_.reset();
    cairo_destroy(data_->cr);
    cairo_surface_destroy(data_->surface);
}

}  // namespace platform::drawing

namespace platform::drawing {

BitmapContext::BitmapContext(int pixelsWide, int pixelsHigh)
    : width_(std::max(1, pixelsWide)),
      height_(std::max(1, pixelsHigh)),
      surface_(std::make_unique<RenderSurface>(
          Size{static_cast<double>(width_), static_cast<double>(height_)}, 1)) {
    // y up from the bottom-left corner.
    surface_->context().translate(0, height_);
    surface_->context().scaleBy(1, -1);
}

BitmapContext::~BitmapContext() = default;

RecordingContext::RecordingContext(Size size)
    : surface_(std::make_unique<RenderSurface>(size, 1)) {
    surface_->context().impl().recording = &commands_;
}

RecordingContext::~RecordingContext() = default;

GraphicsContext& RecordingContext::context() {
    return surface_->context();
}

GraphicsContext& BitmapContext::context() {
    return surface_->context();
}

Image BitmapContext::image(std::string description) const {
    return surface_->image(std::move(description));
}

}  // namespace platform::drawing
