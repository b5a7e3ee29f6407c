/*
 * Draws the pointer from eight numbers that describe its shape. PointerState turns the current
 * shape into a target vector, and its GlyphMorph blends from the vector last shown to that target
 * by the clock. PointerDotView::body asks for the blended vector at each evaluation, then hands it
 * to PointerGlyph for the filled outline and its last value to PointerSlash for the stroke. The
 * morph moves only with the time passed in, so further evaluations are needed while it runs;
 * frame() is there to cause them.
 */
#include "Kestramond/view/PointerDotView.h"

#include <cmath>
#include <numbers>

#include "Platform/appkit/Workspace.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::Point;
using platform::Rect;
using platform::drawing::Path;

// ---- GlyphVector ----

GlyphVector& GlyphVector::operator+=(const GlyphVector& o) {
    for (std::size_t i = 0; i < v.size(); ++i) v[i] += o.v[i];
    return *this;
}

GlyphVector& GlyphVector::operator-=(const GlyphVector& o) {
    for (std::size_t i = 0; i < v.size(); ++i) v[i] -= o.v[i];
    return *this;
}

void GlyphVector::scale(double by) {
    for (double& x : v) x *= by;
}

double GlyphVector::magnitudeSquared() const {
    double sum = 0;
    for (double x : v) sum += x * x;
    return sum;
}

// ---- Shapes ----

Path PointerGlyph::path(const Rect& r) const {
    const Point c = r.center();
    Path out;
    // disc is a radius. The thresholds here and below drop parts that a morph has shrunk to almost
    // nothing.
    if (g.disc() > 0.2)
        out.addPath(Path::ellipse(Rect(c.x - g.disc(), c.y - g.disc(), 2 * g.disc(), 2 * g.disc())));
    if (g.barLen() > 0.5 && g.barThick() > 0.2) {
        const double len = g.barLen(), thick = g.barThick(), off = g.barOffset();
        // The bar is built along the x axis about the origin, with barOffset sliding it along its
        // own length: length 10 and offset 2 run from -3 to 7.
        const double nearEnd = off - len / 2, farEnd = off + len / 2;
        Path bar = Path::roundedRect(Rect(nearEnd, -thick / 2, len, thick), thick / 2);
        // Each serif is a crossbar centred on an end of the bar and reaching serif to both sides
        // of it.
        if (g.serif() > 0.2) {
            const double serif = g.serif();
            bar.addPath(Path::roundedRect(Rect(nearEnd - thick / 2, -serif, thick, 2 * serif), thick / 2));
            bar.addPath(Path::roundedRect(Rect(farEnd - thick / 2, -serif, thick, 2 * serif), thick / 2));
        }
        if (g.arrow() > 0.2) {
            const double a = g.arrow();
            Path heads;
            // The tip lies a beyond the bar's end and the base 0.4a inside it, so head and bar
            // overlap without a gap. With a = 5 and farEnd = 7 the far head runs from x = 5 to x =
            // 12.
            heads.moveTo({nearEnd - a, 0});
            heads.lineTo({nearEnd + 0.4 * a, -a});
            heads.lineTo({nearEnd + 0.4 * a, a});
            heads.close();
            // Mirrored, so wound the other way round to keep one winding with the bar.
            heads.moveTo({farEnd + a, 0});
            heads.lineTo({farEnd - 0.4 * a, a});
            heads.lineTo({farEnd - 0.4 * a, -a});
            heads.close();
            bar.addPath(heads);
        }
        // Turned first, while the bar still lies about the origin, then moved to the centre. The
        // other order would swing the bar around the rect's coordinate origin.
        const auto place = platform::AffineTransform::rotation(g.barAngle() * std::numbers::pi / 180)
                               .concatenating(platform::AffineTransform::translation(c.x, c.y));
        out.addPath(bar.transformed(place));
    }
    return out;
}

Path PointerSlash::path(const Rect& r) const {
    Path out;
    if (amount <= 0.05) return out;
    const Point c = r.center();
    // Half the side of the square the stroke crosses: amount 1 runs from 6.3 up and left of the
    // centre to 6.3 down and right, whatever the rect's size.
    const double reach = 6.3 * amount;
    out.moveTo({c.x - reach, c.y - reach});
    out.lineTo({c.x + reach, c.y + reach});
    return out;
}

// ---- The morph ----

GlyphVector GlyphMorph::presented(double now) const {
    const double elapsed = now - start;
    // Once settled the target is returned as it is, free of rounding from the sum below.
    if (elapsed >= animation.settleTime()) return to;
    GlyphVector step = to - from;
    // A time before start counts as zero elapsed, so the sample is never asked for a negative
    // time.
    step.scale(animation.sample(std::max(0.0, elapsed)).progress);
    return from + step;
}

bool GlyphMorph::running(double now) const { return now - start < animation.settleTime(); }

void GlyphMorph::retarget(const GlyphVector& target, double now, ui::Animation a) {
    // Must come first: presented() reads the old from, to, start and animation, which the next
    // lines overwrite. Reading it later would make the glyph jump.
    from = presented(now);
    to = target;
    start = now;
    animation = a;
}

PointerState::PointerState() = default;
PointerState::~PointerState() = default;

GlyphVector PointerState::glyph(double now, bool reduceMotion) const {
    const GlyphVector target(PointerLook::params(shape()));
    auto& morph = morph_;
    // The first call starts with both ends on the target, so the first shape appears without a
    // morph. Later calls compare with the morph's target, not with the glyph shown, so repeated
    // evaluations during a morph don't restart it.
    if (!morph) {
        morph = std::make_unique<GlyphMorph>();
        morph->from = morph->to = target;
        morph->start = now;
    } else if (morph->to != target) {
        morph->retarget(target, now,
                        reduceMotion ? ui::Animation::linear(0)
                                     : ui::Animation::easeInOut(PointerLook::morphDuration));
    }
    return morph->presented(now);
}

// False until glyph() has been called once, as that call creates the morph.
bool PointerState::morphing(double now) const { return morph_ && morph_->running(now); }

// The count isn't used for drawing; writing a new value to the published field is what tells
// observers to evaluate again.
void PointerState::frame() { frames_ = frames_() + 1; }

// ---- The views ----

ui::View PointerDotView::body(ui::Context& ctx) const {
    ctx.observe(*state);
    const bool reduce = platform::Workspace::shared().reduceMotion();
    const GlyphVector g = state->glyph(platform::Clock::shared().uptime(), reduce);
    ui::StrokeStyle slash;
    slash.lineWidth = 3;
    slash.lineCap = platform::drawing::LineCap::round;
    slash.lineJoin = platform::drawing::LineJoin::miter;
    slash.miterLimit = 10;
    const bool pressed = state->pressed();
    // Reduce Motion changes the release only; a press eases out either way.
    const ui::Animation press =
        pressed ? ui::Animation::easeOut(PointerLook::pressDuration)
        : reduce ? ui::Animation::linear(0)
                 : ui::Animation::spring(PointerLook::releaseResponse, PointerLook::releaseDamping, 0);
    return ui::ZStack({ui::fill(PointerGlyph{g}, ui::Color::white(1)).tag("PointerGlyph"),
                       ui::stroke(PointerSlash{g.slash()}, ui::Color::black.opacity(0.75), slash)
                           .tag("PointerSlash")})
        .shadow(ui::Color::black.opacity(PointerLook::shadowOpacity), PointerLook::shadowRadius, 0,
                PointerLook::shadowY)
        .scaleEffect(pressed ? PointerLook::pressScale : 1)
        .animation(press, pressed)
        .frame(PointerLook::panel, PointerLook::panel)
        .tag("PointerDotView");
}

// Takes the dot's values straight from the look table, with no state, morph or press scale.
ui::View PointerDotView::staticDot() {
    return ui::fill(PointerGlyph{GlyphVector(PointerLook::params(PointerShape::dot))},
                    ui::Color::white(1))
        .frame(PointerLook::dotDiameter, PointerLook::dotDiameter)
        .shadow(ui::Color::black.opacity(PointerLook::shadowOpacity), PointerLook::shadowRadius, 0,
                PointerLook::shadowY)
        .tag("PointerDotView.staticDot");
}

}  // namespace kestramond
