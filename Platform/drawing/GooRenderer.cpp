#include "Platform/drawing/GooRenderer.h"

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <map>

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

// The presentations each renderer still has queued on the main queue, by renderer. A queued
// block carries only the renderer's number (no allocation to post it) and finds nothing once
// the renderer is gone.
std::map<std::uint64_t, int>& gooPresentations() {
    static auto* table = new std::map<std::uint64_t, int>;  // kept for the life of the process
    return *table;
}
std::uint64_t gooNextRenderer = 0;

// Blurred fields keep at least this deviation, in texels, on the reduced grid.
constexpr double kGooMinTexelSigma = 3;
constexpr int kGooMaxReduction = 8;

struct GooStage {
    float colour[3];
    float ca;
    std::uint32_t solid;
    bool threshold;
    float k;
    float lo;  // at or below: nothing
    float hi;  // at or above: full
};

GooStage gooStage(const GooRenderer::FieldU& u) {
    GooStage st;
    st.colour[0] = u.colour[0];
    st.colour[1] = u.colour[1];
    st.colour[2] = u.colour[2];
    st.ca = u.colour[3] * u.opacity;
    auto ch = [](float v) {
        return static_cast<std::uint32_t>(std::clamp(v * 255 + 0.5f, 0.0f, 255.0f));
    };
    st.solid = ch(st.ca) << 24 | ch(u.colour[0] * st.ca) << 16 | ch(u.colour[1] * st.ca) << 8 |
               ch(u.colour[2] * st.ca);
    st.threshold = u.thresholded > 0.5f;
    st.k = u.k;
    st.lo = st.threshold ? 0.5f - 0.5f / u.k : 0.0f;
    st.hi = st.threshold ? 0.5f + 0.5f / u.k : 1.0f;
    return st;
}

// Floats the passes below may read and write past the n they are asked for.
constexpr int kGooBlock = 16;

// Four floats, as the baseline processor holds them in one register (wider vectors would go
// through memory).
using GooV4 = float __attribute__((vector_size(16)));

inline GooV4 gooLoad(const float* p) {
    GooV4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// One row of the horizontal pass: out[i] = Σ_{j<r} k[j] (in[i + j] + in[i + 2r − j]) +
// k[r] in[i + r] for i in [0, n), summed in that order in registers, sixteen at a time: it
// reads and writes up to kGooBlock − 1 floats past n.
void gooConvolveRow(float* __restrict out, const float* __restrict in, const float* k, int r,
                    int n) {
    for (int i = 0; i < n; i += kGooBlock) {
        GooV4 s0 = {}, s1 = {}, s2 = {}, s3 = {};
        for (int j = 0; j < r; ++j) {
            const float* a = in + i + j;
            const float* b = in + i + 2 * r - j;
            const float w = k[j];
            s0 += (gooLoad(a) + gooLoad(b)) * w;
            s1 += (gooLoad(a + 4) + gooLoad(b + 4)) * w;
            s2 += (gooLoad(a + 8) + gooLoad(b + 8)) * w;
            s3 += (gooLoad(a + 12) + gooLoad(b + 12)) * w;
        }
        const float* c = in + i + r;
        s0 += gooLoad(c) * k[r];
        s1 += gooLoad(c + 4) * k[r];
        s2 += gooLoad(c + 8) * k[r];
        s3 += gooLoad(c + 12) * k[r];
        std::memcpy(out + i, &s0, sizeof s0);
        std::memcpy(out + i + 4, &s1, sizeof s1);
        std::memcpy(out + i + 8, &s2, sizeof s2);
        std::memcpy(out + i + 12, &s3, sizeof s3);
    }
}

// One row of the vertical pass: out[i] = Σ_t w[t] (a[t][i] + b[t][i]) for i in [0, n), summed
// in the order of the taps in registers, sixteen at a time (a tap of one row pairs it with a
// row of zeros): it reads and writes up to kGooBlock − 1 floats past n.
void gooConvolveTaps(float* __restrict out, const float* const* a, const float* const* b,
                     const float* w, int taps, int n) {
    for (int i = 0; i < n; i += kGooBlock) {
        GooV4 s0 = {}, s1 = {}, s2 = {}, s3 = {};
        for (int t = 0; t < taps; ++t) {
            const float* p = a[t] + i;
            const float* q = b[t] + i;
            const float k = w[t];
            s0 += (gooLoad(p) + gooLoad(q)) * k;
            s1 += (gooLoad(p + 4) + gooLoad(q + 4)) * k;
            s2 += (gooLoad(p + 8) + gooLoad(q + 8)) * k;
            s3 += (gooLoad(p + 12) + gooLoad(q + 12)) * k;
        }
        std::memcpy(out + i, &s0, sizeof s0);
        std::memcpy(out + i + 4, &s1, sizeof s1);
        std::memcpy(out + i + 8, &s2, sizeof s2);
        std::memcpy(out + i + 12, &s3, sizeof s3);
    }
}

// n copies of one pixel, eight at a time.
void gooFill(std::uint32_t* __restrict dst, std::uint32_t value, int n) {
    using V = std::uint32_t __attribute__((vector_size(32)));
    const V v = {value, value, value, value, value, value, value, value};
    int i = 0;
    for (; i + 8 <= n; i += 8) std::memcpy(dst + i, &v, sizeof v);
    for (; i < n; ++i) dst[i] = value;
}

// The first and last non-zero byte of row[0, n) (first is n when there is none), passing over
// zeros eight bytes at a time: most of a coverage row is empty.
void gooCoverReach(const unsigned char* row, int n, int& first, int& last) {
    auto zeroWord = [row](int at) {
        std::uint64_t word;
        std::memcpy(&word, row + at, sizeof word);
        return word == 0;
    };
    int i = 0;
    while (i + 8 <= n && zeroWord(i)) i += 8;
    while (i < n && row[i] == 0) ++i;
    first = i;
    last = i;
    if (i == n) return;
    int end = n;
    while (end - 8 > first && zeroWord(end - 8)) end -= 8;
    while (row[end - 1] == 0) --end;
    last = end - 1;
}

// out[x] = in[x] / 255 for x in [from, to), four at a time.
void gooCoverToFloat(float* __restrict out, const unsigned char* __restrict in, int from, int to) {
    using I4 = std::int32_t __attribute__((vector_size(16)));
    int x = from;
    for (; x + 4 <= to; x += 4) {
        const I4 bytes = {in[x], in[x + 1], in[x + 2], in[x + 3]};
        const GooV4 v = __builtin_convertvector(bytes, GooV4) * (1.0f / 255);
        std::memcpy(out + x, &v, sizeof v);
    }
    for (; x < to; ++x) out[x] = in[x] * (1.0f / 255);
}

int gooRoundUp64(int v) {
    return (v + 63) / 64 * 64;
}

// Premultiplied ARGB32 source-over of a premultiplied float colour.
inline void gooBlend(std::uint32_t& dst, float r, float g, float b, float a) {
    if (a <= 0) return;
    auto ch = [](float v) {
        return static_cast<std::uint32_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
    };
    if (dst == 0) {
        // Over nothing the colour is itself (the same sums less their zero terms).
        dst = ch(a * 255) << 24 | ch(r * 255) << 16 | ch(g * 255) << 8 | ch(b * 255);
        return;
    }
    const float keep = 1 - a;
    const float da = static_cast<float>(dst >> 24);
    const float dr = static_cast<float>((dst >> 16) & 0xff);
    const float dg = static_cast<float>((dst >> 8) & 0xff);
    const float db = static_cast<float>(dst & 0xff);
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

// `to` made equal to `from` in the storage it has, grown with room to spare when short: the
// paths that take turns in one place settle on storage that holds each of them.
void gooCopyPath(Path& to, const Path& from) {
    const std::size_t n = from.elements().size();
    if (to.capacity() < n) {
        to.clear();
        to.reserve(n + n / 2);
    }
    to = from;
}

// A list of paths made as long as `count`, paths it drops kept in `spare` with their storage
// and taken back from there when it grows.
void gooResizePaths(std::vector<Path>& paths, std::size_t count, std::vector<Path>& spare) {
    while (paths.size() > count) {
        spare.push_back(std::move(paths.back()));
        paths.pop_back();
    }
    while (paths.size() < count) {
        if (spare.empty()) {
            paths.emplace_back();
            continue;
        }
        paths.push_back(std::move(spare.back()));
        spare.pop_back();
    }
}

// Copies into the last drawn frame that keep the storage of what they write over: paths that
// go are kept in `spare` and taken back by paths that come.
struct GooKeeper {
    std::vector<Path>& spare;

    Path taken() {
        if (spare.empty()) return {};
        Path p = std::move(spare.back());
        spare.pop_back();
        return p;
    }
    void give(Path& p) { spare.push_back(std::move(p)); }

    void copy(Path& to, const Path& from) { gooCopyPath(to, from); }
    void copy(std::vector<Path>& to, const std::vector<Path>& from) {
        gooResizePaths(to, from.size(), spare);
        for (std::size_t i = 0; i < from.size(); ++i) copy(to[i], from[i]);
    }
    void copy(std::optional<Path>& to, const std::optional<Path>& from) {
        if (!from) {
            if (to) give(*to);
            to.reset();
            return;
        }
        if (!to) to.emplace(taken());
        copy(*to, *from);
    }
    void copy(std::optional<GooIso>& to, const std::optional<GooIso>& from) {
        if (!from) {
            if (to) {
                give(to->body);
                if (to->strand) give(*to->strand);
            }
            to.reset();
            return;
        }
        if (!to) to.emplace(GooIso{taken(), std::nullopt});
        copy(to->body, from->body);
        copy(to->strand, from->strand);
    }
    void copy(std::optional<GooCap>& to, const std::optional<GooCap>& from) {
        if (!from) {
            if (to) give(to->path);
            to.reset();
            return;
        }
        if (!to) to.emplace(GooCap{taken(), from->colour});
        copy(to->path, from->path);
        to->colour = from->colour;
    }
};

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

// A blurred field, on a grid of q-pixel texels aligned with the drawable and reaching past it
// by the blur's pad, kept from frame to frame with what it was made from: a frame whose paths
// changed only here and there recomputes only the texels they reach. The field stays in float:
// the ramp of 30 would turn 8-bit steps into bands.
struct GooRenderer::FieldTexture {
    // The grid: texel (0, 0) starts at pixel (gx, gy) of the drawable.
    int w = 0;
    int h = 0;
    int q = 0;
    int gx = 0;
    int gy = 0;
    double sigma = 0;
    int reduction = 1;
    Rect extent;
    double scale = 0;
    bool valid = false;
    // Coverage, A8.
    std::vector<unsigned char> cover;
    int coverStride = 0;
    cairo_surface_t* surface = nullptr;
    cairo_t* context = nullptr;
    // The horizontal pass, and each of its rows' used flag and reach.
    std::vector<float> across;
    std::vector<char> used;
    std::vector<int> from;
    std::vector<int> to;
    // The field, and where anything is: the rows that hold a value, the columns xLo to xHi.
    std::vector<float> values;
    std::vector<char> rows;
    int xLo = 0;
    int xHi = -1;
    // The paths it holds and their boxes (x0, y0, x1, y1).
    std::vector<Path> paths;
    std::vector<std::array<double, 4>> boxes;
    // Paths the list dropped, with their storage, for when it grows again.
    std::vector<Path> sparePaths;

    ~FieldTexture() { release(); }
    void release() {
        if (context) cairo_destroy(context);
        if (surface) cairo_surface_destroy(surface);
        context = nullptr;
        surface = nullptr;
    }
};

struct GooRenderer::Draw {
    FieldU u;
    const Upload* upload = nullptr;              // sampled when not blurred
    const FieldTexture* blurredField = nullptr;  // sampled when blurred
    int w = 0;                                   // field size in texels
    int h = 0;
    int q = 1;      // pixels per texel
    int quadW = 0;  // the quad, pixels
    int quadH = 0;
    int gx = 0;  // texel (0, 0)'s pixel
    int gy = 0;
};

void GooRenderer::Canvas::include(int ax0, int ay0, int ax1, int ay1) {
    if (ax1 <= ax0 || ay1 <= ay0) return;
    if (x1 <= x0 || y1 <= y0) {
        x0 = ax0, y0 = ay0, x1 = ax1, y1 = ay1;
        return;
    }
    x0 = std::min(x0, ax0);
    y0 = std::min(y0, ay0);
    x1 = std::max(x1, ax1);
    y1 = std::max(y1, ay1);
}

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

GooRenderer::GooRenderer()
    : layer_(std::make_shared<GooLayer>()), presentations_(++gooNextRenderer) {
    gooPresentations()[presentations_] = 0;
    for (Canvas& c : targets_) c.bitmap = std::make_shared<Bitmap>();
    group_.bitmap = std::make_shared<Bitmap>();
    defocused_.bitmap = std::make_shared<Bitmap>();
}

void GooRenderer::releaseDrawables() {
    // The picture shown last is not seen again off screen, and the next shown frame differs from
    // it (the entrance): it draws afresh, into a drawable made again as it would have been.
    if (layer_->composite()) layer_->contents = std::nullopt;
    lastValid_ = false;
    for (Canvas& c : targets_) {
        c = Canvas{};
        c.bitmap = std::make_shared<Bitmap>();
    }
    for (Canvas* c : {&group_, &defocused_}) {
        *c = Canvas{};
        c->bitmap = std::make_shared<Bitmap>();
    }
    std::vector<float>().swap(defocusA_);
    std::vector<float>().swap(defocusB_);
    // The blurred fields and coverage rasters too: the first frame after computes them whole
    // (about a millisecond, on the first open after the idle release).
    draws_.clear();
    blurred_.clear();
    for (auto& pool : uploads_) pool.clear();
    patch_.reset();
}

GooRenderer::~GooRenderer() {
    gooPresentations().erase(presentations_);
}

int GooRenderer::queued() const {
    auto& table = gooPresentations();
    auto at = table.find(presentations_);
    return at == table.end() ? 0 : at->second;
}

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

GooRenderer::FieldTexture& GooRenderer::fieldTexture(int index) {
    while (static_cast<int>(blurred_.size()) <= index)
        blurred_.push_back(std::make_unique<FieldTexture>());
    return *blurred_[index];
}

// The kernel of a field's sigma (in its texels at the design's density) on a grid `reduction`
// times coarser. Kept by the quantised design sigma: a sigma always takes the same reduction.
const std::vector<float>& GooRenderer::gaussian(double sigma, int reduction) {
    const int key = kernelKey(sigma);
    auto it = kernels_.find(key);
    if (it != kernels_.end() && it->second.reduction == reduction) return it->second.weights;
    if (it == kernels_.end() && kernels_.size() > 64) kernels_.clear();
    const double q = key / 20.0 / reduction;
    Kernel& k = kernels_[key];
    k.reduction = reduction;
    std::vector<float>& weights = k.weights;
    if (q <= 0) {
        weights = {1};
    } else {
        const int radius = static_cast<int>(std::ceil(3 * q));
        weights.assign(2 * radius + 1, 0.0f);
        double sum = 0;
        for (int i = -radius; i <= radius; ++i) {
            const double w = std::exp(-(i * i) / (2 * q * q));
            weights[i + radius] = static_cast<float>(w);
            sum += w;
        }
        for (float& w : weights) w = static_cast<float>(w / sum);
    }
    return weights;
}

// The texels [tx0, tx1) × [ty0, ty1) of a field's coverage filled again from its paths, and the
// field recomputed as far as that reaches. The blur is separable, zero outside; rows that hold
// nothing are skipped and each row is taken over the columns it reached.
void GooRenderer::updateField(FieldTexture& t, const Path* const* paths, std::size_t count,
                              int tx0, int ty0, int tx1, int ty1, bool track, float lo, float hi) {
    const int w = t.w;
    const int h = t.h;
    const double fillStart = gooNow();
    // The paths that reach those texels filled afresh into a raster of the whole grid, then
    // those texels copied in: cairo's coverage of a pixel does not always come out the same
    // under a clip or on a smaller raster.
    const int pw = tx1 - tx0;
    if (!patch_ || patch_->w < w || patch_->h < h) {
        patch_ = Upload::make(gooRoundUp64(std::max(w, patch_ ? patch_->w : 0)),
                              gooRoundUp64(std::max(h, patch_ ? patch_->h : 0)));
        if (!patch_) return;
    }
    Upload& up = *patch_;
    for (int y = ty0; y < ty1; ++y)
        std::memset(up.bytes.data() + static_cast<std::size_t>(y) * up.bytesPerRow + tx0, 0,
                    static_cast<std::size_t>(pw));
    cairo_surface_mark_dirty(up.surface);
    cairo_t* cr = up.context;
    cairo_save(cr);
    // Cairo's y already points down: no flip.
    const double k = t.scale / t.q;
    cairo_scale(cr, k, k);
    const double ox = t.extent.minX() + t.gx / t.scale;
    const double oy = t.extent.minY() + t.gy / t.scale;
    cairo_translate(cr, -ox, -oy);
    // Each path filled on its own: overlapping paths of opposite turning must not cancel.
    for (std::size_t i = 0; i < count; ++i) {
        double bx0, by0, bx1, by1;
        if (!gooBounds(*paths[i], bx0, by0, bx1, by1)) continue;
        if ((bx1 - ox) * k < tx0 - 1 || (bx0 - ox) * k > tx1 + 1 || (by1 - oy) * k < ty0 - 1 ||
            (by0 - oy) * k > ty1 + 1)
            continue;
        setCairoPath(cr, *paths[i]);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    cairo_surface_flush(up.surface);
    for (int y = ty0; y < ty1; ++y)
        std::memcpy(t.cover.data() + static_cast<std::size_t>(y) * t.coverStride + tx0,
                    up.bytes.data() + static_cast<std::size_t>(y) * up.bytesPerRow + tx0,
                    static_cast<std::size_t>(pw));
    waits().fill += gooNow() - fillStart;

    const std::vector<float>& kernel = gaussian(t.sigma, t.reduction);
    const int r = static_cast<int>(kernel.size() / 2);
    // The columns the changed texels reach; outside them both passes stand as they were (each
    // column's sums are the same whichever columns are taken with it).
    const int cx0 = std::max(tx0 - r, 0);
    const int cx1 = std::min(tx1 + r, w);
    const int span = cx1 - cx0;
    // Scratch rows with room for the passes' last block.
    if (line_.size() < static_cast<std::size_t>(w) + 2 * r + kGooBlock)
        line_.resize(static_cast<std::size_t>(w) + 2 * r + kGooBlock);
    if (zeros_.size() < static_cast<std::size_t>(w) + kGooBlock)
        zeros_.assign(static_cast<std::size_t>(w) + kGooBlock, 0.0f);
    if (fresh_.size() < static_cast<std::size_t>(w) + kGooBlock)
        fresh_.resize(static_cast<std::size_t>(w) + kGooBlock);
    for (int y = ty0; y < ty1; ++y) {
        const unsigned char* src = t.cover.data() + static_cast<std::size_t>(y) * t.coverStride;
        float* dst = t.across.data() + static_cast<std::size_t>(y) * w;
        int first = 0;
        int last = 0;
        gooCoverReach(src, w, first, last);
        if (first == w) {
            if (t.used[y]) std::fill(dst, dst + w, 0.0f);
            t.used[y] = 0;
            continue;
        }
        t.used[y] = 1;
        t.from[y] = std::max(first - r, 0);
        t.to[y] = std::min(last + r, w - 1);
        std::fill(dst + cx0, dst + cx1, 0.0f);
        const int from = std::max(t.from[y], cx0);
        const int n = std::min(t.to[y], cx1 - 1) - from + 1;
        if (n <= 0) continue;
        // The row in float with r zeros either side (texel x at x + r), over what the taps read.
        float* line = line_.data();
        std::fill(line + from, line + from + n + 2 * r, 0.0f);
        gooCoverToFloat(line + r, src, std::max(first, from - r),
                        std::min(last, from + n - 1 + r) + 1);
        gooConvolveRow(fresh_.data(), line + from, kernel.data(), r, n);
        std::memcpy(dst + from, fresh_.data(), sizeof(float) * n);
    }
    auto used = [&](int y) { return y >= 0 && y < h && t.used[y]; };
    auto row = [&](int y) { return t.across.data() + static_cast<std::size_t>(y) * w + cx0; };
    const float* zero = zeros_.data();
    const int y0 = std::max(ty0 - r, 0);
    const int y1 = std::min(ty1 + r, h);
    // With `track`, the texels [cx0 − 1, cx1] × [y0 − 1, y1] within the field as they were, in
    // rows with room for a block past their end (the border, which stands, bounds the cells of
    // the texels that change).
    const int xa = std::max(cx0 - 1, 0);
    const int xb = std::min(cx1, w - 1);
    const int ya = std::max(y0 - 1, 0);
    const int yb = std::min(y1, h - 1);
    if (track) {
        const std::size_t stride = static_cast<std::size_t>(xb - xa + 1) + kGooBlock;
        // Grown at once to what the whole grid needs, not box by larger box.
        if (before_.size() < stride * (yb - ya + 1))
            before_.resize((static_cast<std::size_t>(w) + kGooBlock) * static_cast<std::size_t>(h));
        for (int y = ya; y <= yb; ++y)
            std::memcpy(before_.data() + stride * (y - ya),
                        t.values.data() + static_cast<std::size_t>(y) * w + xa,
                        sizeof(float) * (xb - xa + 1));
    }
    // At most one tap per row of the kernel's half and the middle.
    if (tapA_.size() < static_cast<std::size_t>(r) + 1) {
        tapA_.resize(r + 1);
        tapB_.resize(r + 1);
        tapWeights_.resize(r + 1);
    }
    // The rows the taps may read, flagged (none beyond the field): row y at y − y0 + r.
    usedNear_.reserve(static_cast<std::size_t>(h) + 2 * r);
    usedNear_.resize(static_cast<std::size_t>(y1 - y0) + 2 * r);
    for (int y = y0 - r; y < y1 + r; ++y) usedNear_[y - y0 + r] = used(y) ? 1 : 0;
    for (int y = y0; y < y1; ++y) {
        float* dst = t.values.data() + static_cast<std::size_t>(y) * w + cx0;
        const char* near = usedNear_.data() + (y - y0 + r);
        int taps = 0;
        if (near[0]) {
            tapA_[taps] = row(y);
            tapB_[taps] = zero;
            tapWeights_[taps++] = kernel[r];
        }
        for (int d = 1; d <= r; ++d) {
            const bool above = near[-d];
            const bool below = near[d];
            if (!above && !below) continue;
            tapA_[taps] = above ? row(y - d) : row(y + d);
            tapB_[taps] = above && below ? row(y + d) : zero;
            tapWeights_[taps++] = kernel[r - d];
        }
        t.rows[y] = taps > 0 ? 1 : 0;
        float* out = fresh_.data();
        if (taps == 0)
            std::fill(out, out + span, 0.0f);
        else
            gooConvolveTaps(out, tapA_.data(), tapB_.data(), tapWeights_.data(), taps, span);
        std::memcpy(dst, out, sizeof(float) * span);
    }
    if (track) markTiles(t, xa, ya, xb, yb, lo, hi);
    t.xLo = w;
    t.xHi = -1;
    for (int y = 0; y < h; ++y)
        if (t.used[y]) {
            t.xLo = std::min(t.xLo, t.from[y]);
            t.xHi = std::max(t.xHi, t.to[y]);
        }
}

namespace {

int gooFloorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

int gooCeilDiv(int a, int b) {
    return -gooFloorDiv(-a, b);
}

}  // namespace

// The tiles whose pixels the change of the texels [xa, xb] × [ya, yb] (as they were in
// `before_`, as they are in the field) may change, marked in the frame's damage. The field stage
// draws cell i of a row (between texels i and i + 1) over the pixels [gx + q i + q / 2,
// gx + q (i + 1) + q / 2), and the same down a column; a cell draws nothing while its four
// texels are at or below the ramp (`lo`) and draws full while they are at or above it (`hi`).
// A tile is marked when the texels of the cells it overlaps have a change among them and, before
// and after taken together, a value above `lo` and one below `hi`: every cell that changes is
// such a set.
void GooRenderer::markTiles(const FieldTexture& t, int xa, int ya, int xb, int yb, float lo,
                            float hi) {
    using M = int __attribute__((vector_size(16)));
    Tiles& tiles = damage_.tiles;
    constexpr int T = Tiles::kTile;
    const int q = t.q;
    const int half = q / 2;
    const int cols = xb - xa + 1;
    const std::size_t stride = static_cast<std::size_t>(cols) + kGooBlock;
    // Texel v is a corner of cells v − 1 and v, which cover [g + q (v − 1) + half,
    // g + q (v + 1) + half).
    const int rFirst = std::max(0, gooFloorDiv(t.gy + q * (ya - 1) + half, T));
    const int rLast = std::min(tiles.rows - 1, gooFloorDiv(t.gy + q * (yb + 1) + half - 1, T));
    const int cFirst = std::max(0, gooFloorDiv(t.gx + q * (xa - 1) + half, T));
    const int cLast = std::min(tiles.cols - 1, gooFloorDiv(t.gx + q * (xb + 1) + half - 1, T));
    if (rLast < rFirst || cLast < cFirst) return;
    if (cellMax_.size() < stride) {
        // As wide as the grid's widest box at once.
        const std::size_t widest = std::max(stride, static_cast<std::size_t>(t.w) + kGooBlock);
        cellMax_.resize(widest);
        cellMin_.resize(widest);
        cellChanged_.resize(widest);
    }
    for (int R = rFirst; R <= rLast; ++R) {
        const int yFrom = std::max(ya, gooFloorDiv(T * R - t.gy - half, q));
        const int yTo = std::min(yb, gooCeilDiv(T * (R + 1) - t.gy - half, q));
        if (yTo < yFrom) continue;
        // Down each column over those rows: anything changed, the greatest and the least.
        for (int x = 0; x < cols; x += 4) {
            M changed = {};
            GooV4 most = {-INFINITY, -INFINITY, -INFINITY, -INFINITY};
            GooV4 least = {INFINITY, INFINITY, INFINITY, INFINITY};
            for (int y = yFrom; y <= yTo; ++y) {
                const GooV4 a = gooLoad(before_.data() + stride * (y - ya) + x);
                const GooV4 b = gooLoad(t.values.data() + static_cast<std::size_t>(y) * t.w + xa + x);
                changed |= a != b;
                most = most > a ? most : a;
                most = most > b ? most : b;
                least = least < a ? least : a;
                least = least < b ? least : b;
            }
            std::memcpy(cellMax_.data() + x, &most, sizeof most);
            std::memcpy(cellMin_.data() + x, &least, sizeof least);
            std::memcpy(cellChanged_.data() + x, &changed, sizeof changed);
        }
        unsigned char* row = tiles.on.data() + static_cast<std::size_t>(R) * tiles.cols;
        for (int C = cFirst; C <= cLast; ++C) {
            if (row[C]) continue;
            const int xFrom = std::max(xa, gooFloorDiv(T * C - t.gx - half, q)) - xa;
            const int xTo = std::min(xb, gooCeilDiv(T * (C + 1) - t.gx - half, q)) - xa;
            bool changed = false;
            float most = -INFINITY;
            float least = INFINITY;
            for (int x = xFrom; x <= xTo; ++x) {
                changed = changed || cellChanged_[x] != 0;
                most = std::max(most, cellMax_[x]);
                least = std::min(least, cellMin_[x]);
            }
            if (changed && most > lo && least < hi) row[C] = 1;
        }
    }
}

bool GooRenderer::field(const Path* const* paths, std::size_t count, double blur, Rgba colour,
                        const Frame& frame, int pxW, int pxH, int& n, Draw& d) {
    kept_.clear();
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (std::size_t i = 0; i < count; ++i) {
        const Path* p = paths[i];
        double bx0, by0, bx1, by1;
        if (!p || !gooBounds(*p, bx0, by0, bx1, by1)) continue;
        if (!(std::isfinite(bx1 - bx0) && bx1 - bx0 > 0)) continue;
        kept_.push_back(p);
        minX = std::min(minX, bx0);
        minY = std::min(minY, by0);
        maxX = std::max(maxX, bx1);
        maxY = std::max(maxY, by1);
    }
    if (kept_.empty()) return false;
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
        return false;
    const int W = static_cast<int>(wD);
    const int H = static_cast<int>(hD);
    const double sigma = blur * K;
    int reduction = 1;
    if (blurred && reducedField_)
        while (reduction < kGooMaxReduction && sigma / (2 * reduction) >= kGooMinTexelSigma)
            reduction *= 2;
    const int q = s * reduction;

    d = Draw{};
    d.q = q;
    d.quadW = W * s;
    d.quadH = H * s;
    d.u.rect = {static_cast<float>((x0 - extent.minX()) * scale),
                static_cast<float>((y0 - extent.minY()) * scale), static_cast<float>(W * s),
                static_cast<float>(H * s)};
    d.u.viewport = {static_cast<float>(pxW), static_cast<float>(pxH)};
    // The share of the design's texture the quad samples (its texture rounded up to 64 texels).
    d.u.uvScale = {static_cast<float>(W) / gooRoundUp64(W), static_cast<float>(H) / gooRoundUp64(H)};
    d.u.colour = {static_cast<float>(colour.r), static_cast<float>(colour.g),
                  static_cast<float>(colour.b), static_cast<float>(colour.a)};
    d.u.k = 30;
    d.u.opacity = 1;
    d.u.thresholded = blurred ? 1 : 0;

    if (!blurred) {
        // Coverage at the drawable's density, sampled as it is.
        Upload* up = upload(n, W, H);
        if (!up) return false;
        ++n;
        d.u.uvScale = {static_cast<float>(W) / up->w, static_cast<float>(H) / up->h};
        const double fillStart = gooNow();
        for (int y = 0; y < H; ++y)
            std::memset(up->bytes.data() + static_cast<std::size_t>(y) * up->bytesPerRow, 0,
                        static_cast<std::size_t>(W));
        cairo_surface_mark_dirty(up->surface);
        cairo_t* cr = up->context;
        cairo_save(cr);
        cairo_rectangle(cr, 0, 0, W, H);
        cairo_clip(cr);
        cairo_scale(cr, K, K);
        cairo_translate(cr, -x0, -y0);
        for (const Path* p : kept_) {
            setCairoPath(cr, *p);
            cairo_fill(cr);
        }
        cairo_restore(cr);
        cairo_surface_flush(up->surface);
        waits().fill += gooNow() - fillStart;
        d.w = W;
        d.h = H;
        d.gx = static_cast<int>(std::lround(d.u.rect[0]));
        d.gy = static_cast<int>(std::lround(d.u.rect[1]));
        d.upload = up;
        damage_.unblurred = true;
        return true;
    }

    // The field's grid: the drawable and the blur's pad around it.
    const int margin = static_cast<int>(std::ceil(pad * scale / q)) + 1;
    const int gw = (pxW + q - 1) / q + 2 * margin;
    const int gh = (pxH + q - 1) / q + 2 * margin;
    const int gx = -margin * q;
    const int gy = -margin * q;
    FieldTexture& t = fieldTexture(n);
    ++n;
    d.w = gw;
    d.h = gh;
    d.gx = gx;
    d.gy = gy;
    d.blurredField = &t;
    newBoxes_.clear();
    for (const Path* p : kept_) {
        std::array<double, 4> box{};
        gooBounds(*p, box[0], box[1], box[2], box[3]);
        newBoxes_.push_back(box);
    }
    const bool sameGrid = t.valid && t.w == gw && t.h == gh && t.q == q && t.gx == gx &&
                          t.gy == gy && t.sigma == sigma && t.reduction == reduction &&
                          t.extent == extent && t.scale == scale;
    if (!sameGrid) {
        t.valid = false;
        if (t.w != gw || t.h != gh || !t.surface) {
            t.release();
            t.coverStride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, gw);
            if (t.coverStride <= 0) return false;
            t.cover.assign(static_cast<std::size_t>(t.coverStride) * gh, 0);
            t.surface = cairo_image_surface_create_for_data(t.cover.data(), CAIRO_FORMAT_A8, gw,
                                                            gh, t.coverStride);
            if (cairo_surface_status(t.surface) != CAIRO_STATUS_SUCCESS) return false;
            t.context = cairo_create(t.surface);
            if (cairo_status(t.context) != CAIRO_STATUS_SUCCESS) return false;
            cairo_set_source_rgba(t.context, 1, 1, 1, 1);
            cairo_set_fill_rule(t.context, CAIRO_FILL_RULE_WINDING);
        } else {
            std::fill(t.cover.begin(), t.cover.end(), 0);
        }
        const std::size_t cells = static_cast<std::size_t>(gw) * gh;
        // The vertical pass reads a block past a row's end.
        t.across.assign(cells + kGooBlock, 0.0f);
        t.values.assign(cells + kGooBlock, 0.0f);
        t.used.assign(gh, 0);
        t.rows.assign(gh, 0);
        t.from.assign(gh, 0);
        t.to.assign(gh, -1);
        t.w = gw;
        t.h = gh;
        t.q = q;
        t.gx = gx;
        t.gy = gy;
        t.sigma = sigma;
        t.reduction = reduction;
        t.extent = extent;
        t.scale = scale;
        t.paths.clear();
        t.boxes.clear();
    }
    // What changed since the field's last frame: the texels around the old and new box of each
    // path that differs, came or went; everything when the grid changed.
    const int r = static_cast<int>(gaussian(sigma, reduction).size() / 2) + 1;
    auto texel = [&](double v, double origin, int g) { return ((v - origin) * scale - g) / q; };
    bool whole = !sameGrid;
    changed_.clear();
    changed_.pad = r;
    const std::size_t listed = std::max(t.paths.size(), kept_.size());
    for (std::size_t i = 0; !whole && i < listed; ++i) {
        const bool before = i < t.paths.size();
        const bool now = i < kept_.size();
        if (before && now && t.paths[i] == *kept_[i]) continue;
        // A path that came or went counts with its one box.
        const auto& a = before ? t.boxes[i] : newBoxes_[i];
        const auto& b = now ? newBoxes_[i] : t.boxes[i];
        const std::array<int, 4> box{
            std::max(0, static_cast<int>(std::floor(
                            texel(std::min(a[0], b[0]), extent.minX(), gx))) - 1),
            std::max(0, static_cast<int>(std::floor(
                            texel(std::min(a[1], b[1]), extent.minY(), gy))) - 1),
            std::min(gw, static_cast<int>(std::ceil(
                             texel(std::max(a[2], b[2]), extent.minX(), gx))) + 1),
            std::min(gh, static_cast<int>(std::ceil(
                             texel(std::max(a[3], b[3]), extent.minY(), gy))) + 1)};
        if (!(box[2] > box[0] && box[3] > box[1])) {
            whole = true;
            break;
        }
        changed_.add(box[0], box[1], box[2], box[3]);
    }
    if (!whole && !changed_.count) return true;  // the same paths: the field stands
    if (whole) {
        changed_.clear();
        changed_.add(0, 0, gw, gh);
        damage_.whole = true;
    }
    // The ramp the field stage draws its cells by; one texel per pixel is followed texel by
    // texel.
    const GooStage stage = gooStage(d.u);
    const float lo = q > 1 ? stage.lo : -INFINITY;
    const float hi = q > 1 ? stage.hi : INFINITY;
    for (int i = 0; i < changed_.count; ++i) {
        const auto& c = changed_.boxes[i];
        updateField(t, kept_.data(), kept_.size(), c[0], c[1], c[2], c[3], !whole, lo, hi);
    }
    t.valid = true;
    gooResizePaths(t.paths, kept_.size(), t.sparePaths);
    for (std::size_t i = 0; i < kept_.size(); ++i) gooCopyPath(t.paths[i], *kept_[i]);
    t.boxes = newBoxes_;
    return true;
}

namespace {

// One pixel of the field stage: threshold, tint, blend.
[[gnu::always_inline]] inline void gooShade(std::uint32_t& out, float v, const GooStage& st) {
    if (v <= 0) return;
    const float a = st.threshold ? std::clamp(st.k * (v - 0.5f) + 0.5f, 0.0f, 1.0f) : v;
    if (a <= 0) return;
    if (a >= 1 && st.ca >= 1) {
        out = st.solid;
        return;
    }
    const float t = a * st.ca;
    gooBlend(out, st.colour[0] * t, st.colour[1] * t, st.colour[2] * t, t);
}

using GooI4 = std::int32_t __attribute__((vector_size(16)));
using GooU4 = std::uint32_t __attribute__((vector_size(16)));

// gooShade on four pixels at once: lane by lane the same sums in the same order, so the same
// bits (over nothing the blend's terms of the pixel are zeros, which change no sum). Lanes it
// would leave alone keep their pixel.
[[gnu::always_inline]] inline void gooShade4(std::uint32_t* out, GooV4 v, const GooStage& st) {
    GooV4 a = v;
    if (st.threshold) {
        a = st.k * (v - 0.5f) + 0.5f;
        a = a < 0.0f ? GooV4{} : a;
        a = 1.0f < a ? GooV4{} + 1.0f : a;
    }
    const GooV4 t = a * st.ca;
    const GooI4 leave = (v <= 0.0f) | (a <= 0.0f) | (t <= 0.0f);
    GooU4 dst;
    std::memcpy(&dst, out, sizeof dst);
    auto level = [&](int shift) {
        return __builtin_convertvector((GooI4)((dst >> shift) & 0xffu), GooV4);
    };
    auto ch = [](GooV4 x, int shift) {
        x += 0.5f;
        x = x < 0.0f ? GooV4{} : x;
        x = 255.0f < x ? GooV4{} + 255.0f : x;
        return (GooU4)__builtin_convertvector(x, GooI4) << shift;
    };
    GooU4 blended;
    if ((dst[0] | dst[1] | dst[2] | dst[3]) == 0) {
        // Over nothing (most of a redrawn rim): the pixel's terms are zeros.
        blended = ch(t * 255.0f, 24) | ch((st.colour[0] * t) * 255.0f, 16) |
                  ch((st.colour[1] * t) * 255.0f, 8) | ch((st.colour[2] * t) * 255.0f, 0);
    } else {
        const GooV4 keep = 1.0f - t;
        blended = ch(t * 255.0f + level(24) * keep, 24) |
                  ch((st.colour[0] * t) * 255.0f + level(16) * keep, 16) |
                  ch((st.colour[1] * t) * 255.0f + level(8) * keep, 8) |
                  ch((st.colour[2] * t) * 255.0f + level(0) * keep, 0);
    }
    if (st.ca >= 1) blended = a >= 1.0f ? GooU4{} + st.solid : blended;
    const GooU4 result = leave ? dst : blended;
    std::memcpy(out, &result, sizeof result);
}

// A run of pixels the field covers fully.
inline void gooShadeFull(std::uint32_t* out, int n, const GooStage& st) {
    if (st.ca >= 1) {
        gooFill(out, st.solid, n);
        return;
    }
    for (int i = 0; i < n; ++i) gooShade(out[i], 1.0f, st);
}

// The field stage over its quad, one texel per pixel: nearest sampling.
template <class T>
void gooDrawTexels(const T* texels, std::size_t stride, float unit, int w, int h, int rx, int ry,
                   const GooStage& st, std::uint32_t* target, int pxW, int xFrom, int xTo,
                   int yFrom, int yTo, const std::vector<char>* rows) {
    for (int py = yFrom; py < yTo; ++py) {
        const int ty = py - ry;
        if (ty < 0 || ty >= h || (rows && !(*rows)[ty])) continue;
        const T* r0 = texels + static_cast<std::size_t>(ty) * stride;
        std::uint32_t* out = target + static_cast<std::size_t>(py) * pxW;
        const int from = std::max(xFrom, rx);
        const int to = std::min(xTo, rx + w);
        for (int px = from; px < to; ++px) {
            const T raw = r0[px - rx];
            if (raw == 0) continue;
            gooShade(out[px], static_cast<float>(raw) * unit, st);
        }
    }
}

// The field stage over its quad with `q` pixels per texel: bilinear between texel centres (zero
// beyond the field), then the threshold. The pixels between four texel centres form a cell; a
// cell whose corners are all at or below the ramp draws nothing and one whose corners are all
// at or above it draws full, so only the cells the rim passes through are shaded pixel by pixel.
// Cells are sorted once per pair of texel rows into runs of (first, last, kind: 1 full, 2
// shaded, and the run's pixels from, to); `runs` is scratch.
void gooDrawCells(const float* texels, int w, int h, int q, int rx, int ry, const GooStage& st,
                  std::uint32_t* target, int pxW, int xFrom, int xTo, int yFrom, int yTo,
                  const std::vector<char>& rows, int colLo, int colHi,
                  std::vector<std::array<int, 5>>& runs, std::vector<float>& line,
                  GooRenderer::Canvas& canvas) {
    if (xTo <= xFrom || yTo <= yFrom || colHi < colLo) return;
    const float inv = 1.0f / static_cast<float>(q);
    const int half = q / 2;
    // Cell i holds the pixels [rx + q i + half, rx + q (i + 1) + half) of each row, and cell row
    // j the rows [ry + q j + half, ry + q (j + 1) + half); i and j run from -1 (texel -1 is 0).
    auto cellOf = [&](int offset) { return offset >= 0 ? offset / q : -1; };
    const int iFirst = std::max(cellOf(xFrom - rx - half), colLo - 1);
    const int iLast = std::min(cellOf(xTo - 1 - rx - half), colHi);
    const int jFirst = cellOf(yFrom - ry - half);
    const int jLast = std::min(cellOf(yTo - 1 - ry - half), h - 1);
    if (iLast < iFirst) return;
    // The two texel rows of a cell row, zero beyond colLo..colHi, and their least and greatest:
    // line holds top, bottom, low and high, each w + 2 long with texel i at i + 1.
    const std::size_t stride = static_cast<std::size_t>(w) + 2;
    if (line.size() < stride * 4) line.resize(stride * 4);
    float* top = line.data() + 1;
    float* bottom = top + stride;
    float* low = bottom + stride;
    float* high = low + stride;
    // Only the texel columns the cells in the clip read; those beyond colLo..colHi read zero.
    colLo = std::max(colLo, iFirst);
    colHi = std::min(colHi, iLast + 1);
    if (colHi < colLo) return;
    const int span = colHi - colLo + 1;
    for (float* a : {top, bottom, low, high}) std::fill(a + iFirst, a + iLast + 2, 0.0f);
    for (int j = jFirst; j <= jLast; ++j) {
        const bool has0 = j >= 0 && j < h && rows[j];
        const bool has1 = j + 1 < h && rows[j + 1];
        if (!has0 && !has1) continue;
        if (has0)
            std::memcpy(top + colLo, texels + static_cast<std::size_t>(j) * w + colLo,
                        sizeof(float) * span);
        else
            std::fill(top + colLo, top + colHi + 1, 0.0f);
        if (has1)
            std::memcpy(bottom + colLo, texels + static_cast<std::size_t>(j + 1) * w + colLo,
                        sizeof(float) * span);
        else
            std::fill(bottom + colLo, bottom + colHi + 1, 0.0f);
        for (int i = colLo; i <= colHi; ++i) {
            low[i] = std::min(top[i], bottom[i]);
            high[i] = std::max(top[i], bottom[i]);
        }
        // The runs of this cell row: nothing, full, or shaded per pixel; then each run's pixels
        // within the clip.
        runs.clear();
        for (int i = iFirst; i <= iLast; ++i) {
            const float hi = std::max(high[i], high[i + 1]);
            if (hi <= st.lo) continue;
            const int kind = std::min(low[i], low[i + 1]) >= st.hi ? 1 : 2;
            if (kind == 1 && !runs.empty() && runs.back()[2] == 1 && runs.back()[1] == i - 1) {
                runs.back()[1] = i;
                continue;
            }
            runs.push_back({i, i, kind, 0, 0});
        }
        if (runs.empty()) continue;
        const int rowStart = ry + q * j + half;
        const int pyFrom = std::max(rowStart, yFrom);
        const int pyTo = std::min(rowStart + q, yTo);
        // What this cell row may write: the canvas clears it before its next use.
        canvas.include(std::max(rx + q * runs.front()[0] + half, xFrom), pyFrom,
                       std::min(rx + q * (runs.back()[1] + 1) + half, xTo), pyTo);
        std::size_t kept = 0;
        for (const auto& run : runs) {
            const int from = std::max(rx + q * run[0] + half, xFrom);
            const int to = std::min(rx + q * (run[1] + 1) + half, xTo);
            if (to > from) runs[kept++] = {run[0], run[1], run[2], from, to};
        }
        runs.resize(kept);
        for (int py = pyFrom; py < pyTo; ++py) {
            const float fy = (static_cast<float>(py - rowStart) + 0.5f) * inv;
            std::uint32_t* out = target + static_cast<std::size_t>(py) * pxW;
            for (const auto& [first, last, kind, from, to] : runs) {
                if (kind == 1) {
                    gooShadeFull(out + from, to - from, st);
                    continue;
                }
                const float a = top[first] * (1 - fy) + bottom[first] * fy;
                const float b = top[first + 1] * (1 - fy) + bottom[first + 1] * fy;
                const float d = (b - a) * inv;
                const int start = rx + q * first + half;
                int px = from;
                for (; px + 4 <= to; px += 4) {
                    const float at = static_cast<float>(px - start);
                    const GooV4 offsets = GooV4{at, at + 1, at + 2, at + 3} + 0.5f;
                    gooShade4(out + px, a + d * offsets, st);
                }
                for (; px < to; ++px)
                    gooShade(out[px], a + d * (static_cast<float>(px - start) + 0.5f), st);
            }
        }
    }
}

}  // namespace

void GooRenderer::drawField(const Draw& d, Canvas& canvas, const std::array<int, 4>& clip) {
    Bitmap& b = *canvas.bitmap;
    const int pxW = b.width;
    // The quad, within the clip.
    const int qx = static_cast<int>(std::lround(d.u.rect[0]));
    const int qy = static_cast<int>(std::lround(d.u.rect[1]));
    const int xFrom = std::max({qx, 0, clip[0]});
    const int xTo = std::min({qx + d.quadW, pxW, clip[2]});
    const int yFrom = std::max({qy, 0, clip[1]});
    const int yTo = std::min({qy + d.quadH, b.height, clip[3]});
    if (xTo <= xFrom || yTo <= yFrom) return;
    const GooStage st = gooStage(d.u);
    if (d.blurredField) {
        // Only the columns the blur reached, one texel of linear filtering either side.
        const FieldTexture& f = *d.blurredField;
        if (f.xHi < f.xLo) return;
        const int cFrom = std::max(xFrom, d.gx + (f.xLo - 1) * d.q);
        const int cTo = std::min(xTo, d.gx + (f.xHi + 2) * d.q);
        if (cTo <= cFrom) return;
        if (d.q == 1) {
            canvas.include(cFrom, yFrom, cTo, yTo);
            gooDrawTexels(f.values.data(), static_cast<std::size_t>(d.w), 1.0f, d.w, d.h, d.gx,
                          d.gy, st, b.pixels.data(), pxW, cFrom, cTo, yFrom, yTo, &f.rows);
        } else {
            gooDrawCells(f.values.data(), d.w, d.h, d.q, d.gx, d.gy, st, b.pixels.data(), pxW,
                         cFrom, cTo, yFrom, yTo, f.rows, f.xLo, f.xHi, cellRuns_, line_, canvas);
        }
    } else {
        canvas.include(xFrom, yFrom, xTo, yTo);
        gooDrawTexels(d.upload->bytes.data(), static_cast<std::size_t>(d.upload->bytesPerRow),
                      1.0f / 255, d.w, d.h, d.gx, d.gy, st, b.pixels.data(), pxW, xFrom, xTo,
                      yFrom, yTo, nullptr);
    }
}

void GooRenderer::punch(const HoleU& hole, Canvas& canvas, const std::array<int, 4>& clip) {
    Bitmap& b = *canvas.bitmap;
    const float cx = hole.c[0];
    const float cy = hole.c[1];
    const float r = hole.r;
    const int xFrom = std::max({static_cast<int>(std::floor(cx - r - 2)), canvas.x0, clip[0]});
    const int xTo = std::min({static_cast<int>(std::ceil(cx + r + 2)), canvas.x1, clip[2]});
    const int yFrom = std::max({static_cast<int>(std::floor(cy - r - 2)), canvas.y0, clip[1]});
    const int yTo = std::min({static_cast<int>(std::ceil(cy + r + 2)), canvas.y1, clip[3]});
    for (int py = yFrom; py < yTo; ++py) {
        for (int px = xFrom; px < xTo; ++px) {
            const float d = std::hypot(px + 0.5f - cx, py + 0.5f - cy);
            const float cover = std::clamp(r + 0.5f - d, 0.0f, 1.0f);
            if (cover <= 0) continue;
            std::uint32_t& dst = b.pixels[static_cast<std::size_t>(py) * b.width + px];
            dst = gooScale(dst, 1 - cover);
        }
    }
}

void GooRenderer::defocus(Canvas& canvas, double sigma) {
    Bitmap& target = *canvas.bitmap;
    const int pxW = target.width;
    const int pxH = target.height;
    const std::vector<float>& k = gaussian(sigma, 1);
    const int r = static_cast<int>(k.size() / 2);
    const std::size_t count = static_cast<std::size_t>(pxW) * pxH;
    std::vector<float>& a = defocusA_;
    std::vector<float>& b = defocusB_;
    a.assign(count * 4, 0);
    b.assign(count * 4, 0);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = target.pixels[i];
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
        target.pixels[i] = ch(0) << 24 | ch(1) << 16 | ch(2) << 8 | ch(3);
    }
    canvas.include(0, 0, pxW, pxH);
}

// Clears what the canvas's last use drew (all of it when its size changes).
void GooRenderer::prepare(Canvas& canvas, int pxW, int pxH) {
    Bitmap& b = *canvas.bitmap;
    if (b.width != pxW || b.height != pxH) {
        b.width = pxW;
        b.height = pxH;
        b.pixels.assign(static_cast<std::size_t>(pxW) * pxH, 0);
    } else if (canvas.x1 > canvas.x0 && canvas.y1 > canvas.y0) {
        for (int y = canvas.y0; y < canvas.y1; ++y) {
            std::uint32_t* row = b.pixels.data() + static_cast<std::size_t>(y) * pxW;
            std::fill(row + canvas.x0, row + canvas.x1, 0u);
        }
    }
    canvas.x0 = canvas.y0 = canvas.x1 = canvas.y1 = 0;
}

// A drawable nobody else holds: not the one the layer shows, nor one a caller kept.
GooRenderer::Canvas& GooRenderer::freshTarget() {
    for (Canvas& c : targets_)
        if (c.bitmap.use_count() == 1) return c;
    Canvas& c = targets_[static_cast<std::size_t>(drawnFrames_) % targets_.size()];
    c = Canvas{};
    c.bitmap = std::make_shared<Bitmap>();
    return c;
}

void GooRenderer::Damage::add(int x0, int y0, int x1, int y1) {
    if (x1 <= x0 || y1 <= y0) return;
    auto cost = [this](const std::array<int, 4>& b) {
        return static_cast<long>(b[2] - b[0] + 2 * pad) * (b[3] - b[1] + 2 * pad);
    };
    auto join = [](const std::array<int, 4>& a, const std::array<int, 4>& b) {
        return std::array<int, 4>{std::min(a[0], b[0]), std::min(a[1], b[1]),
                                  std::max(a[2], b[2]), std::max(a[3], b[3])};
    };
    std::array<int, 4> box{x0, y0, x1, y1};
    // A box joins a listed one when their union costs no more than the two apart, and the
    // union is offered to the list again; past the list's length, it joins the one it grows
    // least.
    for (bool joined = true; joined;) {
        joined = false;
        for (int i = 0; i < count; ++i) {
            const auto both = join(boxes[i], box);
            if (cost(both) <= cost(boxes[i]) + cost(box)) {
                box = both;
                boxes[i] = boxes[--count];
                joined = true;
                break;
            }
        }
    }
    if (count < static_cast<int>(boxes.size())) {
        boxes[count++] = box;
        return;
    }
    int best = 0;
    long bestGrowth = 0;
    for (int i = 0; i < count; ++i) {
        const long growth = cost(join(boxes[i], box)) - cost(boxes[i]);
        if (i == 0 || growth < bestGrowth) {
            best = i;
            bestGrowth = growth;
        }
    }
    boxes[best] = join(boxes[best], box);
}

void GooRenderer::Tiles::reset(int pxW, int pxH) {
    cols = (pxW + kTile - 1) / kTile;
    rows = (pxH + kTile - 1) / kTile;
    on.assign(static_cast<std::size_t>(cols) * rows, 0);
}

void GooRenderer::Tiles::rects(int pxW, int pxH, std::vector<std::array<int, 4>>& out) const {
    const std::size_t start = out.size();
    for (int r = 0; r < rows; ++r) {
        const unsigned char* row = on.data() + static_cast<std::size_t>(r) * cols;
        const int y0 = r * kTile;
        const int y1 = std::min(y0 + kTile, pxH);
        for (int c = 0; c < cols;) {
            if (!row[c]) {
                ++c;
                continue;
            }
            const int c0 = c;
            while (c < cols && row[c]) ++c;
            const int x0 = c0 * kTile;
            const int x1 = std::min(c * kTile, pxW);
            bool joined = false;
            for (std::size_t i = start; i < out.size() && !joined; ++i)
                if (out[i][0] == x0 && out[i][2] == x1 && out[i][3] == y0) {
                    out[i][3] = y1;
                    joined = true;
                }
            if (!joined) out.push_back({x0, y0, x1, y1});
        }
    }
}

void GooRenderer::Tiles::mark(int x0, int y0, int x1, int y1) {
    const int c0 = std::max(x0, 0) / kTile;
    const int r0 = std::max(y0, 0) / kTile;
    const int c1 = std::min((std::max(x1, 0) + kTile - 1) / kTile, cols);
    const int r1 = std::min((std::max(y1, 0) + kTile - 1) / kTile, rows);
    for (int r = r0; r < r1; ++r)
        for (int c = c0; c < c1; ++c) on[static_cast<std::size_t>(r) * cols + c] = 1;
}

// Whatever besides the fields' paths a frame's pixels depend on, as last drawn.
bool GooRenderer::sameSetting(const Frame& frame, std::size_t drawCount, std::size_t capDraw,
                              std::size_t hubAgainDraw) const {
    const GooFieldPicture& fp = frame.picture;
    return setting_.valid && setting_.extent == frame.extent && setting_.scale == frame.scale &&
           setting_.ink == frame.ink && setting_.capColour == frame.capColour &&
           setting_.cap == fp.cap && setting_.cuts == fp.picture.cuts &&
           setting_.fade == fp.fade && setting_.defocus == fp.defocus &&
           setting_.draws == drawCount && setting_.capDraw == capDraw &&
           setting_.hubAgainDraw == hubAgainDraw;
}

void GooRenderer::keepLast(const Frame& frame) {
    GooKeeper keep{spareFramePaths_};
    GooFieldPicture& to = last_.picture;
    const GooFieldPicture& from = frame.picture;
    keep.copy(to.picture.shared, from.picture.shared);
    keep.copy(to.picture.hubDisc, from.picture.hubDisc);
    keep.copy(to.picture.iso, from.picture.iso);
    keep.copy(to.picture.fading, from.picture.fading);
    keep.copy(to.picture.solos, from.picture.solos);
    to.picture.cuts = from.picture.cuts;
    to.picture.capSpot = from.picture.capSpot;
    to.fade = from.fade;
    keep.copy(to.hubAgain, from.hubAgain);
    keep.copy(to.cap, from.cap);
    to.blur = from.blur;
    to.ink = from.ink;
    to.defocus = from.defocus;
    last_.extent = frame.extent;
    last_.offset = frame.offset;
    last_.scale = frame.scale;
    last_.ink = frame.ink;
    last_.capColour = frame.capColour;
    last_.neverBlocks = frame.neverBlocks;
    // Whatever a frame holds that the copies above miss is caught here, and copied whole.
    if (!(last_ == frame)) last_ = frame;
}

void GooRenderer::render(const Frame& frame) {
    // 1. An equal frame on a shown layer costs one comparison.
    if (lastValid_ && last_ == frame && !layer_->isHidden()) return;
    lastValid_ = false;
    const double t0 = gooNow();
    if (!gooDeviceAvailable) return account(t0);
    const GooFieldPicture& fp = frame.picture;
    const GooPicture& p = fp.picture;
    if (!hasInk(fp)) {
        layer_->setHidden(true);
        return account(t0);
    }
    int& queued = gooPresentations()[presentations_];
    if (frame.neverBlocks && queued >= 2) {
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
    damage_.whole = false;
    damage_.unblurred = false;
    damage_.tiles.reset(pxW, pxH);
    draws_.clear();
    auto add = [&](const Path* const* paths, std::size_t count, double b, Rgba colour) {
        draws_.emplace_back();
        if (!field(paths, count, b, colour, frame, pxW, pxH, n, draws_.back())) draws_.pop_back();
    };
    auto addAll = [&](const std::vector<Path>& paths) {
        paths_.clear();
        for (const Path& q : paths) paths_.push_back(&q);
        add(paths_.data(), paths_.size(), blur, frame.ink);
    };
    addAll(p.shared);
    if (p.iso) {
        paths_.clear();
        if (p.hubDisc) paths_.push_back(&*p.hubDisc);
        if (p.iso->strand) paths_.push_back(&*p.iso->strand);
        paths_.push_back(&p.iso->body);
        add(paths_.data(), paths_.size(), blur, frame.ink);
    }
    addAll(p.fading);
    for (const Path& solo : p.solos) {
        const Path* one = &solo;
        add(&one, 1, blur, frame.ink);
    }
    const std::size_t fieldDraws = draws_.size();
    std::size_t capDraw = SIZE_MAX;
    if (fp.cap && frame.capColour) {
        // The cap is drawn unblurred, and followed with the frame's setting.
        const bool unblurred = damage_.unblurred;
        const Path* one = &fp.cap->path;
        add(&one, 1, 0, *frame.capColour);
        if (draws_.size() > fieldDraws) capDraw = fieldDraws;
        damage_.unblurred = unblurred;
    }
    std::size_t hubAgainDraw = SIZE_MAX;
    if (fp.hubAgain) {
        const std::size_t before = draws_.size();
        const Path* one = &*fp.hubAgain;
        add(&one, 1, blur, frame.ink);
        if (draws_.size() > before) hubAgainDraw = before;
    }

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

    // What this frame changed: the fields report the pixels their changes reach; anything else
    // that changed (or a group, or a field drawn unblurred) redraws everything.
    const std::uint64_t serial = ++frameSerial_;
    const bool whole = damage_.whole || damage_.unblurred || grouped ||
                       !sameSetting(frame, draws_.size(), capDraw, hubAgainDraw);
    FrameDamage& noted = history_[serial % history_.size()];
    noted.serial = serial;
    noted.whole = whole;
    noted.tiles = damage_.tiles;
    Canvas* drawable = &freshTarget();
    // A drawable that holds a recent frame is brought up to date: the tiles the frames between
    // changed are copied from the last frame's drawable (drawn again when it is gone), and the
    // tiles this frame changed are drawn again.
    bool patch = !whole && drawable->holds != 0 && serial - drawable->holds < history_.size() &&
                 drawable->bitmap->width == pxW && drawable->bitmap->height == pxH;
    const Canvas* previous = nullptr;
    for (const Canvas& c : targets_)
        if (&c != drawable && c.holds != 0 && c.holds + 1 == serial &&
            c.bitmap->width == pxW && c.bitmap->height == pxH)
            previous = &c;
    since_.reset(pxW, pxH);
    for (std::uint64_t f = drawable->holds + 1; patch && f < serial; ++f) {
        const FrameDamage& h = history_[f % history_.size()];
        if (h.serial != f || h.whole || h.tiles.on.size() != since_.on.size()) {
            patch = false;
            break;
        }
        for (std::size_t i = 0; i < since_.on.size(); ++i) since_.on[i] |= h.tiles.on[i];
    }
    clips_.clear();
    if (patch) {
        redraw_ = damage_.tiles;
        for (std::size_t i = 0; i < since_.on.size(); ++i) {
            if (redraw_.on[i]) since_.on[i] = 0;
            else if (since_.on[i] && !previous) redraw_.on[i] = 1;
        }
        if (previous) {
            since_.rects(pxW, pxH, clips_);
            const Bitmap& from = *previous->bitmap;
            Bitmap& to = *drawable->bitmap;
            for (const auto& c : clips_) {
                for (int y = c[1]; y < c[3]; ++y) {
                    const std::size_t at = static_cast<std::size_t>(y) * pxW + c[0];
                    std::memcpy(to.pixels.data() + at, from.pixels.data() + at,
                                sizeof(std::uint32_t) * (c[2] - c[0]));
                }
                drawable->include(c[0], c[1], c[2], c[3]);
            }
            clips_.clear();
        }
        redraw_.rects(pxW, pxH, clips_);
    } else {
        prepare(*drawable, pxW, pxH);
        clips_.push_back({0, 0, pxW, pxH});
    }
    drawable->holds = serial;
    for (const auto& clip : clips_) {
        if (patch) {
            // Cleared and drawn again whole.
            Bitmap& bitmap = *drawable->bitmap;
            for (int y = clip[1]; y < clip[3]; ++y) {
                std::uint32_t* row = bitmap.pixels.data() + static_cast<std::size_t>(y) * pxW;
                std::fill(row + clip[0], row + clip[2], 0u);
            }
        }
        Canvas* first = drawable;
        if (grouped) {
            prepare(group_, pxW, pxH);
            first = &group_;
        }
        for (std::size_t i = 0; i < fieldDraws; ++i) drawField(draws_[i], *first, clip);
        for (const HoleU& h : lastHoles_) punch(h, *first, clip);
        if (capDraw != SIZE_MAX) drawField(draws_[capDraw], *first, clip);
        if (!grouped && hubAgainDraw != SIZE_MAX) drawField(draws_[hubAgainDraw], *first, clip);
        if (grouped) {
            Canvas* finalTarget = drawable;
            if (defocusPx > 0.01) {
                prepare(defocused_, pxW, pxH);
                finalTarget = &defocused_;
            }
            const float fade = static_cast<float>(fp.fade);
            Bitmap& from = *group_.bitmap;
            Bitmap& to = *finalTarget->bitmap;
            for (int y = group_.y0; y < group_.y1; ++y)
                for (int x = group_.x0; x < group_.x1; ++x) {
                    const std::size_t i = static_cast<std::size_t>(y) * pxW + x;
                    to.pixels[i] = gooScale(from.pixels[i], fade);
                }
            finalTarget->include(group_.x0, group_.y0, group_.x1, group_.y1);
            if (hubAgainDraw != SIZE_MAX) drawField(draws_[hubAgainDraw], *finalTarget, clip);
            if (defocusPx > 0.01) {
                defocus(defocused_, defocusPx);
                drawable->bitmap->pixels.swap(defocused_.bitmap->pixels);
                drawable->include(0, 0, pxW, pxH);
                defocused_.include(0, 0, pxW, pxH);
            }
        }
    }
    setting_.valid = true;
    setting_.extent = frame.extent;
    setting_.scale = frame.scale;
    setting_.ink = frame.ink;
    setting_.capColour = frame.capColour;
    setting_.cap = fp.cap;
    setting_.cuts = p.cuts;
    setting_.fade = fp.fade;
    setting_.defocus = fp.defocus;
    setting_.draws = draws_.size();
    setting_.capDraw = capDraw;
    setting_.hubAgainDraw = hubAgainDraw;

    lastDraws_.clear();
    for (std::size_t i = 0; i < fieldDraws; ++i) lastDraws_.push_back(draws_[i].u);
    if (capDraw != SIZE_MAX) lastDraws_.push_back(draws_[capDraw].u);
    if (hubAgainDraw != SIZE_MAX) lastDraws_.push_back(draws_[hubAgainDraw].u);

    if (frame.neverBlocks) {
        ++queued;
        // The block carries the renderer's number only: posting it allocates nothing.
        auto presented = [id = presentations_] {
            auto& table = gooPresentations();
            if (auto at = table.find(id); at != table.end() && at->second > 0) --at->second;
        };
        if (auto& onMain = hooks().onMain)
            onMain(presented);
        else
            presented();
    }
    Image image;
    image.scale = frame.scale > 0 ? frame.scale : 1;
    image.size = {pxW / image.scale, pxH / image.scale};
    image.description = "goo";
    image.bitmap = drawable->bitmap;
    layer_->present(std::move(image));
    ++drawnFrames_;
    keepLast(frame);
    lastValid_ = true;
    noteWaits(gooNow() - t0);
    account(t0);
}

}  // namespace platform::drawing
