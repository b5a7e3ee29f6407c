/*
 * Computes the ring's shapes from a frame or canvas size, then fills or strokes them in a graphics
 * context or wraps them as views. BodyPaint takes its shape from GooEdge both when drawing and as
 * a view, with the same growth, so the two must be changed together. DialScaleFace works out its
 * ticks first and strokes them one by one, because width and colour differ between ticks.
 */
#include "Kestramond/view/faces/PaintViews.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Kestramond/view/layers/RingPalette.h"
#include "KestramondCore/layout/GooField.h"

namespace kestramond {

platform::drawing::Path GooEdge::path(const platform::Rect& rect) const {
    // The silhouette is asked for in unscaled units and its inset and radius are multiplied back
    // by s. The floor of 0.01 keeps a zero or negative scale from reaching the divisions.
    const double s = std::max(scale, 0.01);
    const auto edge =
        GooSilhouette::edge(radius / s, std::min(rect.width(), rect.height()) / s, blur);
    const auto inner = rect.insetBy(s * edge.inset, s * edge.inset);
    // A corner cannot pass half the shorter inset side: 40 by 30 left after the inset caps it at
    // 15.
    const double corner = std::min(std::min(inner.width(), inner.height()) / 2, s * edge.radius);
    return platform::drawing::Path::roundedRect(inner, corner,
                                                platform::drawing::Corners::continuous);
}

platform::drawing::Path BodyPaint::outline(const platform::Rect& frame) const {
    // The negative inset below enlarges the frame: with a tint and an inflate of 2, a 50 wide
    // frame is treated as 54 wide before the goo inset applies.
    const double grow = tint ? inflate : 0;
    return GooEdge{radius, gooBlur, gooScale}.path(frame.insetBy(-grow, -grow));
}

platform::ui::View BodyPaint::body(platform::ui::Context&) const {
    const double grow = tint ? inflate : 0;
    return platform::ui::fill(GooEdge{radius, gooBlur, gooScale}, fill()).padding(-grow);
}

platform::drawing::Color BodyPaint::fill() const {
    return tint ? *tint : RingPalette::ink();
}

void BodyPaint::draw(platform::drawing::GraphicsContext& context,
                     const platform::Rect& frame) const {
    context.fill(outline(frame), fill());
}

void HubPaint::draw(platform::drawing::GraphicsContext& context,
                    const platform::Rect& frame) const {
    // The shorter side sets the diameter, so a frame that is not square still gets a centred
    // circle.
    const double d = std::min(frame.width(), frame.height());
    context.fill(platform::drawing::Path::ellipse(platform::Rect::centered(frame.center(), {d, d})),
                 RingPalette::ink());
}

platform::ui::View HubPaint::body(platform::ui::Context&) const {
    return platform::ui::fill(platform::ui::Circle{}, RingPalette::ink());
}

std::vector<DialScaleFace::Tick> DialScaleFace::ticks(platform::Size canvas) const {
    const platform::Point centre{canvas.width / 2, canvas.height / 2};
    const double r = std::min(canvas.width, canvas.height) / 2;
    const double u = r * slitScale;
    std::vector<Tick> out;
    for (int i = 0; i < kTicks; ++i) {
        // Ticks stand 10 degrees apart, so a major comes every 30 degrees, 12 in all.
        const bool major = i % 3 == 0;
        if (majorsOnly && !major) continue;
        // An empty litIndex equals no index, so nothing is lit then.
        const bool lit = litIndex == i;
        double length = 0;
        double width = 0;
        if (majorsOnly) {
            length = 0.141;
            width = lit ? 0.073 : 0.048;
        } else {
            length = (major ? 0.169 : 0.097) + (lit ? 0.065 : 0);
            width = lit ? 0.087 : (major ? 0.058 : 0.039);
        }
        // Index 0 points right and the negated sine turns the scale counter-clockwise on a canvas
        // whose y runs down: unrotated, tick 9 stands straight up.
        const double theta = (10.0 * i + rotationDeg) * std::numbers::pi / 180;
        const double dx = std::cos(theta);
        const double dy = -std::sin(theta);
        const double outerDistance = kOuter * r;
        // Length grows inwards from a shared outer circle, and slitScale changes length and width
        // but not that circle. On a 200 square canvas at slitScale 1, an unlit major runs from
        // 85.5 to 68.6 from the centre.
        const double innerDistance = outerDistance - length * u;
        Tick tick;
        tick.index = i;
        tick.outer = {centre.x + dx * outerDistance, centre.y + dy * outerDistance};
        tick.inner = {centre.x + dx * innerDistance, centre.y + dy * innerDistance};
        tick.lineWidth = width * u;
        tick.lit = lit;
        if (lit) {
            tick.color = litColor;
        } else {
            // A trail opacity of 0 or less falls back to the rest opacity, so a faded tick stays
            // visible.
            const auto found = trail.find(i);
            const double opacity =
                found != trail.end() && found->second > 0 ? found->second : kRestOpacity;
            tick.color = platform::drawing::Color::white(1, opacity);
        }
        out.push_back(tick);
    }
    return out;
}

void DialScaleFace::draw(platform::drawing::GraphicsContext& context, platform::Size canvas) const {
    platform::drawing::StrokeStyle style;
    style.lineCap = platform::drawing::LineCap::round;
    style.lineJoin = platform::drawing::LineJoin::miter;
    style.miterLimit = 10;
    for (const auto& tick : ticks(canvas)) {
        platform::drawing::Path segment;
        segment.moveTo(tick.outer);
        segment.lineTo(tick.inner);
        style.lineWidth = tick.lineWidth;
        context.stroke(segment, tick.color, style);
    }
}

platform::ui::View DialScaleFace::body(platform::ui::Context&) const {
    // The canvas closure holds its own copy, so it can draw after this value is gone.
    const DialScaleFace face = *this;
    platform::ui::View canvas =
        platform::ui::Canvas([face](platform::drawing::GraphicsContext& context,
                                    platform::Size size) { face.draw(context, size); });
    return diameter ? canvas.frame(*diameter, *diameter) : canvas;
}

}  // namespace kestramond
