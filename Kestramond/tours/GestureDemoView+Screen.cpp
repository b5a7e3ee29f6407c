// The screen pane: a miniature desktop, the ring opening on it, the aimed pill lighting, being
// carried, firing or waiting, petals, a folder strip, a click ripple and the pointer. Every
// picture is a function of the film's ring sizes, its open spot and one frame.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "Kestramond/tours/GestureDemoView.h"
#include "KestramondCore/layout/LayerFlight.h"
#include "KestramondCore/layout/PillReaction.h"
#include "Platform/drawing/Damage.h"
#include "Platform/drawing/TextShaper.h"

namespace kestramond {

using platform::Point;
using platform::Rect;
using platform::Size;
using platform::drawing::Color;
using platform::drawing::Corners;
using platform::drawing::GraphicsContext;
using platform::drawing::Path;
using platform::drawing::StrokeStyle;

namespace {

// A negative radius counts as 0, giving square corners.
Path screenPaneRounded(const Rect& r, double radius) {
    return Path::roundedRect(r, std::max(0.0, radius), Corners::continuous);
}

StrokeStyle screenPaneLine(double width, platform::drawing::LineCap cap = platform::drawing::LineCap::butt) {
    StrokeStyle s;
    s.lineWidth = width;
    s.lineCap = cap;
    return s;
}

// Angle 0 lies along positive x and a quarter turn adds the whole radius to y, so a radius of 10
// at pi/2 gives {c.x, c.y + 10}.
Point screenPaneAround(Point c, double radius, double angle) {
    return {c.x + radius * std::cos(angle), c.y + radius * std::sin(angle)};
}

// The pills turn edge-on as the alternates flip in: `flip` of the height wide.
struct ScreenPanePill {
    double flip = 1;
    double corner = 0;  // at scale 1

    // A pill of `height` centred at `c`; `cornerScale` scales the corner radius.
    Path path(Point c, double height, double cornerScale) const {
        // The corner is limited to half the narrowed width, since a pill turned edge-on has little
        // room: height 20 at flip 0.06 is 1.2 wide and takes a corner of at most 0.6.
        const double w = flip * height;
        return screenPaneRounded(Rect(c.x - w / 2, c.y - height / 2, w, height),
                                 std::min(corner * cornerScale, w / 2));
    }
};

// Uses nothing but W, H and constants, which is what allows the caller to keep the picture between
// frames. Any further input would have to join the caller's fingerprint, or a stale desktop would
// stay up.
void screenPaneDesktop(GraphicsContext& g, double W, double H) {
    g.save();
    g.clip(Path::rect(Rect(0, 0, W, H)));
    g.drawLinearGradient({{Color::rgb(0.2, 0.27, 0.62), Color::rgb(0.13, 0.17, 0.42)}, {}},
                         {0, 0}, {0, H});
    g.restore();
    g.fill(Path::rect(Rect(0, 0, W, 7)), Color::white(1, 0.16));
    const Rect window(18, 17, W - 36, H - 46);
    g.fill(screenPaneRounded(window, 5), Color::black.opacity(0.32));
    g.fill(Path::rect(Rect(window.minX(), window.minY(), window.width(), 8)), Color::white(1, 0.1));
    const double widths[4] = {0.62, 0.62, 0.62, 0.4};
    for (int i = 0; i < 4; ++i)
        g.fill(screenPaneRounded(Rect(window.minX() + 10, window.minY() + 18 + 9 * i,
                                      widths[i] * window.width(), 3),
                                 2),
               Color::white(1, 0.2));
    const Rect dock((W - 86) / 2, H - 18, 86, 13);
    g.fill(screenPaneRounded(dock, 4), Color::white(1, 0.18));
    const Color icons[8] = {Color::blue,  Color::orange, Color::pink, Color::green,
                            Color::yellow, Color::white(1), Color::cyan, Color::purple};
    // Eight icons at a pitch of 10, starting 4 in and 7.5 wide, end at 81.5 inside the dock's 86.
    for (int k = 0; k < 8; ++k)
        g.fill(screenPaneRounded(Rect(dock.minX() + 4 + 10 * k, dock.minY() + 3, 7.5, 7.5), 2),
               icons[k].opacity(0.85));
}

}  // namespace

// Works in units where the pane is referencePaneW wide and paints back to front: desktop, ring
// with its pills, strip, click ripple, pointer. At twice the reference width the scale is 2 and H
// is half the pane's height, so fixed sizes such as line widths grow with the pane.
void GestureDemoView::drawScreen(GraphicsContext& g, Size pane, const GestureDemo& demo,
                                 const GestureDemo::Frame& f) {
    // Returns before the save, so save and restore stay paired, and before a zero scale could
    // divide the height.
    if (pane.width <= 0) return;
    const double scale = pane.width / referencePaneW;
    g.save();
    g.scaleBy(scale, scale);
    const double W = referencePaneW;
    const double H = pane.height / scale;
    // The desktop stands still under the ring: drawn once, put down again at each frame.
    g.drawKeptGroup(platform::drawing::Fingerprint(0x4445534Bu).add(W).add(H).value(),
                    Rect(0, 0, W, H), 1,
                    [W, H](GraphicsContext& desktop) { screenPaneDesktop(desktop, W, H); });

    const GestureDemo::Ring& ring = demo.ring;
    // Scales the user's ring so that its orbit always spans the same share of the pane. R comes
    // out as W times ringReach for any configuration; doubling the orbit radius alone leaves R as
    // it is and halves the drawn pills.
    const double s = W * GestureDemo::ringReach / ring.orbitRadius;
    const Point c{W * demo.opensAt.x, H * demo.opensAt.y};
    const double R = ring.orbitRadius * s;
    // The orbit grows from 55% of R to all of it as the ring opens; at f.ring 0.5 it is 77.5%.
    const double openR = R * (0.55 + 0.45 * f.ring);
    const double P = ring.pillSize * s;
    const double K = ring.cornerRadius * s;
    // The cosine takes the width from full at alt 0 through edge-on at 0.5 and back to full at 1.
    // The floor of 0.06 keeps a sliver visible, and the colour below changes at that narrowest
    // moment, so the swap hardly shows.
    const ScreenPanePill pill{std::max(0.06, std::abs(std::cos(std::numbers::pi * f.alt))), K};
    const bool flipped = f.alt > 0.5;
    Color C = flipped ? Color::rgb(1.0, 0.8, 0.5) : Color::white(1);
    const double B = flipped ? 0.78 : 0.5;
    const Point p{W * f.pointer.x, H * f.pointer.y};
    const Color accent = Color::accent;

    // A waiting pill must still be drawn after the ring has faded out, so either value opens this
    // block; the parts drawn at the ring's opacity then simply vanish.
    if (f.ring > 0.001 || f.waiting > 0.001) {
        g.fill(Path::rect(Rect(0, 0, W, H)), Color::black.opacity(f.ring * 0.28));
        // Everything of the ring is drawn at the ring's opacity, unless it says otherwise.
        const double o = f.ring;
        const double hub = ring.hubSize * s;
        const Path hubPath = Path::ellipse(Rect(c.x - hub / 2, c.y - hub / 2, hub, hub));
        g.fill(hubPath, Color::white(1, 0.16 * o));
        g.stroke(hubPath, Color::white(1, 0.55 * o), screenPaneLine(1));

        // During a layer flight two rings are on show: the deep look is painted first, with all
        // eight pills in the other tint, and the shallow look then applies to this ring's own
        // pills above it.
        LayerFlight::Look look = LayerFlight::Look::rest;
        if (f.layer > 0.001) {
            look = LayerFlight::shallow(f.layer);
            const LayerFlight::Look deep = LayerFlight::deep(f.layer);
            for (int k = 0; k < 8; ++k)
                g.fill(pill.path(screenPaneAround(c, openR * deep.scale, k * std::numbers::pi / 4),
                                 P * deep.scale, deep.scale),
                       otherRingTint.opacity(B * deep.fade * o));
        }
        double sigma = look.scale;
        if (f.drill > 0.001) {
            // Drilling shrinks the ring to nothing and grows it back: 0.25 gives half size, 0.5
            // gives zero, 0.75 gives half again. The tint changes at zero size, so no pill is seen
            // switching colour.
            if (f.drill < 0.5) {
                sigma *= 1 - 2 * f.drill;
            } else {
                sigma *= 2 * f.drill - 1;
                C = otherRingTint;
            }
        }
        const int aimed = f.aimed;
        for (int i = 0; i < 8; ++i) {
            // The aimed pill is left for later, because it has its own position, size and colours
            // and must lie over its neighbours.
            if (i == aimed) continue;
            const double theta = f.seat(i) * std::numbers::pi / 4;
            g.fill(pill.path(screenPaneAround(c, openR * sigma, theta), P * sigma, sigma),
                   C.opacity(B * look.fade * o));
        }

        // Where the aimed pill is: pulled out by the fire, carried toward the pointer.
        const double thetaA = f.seat(std::max(aimed, 0)) * std::numbers::pi / 4;
        // A waiting pill stays on the full orbit; with openR it would be drawn inward as the ring
        // closes.
        const double base = f.waiting > 0.001 ? R : openR;
        // The push is measured in ring units before scaling: with a pill size of 52, a full
        // pull-out moves it 40 units outward along its own angle.
        const double push = s * (ring.pillSize / 2 + 14) * PillReaction::pullOut(f.fire);
        Point a = screenPaneAround(c, base + push, thetaA);
        // Carry blends from the pill's place to the pointer: 0.5 puts it halfway, 1 exactly on the
        // pointer tip. The armed line, petals and badge below use this same point and so follow
        // it.
        a = {a.x + f.carry * (p.x - a.x), a.y + f.carry * (p.y - a.y)};
        // Before the fire, carrying and lighting add up to 1.16 times the size. Once the fire
        // starts, the reaction's own scale replaces both.
        const double sigmaA =
            f.fire <= 0 ? 1 + 0.1 * f.carry + 0.06 * f.lit : PillReaction::scale(f.fire);

        if (f.fire > 0 && PillReaction::ringVisible(f.fire)) {
            const double h = P * PillReaction::ringScale(f.fire);
            const double w = pill.flip * h;
            g.stroke(screenPaneRounded(Rect(a.x - w / 2, a.y - h / 2, w, h),
                                       std::min(w / 2, K * PillReaction::ringScale(f.fire))),
                     accent.opacity(PillReaction::ringAlpha(f.fire) * o),
                     screenPaneLine(std::max(0.8, 0.5 * PillReaction::ringWidth(f.fire))));
        }
        if (f.armed > 0.001) {
            Path line;
            line.moveTo(a);
            line.lineTo(p);
            g.stroke(line, accent.opacity(f.armed * 0.9 * o), screenPaneLine(1.2));
        }

        // While the ring flies or drills, the aimed pill moves like the other seven, without
        // carry, light or push. This case comes before waiting, so a frame with both draws the
        // plain pill.
        if (f.layer > 0.001 || f.drill > 0.001) {
            g.fill(pill.path(screenPaneAround(c, openR * sigma, thetaA), P * sigma, sigma),
                   C.opacity(B * look.fade * o));
        } else if (f.waiting <= 0.001) {
            const Path shape = pill.path(a, P * sigmaA, sigmaA);
            // The two fills cross-fade: at lit 0.25 the plain colour keeps 75% of its strength and
            // the accent has 25%. Carry raises the plain strength from B toward 0.92, so B 0.5 at
            // half carry gives 0.71.
            g.fill(shape, C.opacity((B + (0.92 - B) * f.carry) * (1 - f.lit) * o));
            g.fill(shape, accent.opacity(f.lit * o));
        } else {
            // The waiting pill keeps its own fade, whatever the ring's opacity.
            const double own = PillReaction::exitFade(f.fire);
            const Path shape = pill.path(a, P * sigmaA, sigmaA);
            g.fill(shape, accent.opacity(own));
            if (f.border > 0.001) {
                const double h = 1.16 * P * sigmaA;
                const double w = pill.flip * h;
                g.stroke(screenPaneRounded(Rect(a.x - w / 2, a.y - h / 2, w, h),
                                           std::min(1.16 * K * sigmaA, w / 2)),
                         Color::white(1, f.border * 0.9 * own), screenPaneLine(1.4));
            }
            if (f.cancel > 0.001) {
                // The red goes over the accent fill, so a partial cancel shows a blend of the two,
                // and the cross fades in with it.
                g.fill(shape, Color::rgb(0.92, 0.26, 0.24).opacity(f.cancel * own));
                const double d = 0.16 * P * sigmaA;
                Path cross;
                cross.moveTo({a.x - d, a.y - d});
                cross.lineTo({a.x + d, a.y + d});
                cross.moveTo({a.x + d, a.y - d});
                cross.lineTo({a.x - d, a.y + d});
                g.stroke(cross, Color::white(1, f.cancel * own),
                         screenPaneLine(1.6, platform::drawing::LineCap::round));
            }
        }

        if (f.bloom > 0.001) {
            // At full bloom the petals sit 1.5 pill heights from the aimed pill, 0.78 of its size
            // and 0.7 radians apart. At half bloom that is 1.025, 0.39 and 0.35, so they grow out
            // of the pill and spread together.
            const double reach = P * (0.95 * f.bloom + 0.55);
            const double height = P * 0.78 * f.bloom;
            const double delta = 0.7 * f.bloom;
            for (int side = -1; side <= 1; ++side) {
                const Path petal = pill.path(screenPaneAround(a, reach, thetaA + side * delta),
                                             height, 0.78 * f.bloom);
                // Only the middle petal fires, and it turns to the accent as soon as the fire
                // starts, without a blend.
                const bool fired = side == 0 && f.fire > 0;
                g.fill(petal, C.opacity(fired ? 0 : B * f.bloom * o));
                if (fired) g.fill(petal, accent.opacity(f.bloom * o));
            }
        }

        if (f.badge > 0.001) {
            const double r = 11 * s * f.badge;
            const Point at{a.x - 0.42 * P * sigmaA, a.y - 0.42 * P * sigmaA};
            g.fill(Path::ellipse(Rect(at.x - r, at.y - r, 2 * r, 2 * r)), Color::white(0.8, o));
            Path minus;
            minus.moveTo({at.x - r / 2, at.y});
            minus.lineTo({at.x + r / 2, at.y});
            g.stroke(minus, Color::white(0.12, o),
                     screenPaneLine(std::max(0.9, 3.2 * s), platform::drawing::LineCap::round));
        }

        if (!f.label.empty()) {
            const auto font = platform::drawing::Font::system(9.5, platform::drawing::FontWeight::semibold);
            Size text = platform::drawing::TextShaper::installed().measure(f.label, font);
            text.width = std::min(text.width, W);  // measured within W × 20
            text.height = std::min(text.height, 20.0);
            // The label goes below the ring, but its centre stays at least 7 above the pane's
            // lower edge when the ring opens low.
            const double y = std::min(H - 7, c.y + R + P / 2 + 9);
            g.fill(screenPaneRounded(Rect(c.x - text.width / 2 - 5, y - text.height / 2 - 2,
                                          text.width + 10, text.height + 4),
                                     6),
                   Color::black.opacity(0.55 * o));
            g.drawText(f.label, font, Color::white(1, o),
                       {c.x - text.width / 2, y - text.height / 2});
        }
    }

    // Kept outside the ring's block, so the strip shows at its own opacity even when the ring is
    // gone. Its centre is on the full orbit at angle 0.
    if (f.strip > 0.001) {
        const double o = f.strip;
        const double x0 = W * demo.opensAt.x + R;
        const double y0 = H * demo.opensAt.y;
        const double grow = 0.6 * f.strip + 0.4;
        const double e = grow * s * ring.pillSize * 0.72;
        const double q = 0.18 * e;
        const double k = std::min(grow * s * ring.cornerRadius * 0.72, e / 2);
        // Four tiles and five gaps, each gap 0.18 of a tile, make the bar: tiles of 20 give gaps
        // of 3.6, a width of 98 and a height of 27.2. The bar's corner adds the gap to the tile's
        // corner, so the two curves run parallel.
        const Rect bar(x0 - (4 * e + 5 * q) / 2, y0 - (e + 2 * q) / 2, 4 * e + 5 * q, e + 2 * q);
        g.fill(screenPaneRounded(bar, q + k), Color::black.opacity(0.55 * o));
        for (int j = 0; j < 4; ++j)
            g.fill(screenPaneRounded(Rect(bar.minX() + q + j * (e + q), bar.minY() + q, e, e), k),
                   Color::white(1, 0.5 * o));
        // The grip ends 0.1 of a tile short of the bar, as it starts 0.42 before it and is 0.32
        // high.
        const Rect grip(x0 - 0.45 * e, bar.minY() - 0.42 * e, 0.9 * e, 0.32 * e);
        g.fill(screenPaneRounded(grip, grip.height() / 2), Color::white(1, 0.62 * o));
    }

    if (f.click > 0) {
        // The ripple grows from a radius of 4 to 18 while it fades to nothing: a click value of
        // 0.5 gives 11 at 45% white.
        const double r = 4 + 14 * f.click;
        g.stroke(Path::ellipse(Rect(p.x - r, p.y - r, 2 * r, 2 * r)),
                 Color::white(1, (1 - f.click) * 0.9), screenPaneLine(1.5));
    }

    // The pointer, tip at p.
    static constexpr Point arrow[] = {{0, 0},     {0, 13},     {3.4, 9.8}, {6, 15},
                                      {8.2, 13.9}, {5.7, 8.9}, {9.6, 8.9}};
    // Drawn last so that nothing covers it. Its offsets are in pane units and leave out the ring's
    // scale, so the pointer keeps its size whatever ring the user has set.
    Path pointer;
    pointer.moveTo({p.x + arrow[0].x, p.y + arrow[0].y});
    for (std::size_t i = 1; i < std::size(arrow); ++i)
        pointer.lineTo({p.x + arrow[i].x, p.y + arrow[i].y});
    pointer.close();
    g.fill(pointer, Color::black);
    g.stroke(pointer, Color::white(1), screenPaneLine(1));
    g.restore();
}

}  // namespace kestramond
