#include "Platform/appkit/WindowBacking.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "Platform/appkit/Views.h"
#include "Platform/appkit/Window.h"
#include "Platform/drawing/Layer.h"
#include "Platform/runtime/DisplayLink.h"
#include "Platform/ui/NativeView.h"

namespace platform {

namespace {

// Whether a pixel of `row` in [x0, x1) is drawn: a whole square's row is one OR over a fixed
// count, which the compiler turns into vector instructions (a pixel at a time, stopping at the
// first drawn one, made the ink scan a fifth of an emerging frame).
bool backingSpanInked(const std::uint32_t* row, int x0, int x1) {
    std::uint32_t any = 0;
    if (x1 - x0 == WindowBacking::kInkTile) {
        for (int i = 0; i < WindowBacking::kInkTile; ++i) any |= row[x0 + i];
    } else {
        for (int x = x0; x < x1; ++x) any |= row[x];
    }
    return any != 0;
}

// An FNV-1a fold of what decides a window's picture besides its views' drawing.
struct RedrawPrint {
    std::uint64_t value = 1469598103934665603ull;
    bool animates = false;
    void add(std::uint64_t v) { value = (value ^ v) * 1099511628211ull; }
    void add(double d) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        add(bits);
    }
};

void redrawPrintLayer(const drawing::Layer& layer, RedrawPrint& print) {
    print.add(layer.changeStamp());
    if (layer.hasRunningAnimations()) print.animates = true;
    print.add(static_cast<std::uint64_t>(layer.sublayers().size()));
    for (const auto& sub : layer.sublayers()) redrawPrintLayer(*sub, print);
}

void redrawPrintView(const ui::NativeView& view, RedrawPrint& print) {
    const Rect f = view.frame();
    for (double v : {f.minX(), f.minY(), f.width(), f.height(), view.alphaValue()}) print.add(v);
    print.add(static_cast<std::uint64_t>(view.isHidden()));
    if (view.layer()) redrawPrintLayer(*view.layer(), print);
    print.add(static_cast<std::uint64_t>(view.subviews().size()));
    for (const auto& sub : view.subviews()) redrawPrintView(*sub, print);
}

RedrawPrint redrawPrintOf(const Window& window) {
    RedrawPrint print;
    if (const ui::NativeView* content = window.contentView()) redrawPrintView(*content, print);
    if (const ui::NativeView* bar = window.titlebarView()) redrawPrintView(*bar, print);
    print.add(window.frame().width());
    print.add(window.frame().height());
    print.add(static_cast<std::uint64_t>(window.isKeyWindow()));
    print.add(static_cast<std::uint64_t>(window.effectiveAppearance().scheme));
    return print;
}

}  // namespace

std::string RedrawWatch::Why::text() const {
    std::string why;
    for (const auto& [on, what] : {std::pair{asked, "its views asked for display"},
                                   std::pair{changed, "a view's frame or a layer changed"},
                                   std::pair{animates, "a layer animates"},
                                   std::pair{linked, "a display link may draw in it"},
                                   std::pair{fading, "its alpha animates"}})
        if (on) why += (why.empty() ? "" : ", ") + std::string(what);
    return why;
}

RedrawWatch::Why RedrawWatch::check(const Window& window) const {
    const RedrawPrint print = redrawPrintOf(window);
    Why why;
    why.asked = window.viewsNeedDisplay();
    why.changed = !known_ || print.value != print_;
    why.animates = print.animates;
    why.linked = DisplayLink::ticksFor(window);
    why.fading = window.isAnimatingAlpha();
    return why;
}

void RedrawWatch::drawn(const Window& window) {
    // As the drawing left it: a view laid out while it drew is not a change next turn.
    print_ = redrawPrintOf(window).value;
    known_ = true;
}

WindowBacking::WindowBacking() = default;
WindowBacking::~WindowBacking() = default;

const drawing::DamageRegion& WindowBacking::update(const Window& window, double scale) {
    damage_.clear();
    const Size size = window.frame().size;
    if (!surface_ || size != size_ || scale != scale_) {
        surface_ = std::make_unique<drawing::RenderSurface>(size, scale);
        size_ = size;
        scale_ = scale;
        whole_ = true;
    }
    next_.clear();
    {
        drawing::RecordingSurface recording(size, scale, next_);
        drawWindowContent(recording.context(), window);
    }
    const drawing::PixelRect all{0, 0, surface_->pixelWidth(), surface_->pixelHeight()};
    if (whole_)
        damage_.add(all);
    else
        drawing::damageBetween(record_, next_, damage_);
    damage_.add(cleared_);
    cleared_.clear();
    damage_.clipTo(all);
    std::swap(record_, next_);
    whole_ = false;
    if (damage_.empty()) return damage_;
    const drawing::DamageRegion area = drawing::drawingArea(record_, damage_, all);
    surface_->redraw(damage_, area, drawing::groupCorners(record_, area),
                     [&](drawing::GraphicsContext& g) { drawWindowContent(g, window); });
    pixelsDrawn_ += static_cast<std::uint64_t>(area.area());
    ++framesDrawn_;
    markInk(damage_);
    return damage_;
}

void WindowBacking::markInk(const drawing::DamageRegion& changed) {
    const int width = surface_->pixelWidth(), height = surface_->pixelHeight();
    const int wide = (width + kInkTile - 1) / kInkTile, high = (height + kInkTile - 1) / kInkTile;
    const auto squares = static_cast<std::size_t>(wide) * static_cast<std::size_t>(high);
    if (tilesWide_ != wide || inkTiles_.size() != squares) {
        tilesWide_ = wide;
        inkTiles_.assign(squares, 0);
        inked_.clear();
    }
    // Only the pixels inside `changed` changed, but a square is looked at whole.
    const std::uint32_t* pixels = surface_->pixels();
    const auto rowPixels = static_cast<std::size_t>(surface_->stride() / 4);
    bool any = false;
    for (const drawing::PixelRect& r : changed.rects())
        for (int ty = r.y0 / kInkTile; ty * kInkTile < r.y1; ++ty)
            for (int tx = r.x0 / kInkTile; tx * kInkTile < r.x1; ++tx) {
                const int x0 = tx * kInkTile, x1 = std::min(width, x0 + kInkTile);
                const int y1 = std::min(height, (ty + 1) * kInkTile);
                bool drawn = false;
                for (int y = ty * kInkTile; y < y1 && !drawn; ++y)
                    drawn =
                        backingSpanInked(pixels + static_cast<std::size_t>(y) * rowPixels, x0, x1);
                std::uint8_t& tile = inkTiles_[static_cast<std::size_t>(ty) * wide + tx];
                any = any || tile != drawn;
                tile = drawn;
            }
    if (!any) return;
    // Runs of drawn squares, row by row, joined into a few rectangles.
    inked_.clear();
    for (int ty = 0; ty < high; ++ty)
        for (int tx = 0; tx < wide;) {
            if (!inkTiles_[static_cast<std::size_t>(ty) * wide + tx]) {
                ++tx;
                continue;
            }
            const int from = tx;
            while (tx < wide && inkTiles_[static_cast<std::size_t>(ty) * wide + tx]) ++tx;
            inked_.add({from * kInkTile, ty * kInkTile, std::min(width, tx * kInkTile),
                        std::min(height, (ty + 1) * kInkTile)});
        }
}

void WindowBacking::releasePixels() {
    if (!surface_) return;
    // Row by row, the span of pixels drawn; rows with the same span join into one rectangle.
    const std::uint32_t* pixels = surface_->pixels();
    const int rowPixels = surface_->stride() / 4;
    const int width = surface_->pixelWidth(), height = surface_->pixelHeight();
    std::optional<drawing::PixelRect> band;
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(rowPixels);
        int x0 = 0;
        while (x0 < width && row[x0] == 0) ++x0;
        int x1 = width;
        while (x1 > x0 && row[x1 - 1] == 0) --x1;
        if (band && x0 < x1 && band->x0 == x0 && band->x1 == x1 && band->y1 == y) {
            band->y1 = y + 1;
            continue;
        }
        if (band) cleared_.add(*band);
        band.reset();
        if (x0 < x1) band = drawing::PixelRect{x0, y, x1, y + 1};
    }
    if (band) cleared_.add(*band);
    surface_->clearReleasingMemory();
    std::fill(inkTiles_.begin(), inkTiles_.end(), std::uint8_t{0});
    inked_.clear();
    // The record holds no picture either, so that views letting go of theirs free them; it keeps
    // prints of their squares: a picture made again and put in its place draws only where its
    // pixels changed, besides where the surface was cleared.
    for (drawing::DrawItem& item : record_.items) item.releasePicture();
    next_ = {};
}

}  // namespace platform
