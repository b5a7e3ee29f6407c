/*
 * Supplies the timing and drawing helpers for small looping schematics of the ring: pills, a
 * pointer dot, a check badge and key caps. A caller first fits the design box to its view, then
 * turns a date into a loop phase, eases parts of that phase with ramp() and passes the results on
 * as opacity or highlight. The drawing helpers work in design-box coordinates and keep no state
 * between calls.
 */
#include "Kestramond/settings/SchematicKit.h"

#include <algorithm>
#include <cmath>

namespace kestramond::schematic {

using platform::drawing::Color;
using platform::drawing::Corners;
using platform::drawing::Font;
using platform::drawing::FontWeight;
using platform::drawing::LineCap;
using platform::drawing::LineJoin;
using platform::drawing::Path;
using platform::drawing::StrokeStyle;

namespace {

const Color kInk = Color::black;
const Color kLabel = Color::white(1, 0.35);

StrokeStyle schematicKitStroke(double width) {
    StrokeStyle s;
    s.lineWidth = width;
    return s;
}

// Draws `draw` in a copy of the context that casts the drop shadow, at `opacity`. The copy is
// clipped to the element's `bounds` with room for the shadow, so the offscreen group the shadow
// is cast from stays small.
template <class F>
void schematicKitShadowed(GraphicsContext& g, const platform::Rect& bounds, double opacity,
                          F&& draw) {
    // Nothing is drawn at zero opacity, so a hidden element costs no offscreen group.
    if (opacity <= 0) return;
    g.save();
    g.clip(Path::rect(bounds.insetBy(-12, -12)));
    const bool layer = opacity < 1;
    // The layer encloses the shadow, so body, outline and shadow fade as one image; fading each
    // fill separately would let overlapping parts show through. The groups are closed in reverse
    // order before the restore.
    if (layer) g.beginTransparencyLayer(opacity);
    g.beginShadow(Color::black.opacity(0.5), 3, {0, 1.5});
    draw();
    g.endShadow();
    if (layer) g.endTransparencyLayer();
    g.restore();
}

Path schematicKitSquare(Point c, double side, double corner) {
    return Path::roundedRect({c.x - side / 2, c.y - side / 2, side, side}, corner,
                             Corners::continuous);
}

}  // namespace

// An override is returned as it is, which lets a caller hold the drawing at a fixed moment.
// Otherwise the date is wrapped into one loop: a quarter of the way through kLoopSeconds gives
// 0.25.
double phase(std::optional<double> phaseOverride, platform::Date date) {
    if (phaseOverride) return *phaseOverride;
    double t = std::fmod(date.referenceSeconds(), kLoopSeconds);
    // fmod keeps the sign of its input, so dates before the reference date give a negative
    // remainder that must be moved up by one loop.
    if (t < 0) t += kLoopSeconds;
    return t / kLoopSeconds;
}

// Eases from 0 at `a` to 1 at `b`, flat at both ends. With a = 0.2, b = 0.4 and p = 0.25, t is
// 0.25 and the result 0.15625. The early returns also cover a == b, so the division never sees a
// zero span.
double ramp(double p, double a, double b) {
    if (p <= a) return 0;
    if (p >= b) return 1;
    const double t = (p - a) / (b - a);
    return t * t * (3 - 2 * t);
}

// The smaller ratio makes the whole box fit, and the spare space is split evenly. In a view twice
// the box's width and three times its height the scale is 2, with half a box height left above and
// below. The offset is in view units, so the translation must come before the scaling.
void fitDesignBox(GraphicsContext& g, Size size) {
    const double s = std::min(size.width / kBoxWidth, size.height / kBoxHeight);
    g.translate((size.width - kBoxWidth * s) / 2, (size.height - kBoxHeight * s) / 2);
    g.scaleBy(s, s);
}

void labelBar(GraphicsContext& g, Point origin, double width) {
    g.fill(Path::roundedRect({origin.x, origin.y, width, 2.5}, 1.25, Corners::continuous), kLabel);
}

void roundPill(GraphicsContext& g, Point c, double r, double opacity, double outlineWidth) {
    schematicKitShadowed(g, {c.x - r, c.y - r, 2 * r, 2 * r}, opacity, [&] {
        const Path disc = Path::ellipse({c.x - r, c.y - r, 2 * r, 2 * r});
        g.fill(disc, kInk);
        g.stroke(disc, Color::white(1, 0.1), schematicKitStroke(outlineWidth));
        // Half the bar's height of 2.5 is subtracted, which centres it vertically; the square
        // pills place theirs just below the centre.
        labelBar(g, {c.x - 6, c.y - 1.25});
    });
}

void chosenPill(GraphicsContext& g, Point c, double side, double highlight, PillOutline outline,
                double opacity) {
    schematicKitShadowed(g, {c.x - side / 2, c.y - side / 2, side, side}, opacity, [&] {
        const Path body = schematicKitSquare(c, side, 0.3 * side);
        g.fill(body, kInk);
        // At or below 0.01 the pill counts as unlit and gets its plain outline. Above it the
        // accent fill grows with `highlight`, while the accent outline is at full strength at
        // once.
        if (highlight > 0.01) {
            g.fill(body, Color::accent.opacity(0.85 * highlight));
            g.stroke(body, Color::accent, schematicKitStroke(1.6));
        } else {
            g.stroke(body, Color::white(1, outline.opacity), schematicKitStroke(outline.width));
        }
        labelBar(g, {c.x - 6, c.y + 1.5});
    });
}

void squarePill(GraphicsContext& g, Point c, double side, double corner, PillOutline outline,
                double opacity) {
    schematicKitShadowed(g, {c.x - side / 2, c.y - side / 2, side, side}, opacity, [&] {
        const Path body = schematicKitSquare(c, side, corner);
        g.fill(body, kInk);
        g.stroke(body, Color::white(1, outline.opacity), schematicKitStroke(outline.width));
        labelBar(g, {c.x - 6, c.y + 1.5});
    });
}

void pointerDot(GraphicsContext& g, Point at, double opacity) {
    if (opacity <= 0.01) return;
    g.fill(Path::ellipse({at.x - 2.6, at.y - 2.6, 5.2, 5.2}),
           Color::white(1, std::min(opacity, 1.0)));
}

// `k` drives both size and opacity: the radius is 8 at k = 0.5 and 10 at k = 1. The layer fades
// disc and tick together, and the clip keeps that layer small.
void checkBadge(GraphicsContext& g, Point h, double k) {
    if (k <= 0.01) return;
    const double r = 10 * (0.6 + 0.4 * k);
    g.save();
    g.clip(Path::rect({h.x - r - 2, h.y - r - 2, 2 * r + 4, 2 * r + 4}));
    g.beginTransparencyLayer(std::min(k, 1.0));
    g.fill(Path::ellipse({h.x - r, h.y - r, 2 * r, 2 * r}), Color::accent);
    Path tick;
    tick.moveTo({h.x - 4, h.y + 0.5});
    tick.lineTo({h.x - 1, h.y + 3.5});
    tick.lineTo({h.x + 4.5, h.y - 3.5});
    StrokeStyle style = schematicKitStroke(1.8);
    style.lineCap = LineCap::round;
    style.lineJoin = LineJoin::round;
    style.miterLimit = 10;
    g.stroke(tick, Color::white(1), style);
    g.endTransparencyLayer();
    g.restore();
}

void keyCap(GraphicsContext& g, Point topLeft, double fillOpacity, std::string_view glyph,
            double opacity) {
    if (opacity <= 0) return;
    g.save();
    // The cap is 26 x 16; 2 extra on each side leave room for the outer half of its outline.
    g.clip(Path::rect({topLeft.x - 2, topLeft.y - 2, 30, 20}));
    const bool layer = opacity < 1;
    if (layer) g.beginTransparencyLayer(opacity);
    const Path cap = Path::roundedRect({topLeft.x, topLeft.y, 26, 16}, 4, Corners::continuous);
    g.fill(cap, Color::white(1, fillOpacity));
    g.stroke(cap, Color::white(1, 0.45), schematicKitStroke(1));
    const Font font = Font::system(10, FontWeight::bold);
    const Size measured = font.measure(glyph);
    // The glyph is placed by its measured size around the cap's centre, 13 across and 8 down, so
    // wide and narrow glyphs both sit in the middle.
    g.drawText(glyph, font, Color::white(1, 0.85),
               {topLeft.x + 13 - measured.width / 2, topLeft.y + 8 - measured.height / 2});
    if (layer) g.endTransparencyLayer();
    g.restore();
}

}  // namespace kestramond::schematic
