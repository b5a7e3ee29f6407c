/*
 * Draws one frame of the compass giving way to the ring, computed from the phase alone. The
 * pointer moves out, the two sets of pills swap, and the pointer then returns to the hub unless
 * the variant is a drill. Near the end the ring and pointer fade before the compass comes back,
 * which brings the picture round to its first frame.
 */
#include "Kestramond/settings/CompassSchematic.h"

#include <cmath>
#include <numbers>

namespace kestramond {

using namespace schematic;
using platform::drawing::Color;
using platform::drawing::LineCap;
using platform::drawing::LineJoin;
using platform::drawing::Path;
using platform::drawing::StrokeStyle;

void CompassSchematic::draw(GraphicsContext& g, Size size, double p) const {
    const bool nudge = variant == "nudge", drill = variant == "drill";
    const double leave = ramp(p, 0.80, 0.88), back = ramp(p, 0.88, 0.96);
    double out, swap, home;
    Point target{118, 64};
    if (nudge) {
        out = ramp(p, 0.10, 0.20);
        swap = ramp(p, 0.22, 0.34);
        home = ramp(p, 0.36, 0.46);
        target = {96, 62};
    } else {
        out = ramp(p, 0.08, 0.24);
        swap = ramp(p, 0.28, 0.40);
        // A drill leaves the pointer where it landed, and the hub gets a chevron instead.
        home = drill ? 0 : ramp(p, 0.42, 0.54);
    }

    g.save();
    fitDesignBox(g, size);
    // Once swap is 1 this is simply back: 0 while the ring shows, and 1 again from phase 0.96.
    const double compass = 1 - swap + back * swap;
    if (compass > 0.01) {
        // North, east, south, west; the east pill brightens while the pointer nears it.
        const Point centres[4] = {{80, 26}, {118, 64}, {80, 102}, {42, 64}};
        const double east = 0.1 + 0.35 * out;
        for (int i = 0; i < 4; ++i) {
            const PillOutline outline =
                i == 1 ? PillOutline{east, 0.75 + 0.5 * east} : PillOutline{0.1, 0.8};
            squarePill(g, centres[i], 19, 5.7, outline, compass);
        }
    }
    // The ring is gone at 0.88, just where back starts, so the two do not overlap at the end as
    // they do during the swap.
    const double ring = (1 - leave) * swap;
    if (ring > 0.01) {
        for (int i = 0; i < 6; ++i) {
            const double t = (-30 + 60 * i) * std::numbers::pi / 180;
            roundPill(g, {80 + 36 * std::cos(t), 64 + 36 * std::sin(t)}, 9.5, ring);
        }
    }
    roundPill(g, kHub, kHubRadius, 1);
    if (drill && ring > 0.01) {
        Path chevron;
        chevron.moveTo({83, 58.5});
        chevron.lineTo({77.5, 64});
        chevron.lineTo({83, 69.5});
        StrokeStyle style;
        style.lineWidth = 1.8;
        style.lineCap = LineCap::round;
        style.lineJoin = LineJoin::round;
        g.stroke(chevron, Color::white(1, 0.8 * ring), style);
    }
    // The circle has radius 12 about (80, 64); the nudge's target (96, 62) is about 16 units out,
    // just past it.
    if (nudge) {
        StrokeStyle dashed;
        dashed.lineWidth = 1;
        dashed.dash = {2.5, 3};
        g.stroke(Path::ellipse({68, 52, 24, 24}), Color::white(1, 0.35 * 0.9 * compass), dashed);
    }
    Point pointer = kHub + (target - kHub) * out;
    // The way home starts after out has reached 1, so replacing the pointer here causes no jump.
    // The ghosts trail by 0.14, 0.28 and 0.42 of the way, at opacities 0.3, 0.15 and 0.1 until the
    // ring leaves.
    if (home > 0) {
        for (int i = 1; i <= 3; ++i) {
            const double ghost = (1 - leave) * 0.3 / i;
            if (ghost > 0.01)
                dotAt(g, target + (kHub - target) * std::max(home - 0.14 * i, 0.0), ghost);
        }
        pointer = target + (kHub - target) * home;
    }
    dotAt(g, pointer, 1 - leave);
    g.restore();
}

}  // namespace kestramond
