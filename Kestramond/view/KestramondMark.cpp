/*
 * Draws the mark as vector strokes and renders it to images. `KestramondGlyph::arc` samples the
 * curve as points, `widths` scales the strokes, and `body` lays the full loop, erases a channel
 * across it and draws the passing strand over the channel. `rendered` and `appIcon` send that same
 * view through the image renderer, so a change to the drawing shows in all of them.
 */
#include "Kestramond/view/KestramondMark.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "Platform/drawing/Canvas.h"
#include "Platform/drawing/Damage.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {

namespace {

// Cosine and sine of the rotation. They must belong to the same angle, or the glyph would be
// scaled or skewed as well as turned.
constexpr double kCos38 = 0.788010753606722;
constexpr double kSin38 = 0.6156614753256582;

platform::drawing::StrokeStyle markStroke(double width, platform::drawing::LineJoin join) {
    platform::drawing::StrokeStyle style;
    style.lineWidth = width;
    style.lineCap = platform::drawing::LineCap::butt;
    style.lineJoin = join;
    style.miterLimit = 10;
    return style;
}

}  // namespace

platform::drawing::Path KestramondGlyph::arc(double t0, double t1, bool close) const {
    platform::drawing::Path path;
    const double span = t1 - t0;
    // Checked before the cast below, since converting a non-finite number to an integer is
    // undefined.
    if (!std::isfinite(span)) return path;
    // The segment count follows the span: a full turn gives 160, a span of 1 radian gives 25, and
    // very short arcs are raised to 8.
    int n = static_cast<int>(std::abs(span) / (2 * std::numbers::pi) * 160);
    n = std::max(n, 8);
    for (int i = 0; i <= n; ++i) {
        const double t = t0 + span * i / n;
        const double sinT = std::sin(t);
        const double cosT = std::cos(t);
        // At t = 0 the point lies 330 units from the centre, before scaling. At pi/2 the cosine is
        // zero, so the curve passes through the centre; `body` builds its crossing around that
        // parameter.
        const double d = 1 + sinT * sinT;
        const double x = 330 * s * cosT / d;
        const double y = 412.5 * s * sinT * cosT / d;
        const platform::Point p{cx + x * kCos38 + y * kSin38, cy + y * kCos38 - x * kSin38};
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    if (close) path.close();
    return path;
}

KestramondMark::Widths KestramondMark::widths(double size) {
    const double s = size / 760;
    // At size 760 the strokes are 84 thick with gaps of 17. At size 18 the stroke is about 1.99,
    // but the gap would be 0.4 and is raised to 0.9, so the crossing stays readable in small
    // marks.
    return {std::max(84 * s, 1.4), std::max(17 * s, 0.9)};
}

platform::ui::View KestramondMark::body(platform::ui::Context&) const {
    const double side = size;
    const double alpha = opacity;
    return platform::ui::Canvas([side, alpha](platform::drawing::GraphicsContext& g,
                                              platform::Size area) {
               using platform::drawing::Color;
               using platform::drawing::LineJoin;
               constexpr double pi = std::numbers::pi;
               const Widths w = widths(side);
               const KestramondGlyph glyph{side / 760, area.width / 2, area.height / 2};
               // Drawn from the size alone: rasterized once, put down again at each frame.
               const platform::Rect bounds =
                   platform::Rect{0, 0, area.width, area.height}.insetBy(-w.thick, -w.thick);
               // Opacity is left out of the key because it is passed separately; the key covers
               // the values that shape the drawing. Anything new that alters the strokes must be
               // added, or an old raster would be reused.
               const std::uint64_t key = platform::drawing::Fingerprint(0x4D41524Bu)
                                             .add(side)
                                             .add(area.width)
                                             .add(area.height)
                                             .value();
               g.drawKeptGroup(key, bounds, alpha, [&](platform::drawing::GraphicsContext& mark) {
                   mark.stroke(glyph.arc(0, 2 * pi, true), Color::white(1),
                               markStroke(w.thick, LineJoin::round));
                   mark.save();
                   // This stroke removes paint instead of adding it. It relies on the group: drawn
                   // straight onto the canvas it would also cut into what lies behind the mark.
                   // The restore brings normal painting back for the last stroke.
                   mark.setBlendMode(platform::drawing::BlendMode::destinationOut);
                   mark.stroke(glyph.arc(pi / 2 - 0.42, pi / 2 + 0.42, false), Color::black,
                               markStroke(w.thick + 2 * w.gap, LineJoin::miter));
                   mark.restore();
                   // The strand reaches 0.5 to each side while the cut reaches 0.42, so its ends
                   // overlap the intact loop and no gap shows where they join.
                   mark.stroke(glyph.arc(pi / 2 - 0.5, pi / 2 + 0.5, false), Color::white(1),
                               markStroke(w.thick, LineJoin::miter));
               });
           })
        .frame(side, side);
}

std::optional<platform::drawing::Image> KestramondMark::rendered(double padding,
                                                                 double scale) const {
    auto image =
        platform::ui::ImageRenderer::render(platform::ui::View(*this).padding(padding), {}, scale);
    if (image) image->description = "KestramondMark";
    return image;
}

std::optional<platform::drawing::Image> KestramondMark::appIcon(double side, double scale) {
    namespace ui = platform::ui;
    using platform::drawing::Color;
    // For a side of 1024 the tile is about 840 with corners of about 189, and the mark on it about
    // 554. The second, larger frame leaves a clear margin of 9 % on each side.
    const double tile = side * 0.82;
    const ui::View icon =
        ui::ZStack({ui::fill(ui::RoundedRectangle{tile * 0.225, ui::Corners::continuous},
                             Color::rgb(0.13, 0.15, 0.27)),
                    ui::View(KestramondMark{tile * 0.66})})
            .frame(tile, tile)
            .frame(side, side);
    auto image = ui::ImageRenderer::render(icon, {}, scale);
    if (image) image->description = "Kestramond app icon";
    return image;
}

}  // namespace kestramond
