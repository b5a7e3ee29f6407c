/*
 * Draws one frame of a looping diagram from the phase `p` alone, keeping nothing between frames.
 * The moving quantities are ramps over windows of `p`, multiplied by one minus a later ramp where
 * they have to go away again. `draw` fits the design box, puts down the resting seats and hub, and
 * then lays one of the two stories over them.
 */
#include "Kestramond/settings/GestureSchematic.h"

#include <cmath>
#include <numbers>

namespace kestramond {

using namespace schematic;
using platform::drawing::Color;
using platform::drawing::Path;
using platform::drawing::StrokeStyle;

namespace {

void gestureCharge(GraphicsContext& g, double p) {
    const double travel = ramp(p, 0.06, 0.26), swell = ramp(p, 0.30, 0.50);
    const double pop = ramp(p, 0.50, 0.60), open = ramp(p, 0.52, 0.62);
    const double keep = 1 - ramp(p, 0.84, 0.94);
    // The side swells from 21 to 21 * 1.18 = 24.78 and falls back as `pop` runs. The sine is
    // negative in between, so the fall starts faster: halfway it gives 21 * (1 + 0.09 - 0.05) =
    // 21.84, and at the end 21 again.
    const double side =
        21 * (1 + 0.18 * swell * (1 - pop) + 0.05 * std::sin(-std::numbers::pi * pop));
    const double o = 0.1 + 0.4 * travel * keep;
    // The folder; its label bar stays where the resting pill has it.
    chosenPill(g, kChosenSeat, side, 0, {o, o + 0.75}, 1);
    if (open > 0.01) {
        // Both pills leave the folder's centre and stop about 29 units away from it, at roughly
        // (120.0, 16.6) and (141.1, 53.5).
        const Point children[2] = {{112.9 + 7.0792 * open, 45 - 28.3884 * open},
                                   {112.9 + 28.2063 * open, 45 + 8.5107 * open}};
        for (const Point& c : children)
            squarePill(g, c, 15 * open, 4.5 * open, {0.35, 1.1}, open * keep);
    }
    const Point pointer =
        swell > 0 ? Point{112.9 + 14.1 * swell, 45 - 8 * swell} : kHub + kTravel * travel;
    pointerDot(g, pointer, keep);
}

// The windows follow one another: the ring is full at 0.54, release starts at 0.62, the fire ends
// at 0.73 and the collapse begins at 0.76. Moving one window means checking its neighbours.
void gestureArmFill(GraphicsContext& g, double p) {
    const double travel = ramp(p, 0.06, 0.24), arm = ramp(p, 0.28, 0.54);
    const double release = ramp(p, 0.62, 0.68), fire = ramp(p, 0.68, 0.73);
    const double lit = fire * (1 - ramp(p, 0.84, 0.92));
    const double collapse = ramp(p, 0.76, 0.86) * (1 - ramp(p, 0.88, 0.95));
    const double check = ramp(p, 0.78, 0.84) * (1 - ramp(p, 0.88, 0.94));
    const double o = 0.1 + 0.35 * travel;
    chosenPill(g, {112.9 - 16.45 * collapse, 45 + 9.5 * collapse},
               (21 + 5 * fire + 2 * arm) * (1 - 0.35 * collapse), lit, {o, o + 0.75}, 1 - collapse);
    if (arm > 0.01 && collapse < 0.5) {
        Path charge;
        // The ring starts at the top and runs clockwise in up to 40 short chords. With `arm` at
        // 0.5 it has 20 of them and ends at the bottom, (112.9, 61). The minimum of 2 keeps a
        // visible stub at the very start.
        charge.moveTo({112.9, 29});
        const int steps = std::max(static_cast<int>(std::floor(40 * arm)), 2);
        for (int i = 1; i <= steps; ++i) {
            const double t = 2 * std::numbers::pi * i / 40 - std::numbers::pi / 2;
            charge.lineTo({112.9 + 16 * std::cos(t), 45 + 16 * std::sin(t)});
        }
        const double opacity = (1 - fire) * (1 - collapse);
        StrokeStyle style;
        const bool armed = arm >= 1;
        style.lineWidth = armed ? 1.8 : 1.2;
        g.stroke(charge, (armed ? Color::accent : Color::white(1, 0.55)).opacity(opacity), style);
    }
    keyCap(g, {18, 112 - 3 * release}, 0.3 * (1 - release), "⌃", 1 - collapse);
    const Point pointer =
        arm > 0 ? Point{112.9 + 20.1 * arm, 45 - 12 * arm} : kHub + kTravel * travel;
    pointerDot(g, pointer, 1 - fire);
    checkBadge(g, kHub, check);
}

}  // namespace

void GestureSchematic::draw(GraphicsContext& g, Size size, double p) const {
    g.save();
    fitDesignBox(g, size);
    for (const Point& seat : kSeats) roundPill(g, seat, kSeatRadius, 1);
    roundPill(g, kHub, kHubRadius, 1);
    if (variant == "charge")
        gestureCharge(g, p);
    else
        gestureArmFill(g, p);
    g.restore();
}

}  // namespace kestramond
