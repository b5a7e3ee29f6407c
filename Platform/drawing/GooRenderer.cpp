#include "Platform/drawing/GooRenderer.h"

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Platform/drawing/CairoPath.h"
#include "Platform/drawing/GooLayer.h"

namespace platform::drawing {

namespace {

bool gooDeviceAvailable = true;

double gooSteadyNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double gooNow() {
    auto& now = GooRenderer::hooks().now;
    return now ? now() : gooSteadyNow();
}

// The box of a path's points and control points: conservative for curves, and free of the
// flattening the tight bounds would take on every frame.
bool gooBounds(const Path& path, double& x0, double& y0, double& x1, double& y1) {
    x0 = y0 = INFINITY;
    x1 = y1 = -INFINITY;
    bool any = false;
    for (const Path::Element& e : path.elements()) {
        const int points = e.kind == Path::Element::Kind::close   ? 0
                           : e.kind == Path::Element::Kind::quad  ? 2
                           : e.kind == Path::Element::Kind::cubic ? 3
                                                                  : 1;
        for (int i = 0; i < points; ++i) {
            any = true;
            x0 = std::min(x0, e.p[i].x);
            y0 = std::min(y0, e.p[i].y);
            x1 = std::max(x1, e.p[i].x);
            y1 = std::max(y1, e.p[i].y);
        }
    }
    return any;
}

// dst += k × src over n floats, eight at a time.
void gooAxpy(float* __restrict dst, const float* __restrict src, float k, int n) {
    using V = float __attribute__((vector_size(32)));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        V d;
        V v;
        std::memcpy(&d, dst + i, sizeof d);
        std::memcpy(&v, src + i, sizeof v);
        d += v * k;
        std::memcpy(dst + i, &d, sizeof d);
    }
    for (; i < n; ++i) dst[i] += k * src[i];
}

int gooRoundUp64(int v) {
    return (v + 63) / 64 * 64;
}

// Premultiplied ARGB32 source-over of a premultiplied float colour.
inline void gooBlend(std::uint32_t& dst, float r, float g, float b, float a) {
    if (a <= 0) return;
    const float keep = 1 - a;
    const float da = static_cast<float>(dst >> 24);
    const float dr = static_cast<float>((dst >> 16) & 0xff);
    const float dg = static_cast<float>((dst >> 8) & 0xff);
    const float db = static_cast<float>(dst & 0xff);
    auto ch = [](float v) {
        return static_cast<std::uint32_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
    };
    dst = ch(a * 255 + da * keep) << 24 | ch(r * 255 + dr * keep) << 16 |
          ch(g * 255 + dg * keep) << 8 | ch(b * 255 + db * keep);
}

inline std::uint32_t gooScale(std::uint32_t px, float f) {
    auto ch = [f](std::uint32_t v) {
        return static_cast<std::uint32_t>(
            std::clamp(static_cast<float>(v) * f + 0.5f, 0.0f, 255.0f));
    };
    return ch(px >> 24) << 24 | ch((px >> 16) & 0xff) << 16 | ch((px >> 8) & 0xff) << 8 |
           ch(px & 0xff);
}

}  // namespace

// A single-channel coverage raster the fill writes into.
struct GooRenderer::Upload {
    int w = 0;
    int h = 0;
    int bytesPerRow = 0;
    std::vector<unsigned char> bytes;
    cairo_surface_t* surface = nullptr;
    cairo_t* context = nullptr;

    ~Upload() {
        if (context) cairo_destroy(context);
        if (surface) cairo_surface_destroy(surface);
    }
    static std::unique_ptr<Upload> make(int w, int h) {
        auto u = std::make_unique<Upload>();
        u->w = w;
        u->h = h;
        u->bytesPerRow = cairo_format_stride_for_width(CAIRO_FORMAT_A8, w);
        if (u->bytesPerRow <= 0) return nullptr;
        u->bytes.assign(static_cast<std::size_t>(u->bytesPerRow) * h, 0);
        u->surface = cairo_image_surface_create_for_data(u->bytes.data(), CAIRO_FORMAT_A8, w, h,
                                                         u->bytesPerRow);
        if (cairo_surface_status(u->surface) != CAIRO_STATUS_SUCCESS) return nullptr;
        u->context = cairo_create(u->surface);
        if (cairo_status(u->context) != CAIRO_STATUS_SUCCESS) return nullptr;
        cairo_set_source_rgba(u->context, 1, 1, 1, 1);
        cairo_set_fill_rule(u->context, CAIRO_FILL_RULE_WINDING);
        return u;
    }
};

// The blurred field, kept in float: the ramp of 30 would turn 8-bit steps into bands.
struct GooRenderer::FieldTexture {
    int w = 0;
    int h = 0;
    std::vector<float> values;
    // Where anything is: the rows that hold a value and the columns between xLo and xHi.
    std::vector<char> rows;
    int xLo = 0;
    int xHi = -1;
};

struct GooRenderer::Draw {
    FieldU u;
    const Upload* upload = nullptr;              // sampled when not blurred
    const FieldTexture* blurredField = nullptr;  // sampled when blurred
    int w = 0;                                   // field size in texels
    int h = 0;
    int s = 1;  // pixels per texel
};

GooRenderer::Hooks& GooRenderer::hooks() {
    static Hooks* made = new Hooks{};
    return *made;
}

GooRenderer::Waits& GooRenderer::waits() {
    static Waits* made = new Waits{};
    return *made;
}

void GooRenderer::setDeviceAvailable(bool available) {
    gooDeviceAvailable = available;
}

bool GooRenderer::deviceAvailable() {
    return gooDeviceAvailable;
}

GooRenderer::GooRenderer() : layer_(std::make_shared<GooLayer>()) {}

GooRenderer::~GooRenderer() = default;

bool GooRenderer::drawable(const Path& path) {
    double x0, y0, x1, y1;
    if (!gooBounds(path, x0, y0, x1, y1)) return false;
    const double w = x1 - x0;
    return std::isfinite(w) && w > 0;
}

bool GooRenderer::hasInk(const GooFieldPicture& f) {
    const GooPicture& p = f.picture;
    auto any = [](const std::vector<Path>& paths) {
        return std::any_of(paths.begin(), paths.end(), [](const Path& q) { return drawable(q); });
    };
    if (any(p.shared) || any(p.fading) || any(p.solos)) return true;
    if (p.hubDisc && drawable(*p.hubDisc)) return true;
    if (p.iso && (drawable(p.iso->body) || (p.iso->strand && drawable(*p.iso->strand))))
        return true;
    if (f.cap && drawable(f.cap->path)) return true;
    return f.hubAgain && drawable(*f.hubAgain);
}

int GooRenderer::kernelKey(double sigma) {
    return static_cast<int>(std::lround(sigma * 20));
}

void GooRenderer::account(double t0) const {
    if (auto& account = hooks().account) account((gooNow() - t0) * 1000);
}

void GooRenderer::noteWaits(double total) {
    auto& developer = hooks().developer;
    if (!developer || !developer()) return;
    Waits& w = waits();
    ++w.draws;
    w.total += total;
    w.totalMax = std::max(w.totalMax, total);
    const double now = gooNow();
    if (now - w.since <= 1) return;
    if (auto& log = hooks().log) {
        char line[400];
        std::snprintf(line, sizeof line,
                      "[GOO-WAIT] %d draws, %d skipped: total %.1fms (max %.1f) · inFlight %.1f "
                      "(max %.1f) · drawable %.1f (max %.1f) · scheduled %.1f (max %.1f) · fill "
                      "%.1f — ms per second, max per draw",
                      w.draws, w.skipped, w.total * 1000, w.totalMax * 1000, w.inFlight * 1000,
                      w.inFlightMax * 1000, w.drawable * 1000, w.drawableMax * 1000,
                      w.scheduled * 1000, w.scheduledMax * 1000, w.fill * 1000);
        log(line);
    }
    w = Waits{};
    w.since = now;
}

GooRenderer::Upload* GooRenderer::upload(int index, int w, int h) {
    auto& pool = uploads_[frameIndex_];
    if (index < static_cast<int>(pool.size())) {
        Upload* existing = pool[index].get();
        if (existing && existing->w >= w && existing->h >= h) return existing;
    }
    auto made = Upload::make(gooRoundUp64(w), gooRoundUp64(h));
    if (!made) return nullptr;
    Upload* raw = made.get();
    if (index < static_cast<int>(pool.size()))
        pool[index] = std::move(made);
    else
        pool.push_back(std::move(made));
    return raw;
}

GooRenderer::FieldTexture& GooRenderer::blurredTexture(int index, int w, int h) {
    while (static_cast<int>(blurred_.size()) <= index)
        blurred_.push_back(std::make_unique<FieldTexture>());
    FieldTexture& t = *blurred_[index];
    if (t.w != w || t.h != h) {
        t.w = w;
        t.h = h;
        t.values.assign(static_cast<std::size_t>(w) * h, 0);
    }
    return t;
}

const std::vector<float>& GooRenderer::gaussian(double sigma) {
    const int key = kernelKey(sigma);
    auto it = kernels_.find(key);
    if (it != kernels_.end()) return it->second;
    if (kernels_.size() > 64) kernels_.clear();
    const double q = key / 20.0;
    std::vector<float> weights;
    if (q <= 0) {
        weights = {1};
    } else {
        const int radius = static_cast<int>(std::ceil(3 * q));
        weights.resize(2 * radius + 1);
        double sum = 0;
        for (int i = -radius; i <= radius; ++i) {
            const double w = std::exp(-(i * i) / (2 * q * q));
            weights[i + radius] = static_cast<float>(w);
            sum += w;
        }
        for (float& w : weights) w = static_cast<float>(w / sum);
    }
    return kernels_.emplace(key, std::move(weights)).first->second;
}

// Separable, zero outside; rows and columns that hold nothing are skipped.
void GooRenderer::blurField(const Upload& source, FieldTexture& out, int w, int h, double sigma) {
    const std::vector<float>& k = gaussian(sigma);
    const int r = static_cast<int>(k.size() / 2);
    scratch_.assign(static_cast<std::size_t>(w) * h, 0);
    std::vector<char> rowUsed(h, 0);
    int xLo = w;
    int xHi = -1;
    for (int y = 0; y < h; ++y) {
        const unsigned char* src =
            source.bytes.data() + static_cast<std::size_t>(y) * source.bytesPerRow;
        int lo = 0;
        while (lo < w && src[lo] == 0) ++lo;
        if (lo == w) continue;
        int hi = w - 1;
        while (src[hi] == 0) --hi;
        rowUsed[y] = 1;
        // The row in float with r zeros either side, then one multiply-add per tap.
        line_.assign(static_cast<std::size_t>(w) + 2 * r, 0.0f);
        for (int x = lo; x <= hi; ++x) line_[x + r] = src[x] * (1.0f / 255);
        float* dst = scratch_.data() + static_cast<std::size_t>(y) * w;
        const int from = std::max(lo - r, 0);
        const int to = std::min(hi + r, w - 1);
        for (int j = 0; j <= 2 * r; ++j)
            gooAxpy(dst + from, line_.data() + j + from, k[j], to - from + 1);
        xLo = std::min(xLo, std::max(lo - r, 0));
        xHi = std::max(xHi, std::min(hi + r, w - 1));
    }
    std::fill(out.values.begin(), out.values.end(), 0.0f);
    out.rows.assign(h, 0);
    out.xLo = xLo;
    out.xHi = xHi;
    if (xHi < xLo) return;
    for (int y = 0; y < h; ++y) {
        if (!rowUsed[y]) continue;
        std::fill(out.rows.begin() + std::max(y - r, 0),
                  out.rows.begin() + std::min(y + r, h - 1) + 1, 1);
        const float* src = scratch_.data() + static_cast<std::size_t>(y) * w;
        const int from = std::max(y - r, 0);
        const int to = std::min(y + r, h - 1);
        for (int t = from; t <= to; ++t) {
            const float kv = k[t - y + r];
            float* dst = out.values.data() + static_cast<std::size_t>(t) * w;
            gooAxpy(dst + xLo, src + xLo, kv, xHi - xLo + 1);
        }
    }
}

std::optional<GooRenderer::Draw> GooRenderer::field(const std::vector<const Path*>& paths,
                                                    double blur, Rgba colour, const Frame& frame,
                                                    int pxW, int pxH, int& n) {
    std::vector<const Path*> kept;
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const Path* p : paths) {
        double bx0, by0, bx1, by1;
        if (!p || !gooBounds(*p, bx0, by0, bx1, by1)) continue;
        if (!(std::isfinite(bx1 - bx0) && bx1 - bx0 > 0)) continue;
        kept.push_back(p);
        minX = std::min(minX, bx0);
        minY = std::min(minY, by0);
        maxX = std::max(maxX, bx1);
        maxY = std::max(maxY, by1);
    }
    if (kept.empty()) return std::nullopt;
    const double scale = frame.scale;
    const Rect& extent = frame.extent;
    double K = scale;
    int s = 1;
    double pad = 1;
    const bool blurred = blur > 0.01;
    if (blurred) {
        pad = 3 * blur + 2;
        if (blur * scale >= 6) {
            s = 2;
            K = scale / 2;
        }
    }
    const double step = 1 / K;
    const double x0 = extent.minX() + step * std::floor((minX - pad - extent.minX()) / step);
    const double y0 = extent.minY() + step * std::floor((minY - pad - extent.minY()) / step);
    const double wD = std::ceil(K * (pad + maxX - x0));
    const double hD = std::ceil(K * (pad + maxY - y0));
    if (!std::isfinite(wD) || !std::isfinite(hD) || wD < 1 || hD < 1 || wD * hD >= 16'000'000)
        return std::nullopt;
    const int W = static_cast<int>(wD);
    const int H = static_cast<int>(hD);
    Upload* up = upload(n, W, H);
    if (!up) return std::nullopt;
    ++n;

    const double fillStart = gooNow();
    std::fill(up->bytes.begin(), up->bytes.end(), 0);
    cairo_surface_mark_dirty(up->surface);
    cairo_t* cr = up->context;
    cairo_save(cr);
    // Cairo's y already points down: no flip.
    cairo_scale(cr, K, K);
    cairo_translate(cr, -x0, -y0);
    // Each path filled on its own: overlapping paths of opposite turning must not cancel.
    for (const Path* p : kept) {
        setCairoPath(cr, *p);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    cairo_surface_flush(up->surface);
    waits().fill += gooNow() - fillStart;

    Draw d;
    d.w = W;
    d.h = H;
    d.s = s;
    d.u.rect = {static_cast<float>((x0 - extent.minX()) * scale),
                static_cast<float>((y0 - extent.minY()) * scale), static_cast<float>(W * s),
                static_cast<float>(H * s)};
    d.u.viewport = {static_cast<float>(pxW), static_cast<float>(pxH)};
    d.u.uvScale = {static_cast<float>(W) / up->w, static_cast<float>(H) / up->h};
    d.u.colour = {static_cast<float>(colour.r), static_cast<float>(colour.g),
                  static_cast<float>(colour.b), static_cast<float>(colour.a)};
    d.u.k = 30;
    d.u.opacity = 1;
    d.u.thresholded = blurred ? 1 : 0;
    if (blurred) {
        FieldTexture& t = blurredTexture(n - 1, W, H);
        blurField(*up, t, W, H, blur * K);
        d.blurredField = &t;
    } else {
        d.upload = up;
    }
    return d;
}

namespace {

// The field stage over its quad: sample (nearest at one pixel per texel, linear between texel
// centres when stretched), threshold, tint, blend.
// The field stage over its quad: sample (nearest at one pixel per texel, linear between texel
// centres when stretched ×2), threshold, tint, blend. `line` is scratch for one texel row.
template <class T>
void gooDrawRows(const T* texels, std::size_t stride, float unit, int w, int h, int s, int rx,
                 int ry, const GooRenderer::FieldU& u, std::uint32_t* target, int pxW, int xFrom,
                 int xTo, int yFrom, int yTo, const std::vector<char>* rows,
                 std::vector<float>& line) {
    const float ca = u.colour[3] * u.opacity;
    const bool threshold = u.thresholded > 0.5f;
    auto ch = [](float v) {
        return static_cast<std::uint32_t>(std::clamp(v * 255 + 0.5f, 0.0f, 255.0f));
    };
    const std::uint32_t solid = ch(ca) << 24 | ch(u.colour[0] * ca) << 16 |
                                ch(u.colour[1] * ca) << 8 | ch(u.colour[2] * ca);
    auto rowAt = [&](int ty) -> const T* {
        if (ty < 0 || ty >= h || (rows && !(*rows)[ty])) return nullptr;
        return texels + static_cast<std::size_t>(ty) * stride;
    };
    // line[i + 1] is texel column i of this output row; one zero either side.
    line.assign(static_cast<std::size_t>(w) + 2, 0.0f);
    for (int py = yFrom; py < yTo; ++py) {
        std::uint32_t* out = target + static_cast<std::size_t>(py) * pxW;
        if (s == 1) {
            const T* r0 = rowAt(py - ry);
            if (!r0) continue;
            for (int i = 0; i < w; ++i) line[i + 1] = static_cast<float>(r0[i]) * unit;
        } else {
            const float wy = (py - ry + 0.5f) / 2 - 0.5f;
            const int ty = static_cast<int>(std::floor(wy));
            const float fy = wy - ty;
            const T* r0 = rowAt(ty);
            const T* r1 = rowAt(ty + 1);
            if (!r0 && !r1) continue;
            const float g0 = (1 - fy) * unit;
            const float g1 = fy * unit;
            for (int i = 0; i < w; ++i)
                line[i + 1] = (r0 ? static_cast<float>(r0[i]) * g0 : 0.0f) +
                              (r1 ? static_cast<float>(r1[i]) * g1 : 0.0f);
        }
        for (int px = xFrom; px < xTo; ++px) {
            float v;
            if (s == 1) {
                v = line[px - rx + 1];
            } else {
                // Pixel 2i sits a quarter texel before texel i's centre, 2i + 1 a quarter after.
                const int q = px - rx;
                const int i = q >> 1;
                v = q & 1 ? line[i + 1] * 0.75f + line[i + 2] * 0.25f
                          : line[i] * 0.25f + line[i + 1] * 0.75f;
            }
            if (v <= 0) continue;
            const float a = threshold ? std::clamp(u.k * (v - 0.5f) + 0.5f, 0.0f, 1.0f) : v;
            if (a <= 0) continue;
            if (a >= 1 && ca >= 1) {
                out[px] = solid;
                continue;
            }
            const float t = a * ca;
            gooBlend(out[px], u.colour[0] * t, u.colour[1] * t, u.colour[2] * t, t);
        }
    }
}

}  // namespace

void GooRenderer::drawField(const Draw& d, std::vector<std::uint32_t>& target, int pxW, int pxH) {
    const int rx = static_cast<int>(std::lround(d.u.rect[0]));
    const int ry = static_cast<int>(std::lround(d.u.rect[1]));
    const int xFrom = std::max(rx, 0);
    const int xTo = std::min(rx + d.w * d.s, pxW);
    const int yFrom = std::max(ry, 0);
    const int yTo = std::min(ry + d.h * d.s, pxH);
    if (d.blurredField) {
        // Only the columns the blur reached, one texel of linear filtering either side.
        const FieldTexture& f = *d.blurredField;
        const int cFrom = std::max(xFrom, rx + (f.xLo - 1) * d.s);
        const int cTo = std::min(xTo, rx + (f.xHi + 2) * d.s);
        gooDrawRows(f.values.data(), static_cast<std::size_t>(d.w), 1.0f, d.w, d.h, d.s, rx, ry,
                    d.u, target.data(), pxW, cFrom, cTo, yFrom, yTo, &f.rows, line_);
    } else {
        gooDrawRows(d.upload->bytes.data(), static_cast<std::size_t>(d.upload->bytesPerRow),
                    1.0f / 255, d.w, d.h, d.s, rx, ry, d.u, target.data(), pxW, xFrom, xTo, yFrom,
                    yTo, nullptr, line_);
    }
}

void GooRenderer::punch(const HoleU& hole, std::vector<std::uint32_t>& target, int pxW, int pxH) {
    const float cx = hole.c[0];
    const float cy = hole.c[1];
    const float r = hole.r;
    const int xFrom = std::max(static_cast<int>(std::floor(cx - r - 2)), 0);
    const int xTo = std::min(static_cast<int>(std::ceil(cx + r + 2)), pxW);
    const int yFrom = std::max(static_cast<int>(std::floor(cy - r - 2)), 0);
    const int yTo = std::min(static_cast<int>(std::ceil(cy + r + 2)), pxH);
    for (int py = yFrom; py < yTo; ++py) {
        for (int px = xFrom; px < xTo; ++px) {
            const float d = std::hypot(px + 0.5f - cx, py + 0.5f - cy);
            const float cover = std::clamp(r + 0.5f - d, 0.0f, 1.0f);
            if (cover <= 0) continue;
            std::uint32_t& dst = target[static_cast<std::size_t>(py) * pxW + px];
            dst = gooScale(dst, 1 - cover);
        }
    }
}

void GooRenderer::defocus(std::vector<std::uint32_t>& target, int pxW, int pxH, double sigma) {
    const std::vector<float>& k = gaussian(sigma);
    const int r = static_cast<int>(k.size() / 2);
    const std::size_t count = static_cast<std::size_t>(pxW) * pxH;
    std::vector<float> a(count * 4, 0), b(count * 4, 0);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = target[i];
        a[i * 4 + 0] = static_cast<float>(p >> 24);
        a[i * 4 + 1] = static_cast<float>((p >> 16) & 0xff);
        a[i * 4 + 2] = static_cast<float>((p >> 8) & 0xff);
        a[i * 4 + 3] = static_cast<float>(p & 0xff);
    }
    for (int y = 0; y < pxH; ++y) {
        for (int x = 0; x < pxW; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (int t = std::max(x - r, 0); t <= std::min(x + r, pxW - 1); ++t) {
                const float kv = k[t - x + r];
                const float* s = &a[(static_cast<std::size_t>(y) * pxW + t) * 4];
                for (int c = 0; c < 4; ++c) acc[c] += kv * s[c];
            }
            std::copy(acc, acc + 4, &b[(static_cast<std::size_t>(y) * pxW + x) * 4]);
        }
    }
    std::fill(a.begin(), a.end(), 0.0f);
    for (int y = 0; y < pxH; ++y) {
        for (int t = std::max(y - r, 0); t <= std::min(y + r, pxH - 1); ++t) {
            const float kv = k[t - y + r];
            const float* s = &b[static_cast<std::size_t>(t) * pxW * 4];
            float* d = &a[static_cast<std::size_t>(y) * pxW * 4];
            for (int i = 0; i < pxW * 4; ++i) d[i] += kv * s[i];
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        auto ch = [&](int c) {
            return static_cast<std::uint32_t>(std::clamp(a[i * 4 + c] + 0.5f, 0.0f, 255.0f));
        };
        target[i] = ch(0) << 24 | ch(1) << 16 | ch(2) << 8 | ch(3);
    }
}

void GooRenderer::render(const Frame& frame) {
    // 1. An equal frame on a shown layer costs one comparison.
    if (lastDrawn_ && *lastDrawn_ == frame && !layer_->isHidden()) return;
    lastDrawn_.reset();
    const double t0 = gooNow();
    if (!gooDeviceAvailable) return account(t0);
    const GooFieldPicture& fp = frame.picture;
    const GooPicture& p = fp.picture;
    if (!hasInk(fp)) {
        layer_->setHidden(true);
        return account(t0);
    }
    if (frame.neverBlocks && *queued_ >= 2) {
        ++waits().skipped;
        return account(t0);
    }
    layer_->setHidden(false);
    const int pxW = static_cast<int>(std::ceil(frame.extent.width() * frame.scale));
    const int pxH = static_cast<int>(std::ceil(frame.extent.height() * frame.scale));
    layer_->setGeometry(
        {pxW, pxH}, frame.scale,
        Rect(frame.extent.minX() + frame.offset.x, frame.extent.minY() + frame.offset.y,
             pxW / frame.scale, pxH / frame.scale));
    // The in-flight wait never blocks here: frames finish before `render` returns.
    frameIndex_ = (frameIndex_ + 1) % 3;
    int n = 0;

    const double blur = fp.blur;
    std::vector<Draw> draws;
    auto add = [&](std::optional<Draw> d) {
        if (d) draws.push_back(std::move(*d));
    };
    std::vector<const Path*> list;
    auto pathsOf = [&](const std::vector<Path>& paths) {
        list.clear();
        for (const Path& q : paths) list.push_back(&q);
        return list;
    };
    add(field(pathsOf(p.shared), blur, frame.ink, frame, pxW, pxH, n));
    if (p.iso) {
        list.clear();
        if (p.hubDisc) list.push_back(&*p.hubDisc);
        if (p.iso->strand) list.push_back(&*p.iso->strand);
        list.push_back(&p.iso->body);
        add(field(list, blur, frame.ink, frame, pxW, pxH, n));
    }
    add(field(pathsOf(p.fading), blur, frame.ink, frame, pxW, pxH, n));
    for (const Path& solo : p.solos) add(field({&solo}, blur, frame.ink, frame, pxW, pxH, n));
    const std::size_t fieldDraws = draws.size();
    std::optional<Draw> capDraw;
    if (fp.cap && frame.capColour)
        capDraw = field({&fp.cap->path}, 0, *frame.capColour, frame, pxW, pxH, n);
    std::optional<Draw> hubAgainDraw;
    if (fp.hubAgain) hubAgainDraw = field({&*fp.hubAgain}, blur, frame.ink, frame, pxW, pxH, n);

    lastHoles_.clear();
    for (const GooCut& cut : p.cuts) {
        HoleU h;
        h.c = {static_cast<float>((cut.c.x - frame.extent.minX()) * frame.scale),
               static_cast<float>((cut.c.y - frame.extent.minY()) * frame.scale)};
        h.r = static_cast<float>(cut.r * frame.scale);
        h.viewport = {static_cast<float>(pxW), static_cast<float>(pxH)};
        lastHoles_.push_back(h);
    }

    const double defocusPx = fp.defocus * frame.scale;
    const bool grouped = defocusPx > 0.01 || fp.fade < 0.999;
    const std::size_t pixels = static_cast<std::size_t>(pxW) * pxH;
    std::vector<std::uint32_t> drawableTexture(pixels, 0);
    std::vector<std::uint32_t>* first = &drawableTexture;
    if (grouped) {
        group_.assign(pixels, 0);
        first = &group_;
    }
    for (std::size_t i = 0; i < fieldDraws; ++i) drawField(draws[i], *first, pxW, pxH);
    for (const HoleU& h : lastHoles_) punch(h, *first, pxW, pxH);
    if (capDraw) drawField(*capDraw, *first, pxW, pxH);
    if (!grouped && hubAgainDraw) drawField(*hubAgainDraw, *first, pxW, pxH);
    if (grouped) {
        std::vector<std::uint32_t>* finalTarget = &drawableTexture;
        if (defocusPx > 0.01) {
            defocused_.assign(pixels, 0);
            finalTarget = &defocused_;
        }
        const float fade = static_cast<float>(fp.fade);
        for (std::size_t i = 0; i < pixels; ++i) (*finalTarget)[i] = gooScale(group_[i], fade);
        if (hubAgainDraw) drawField(*hubAgainDraw, *finalTarget, pxW, pxH);
        if (defocusPx > 0.01) {
            defocus(defocused_, pxW, pxH, defocusPx);
            drawableTexture.swap(defocused_);
        }
    }

    lastDraws_.clear();
    for (std::size_t i = 0; i < fieldDraws; ++i) lastDraws_.push_back(draws[i].u);
    if (capDraw) lastDraws_.push_back(capDraw->u);
    if (hubAgainDraw) lastDraws_.push_back(hubAgainDraw->u);

    if (frame.neverBlocks) {
        ++*queued_;
        std::weak_ptr<int> queued = queued_;
        auto presented = [queued] {
            if (auto q = queued.lock()) --*q;
        };
        if (auto& onMain = hooks().onMain)
            onMain(presented);
        else
            presented();
    }
    Bitmap bitmap;
    bitmap.width = pxW;
    bitmap.height = pxH;
    bitmap.pixels = std::move(drawableTexture);
    layer_->present(Image::fromBitmap(std::move(bitmap), frame.scale, "goo"));
    ++drawnFrames_;
    lastDrawn_ = frame;
    noteWaits(gooNow() - t0);
    account(t0);
}

}  // namespace platform::drawing
