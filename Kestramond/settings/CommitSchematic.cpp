/*
 * Draws one frame of the commit animation from the phase and the variant, keeping nothing between
 * frames. The variant decides where the pointer is, how far it has arrived on the chosen pill and
 * the phase f at which the pill commits. Everything after that is timed from f: the pill lights,
 * the ring collapses towards the hub, a check appears and the ring returns. Pills and the
 * variant's own marks are painted first, so that hub, pointer and check lie over them.
 */
#include "Kestramond/settings/CommitSchematic.h"

#include <cmath>
#include <numbers>

namespace kestramond {

using namespace schematic;
using platform::drawing::Color;
using platform::drawing::Path;
using platform::drawing::StrokeStyle;

void CommitSchematic::draw(GraphicsContext& g, Size size, double p) const {
    const bool crossing = variant == "crossing", release = variant == "release",
               velocity = variant == "velocity";
    // The pointer, its arrival on the chosen pill and the commit time.
    Point pointer = kHub;
    // An f of 2 lies beyond a phase running from 0 to 1, so a variant matched by no branch never
    // commits.
    double arrival = 0, f = 2;
    if (crossing) {
        const double q = ramp(p, 0.30, 0.42);
        const double a = ramp(p, 0.08, 0.26);
        // The second leg runs from (112.9, 45), 38 units from (80, 64), to (133.7, 33), 62 units
        // away, and so passes the dashed arc of radius 54 drawn below.
        pointer = q > 0 ? Point{112.9 + 20.8 * q, 45 - 12 * q} : kHub + kTravel * a;
        arrival = (1 - q) * a;
        f = 0.40;
    } else if (release) {
        const double a = ramp(p, 0.08, 0.26);
        pointer = kHub + kTravel * a;
        arrival = a;
        f = 0.50;
    } else if (velocity) {
        const double flick = ramp(p, 0.44, 0.52);
        // The slow try goes out and is back at 0 by phase 0.36, so the flick can take over at 0.44
        // without a jump.
        const double a = flick > 0 ? flick : ramp(p, 0.05, 0.20) * (1 - ramp(p, 0.26, 0.36));
        pointer = kHub + kTravel * a;
        arrival = a;
        f = 0.52;
    }
    // With f = 0.50 the pill is lit by 0.55, the collapse runs from 0.58 to 0.70, and the ring is
    // back at 0.98. The latest f, 0.52, ends its return exactly at 1.00; a later one would be cut
    // off by the loop.
    const double u = ramp(p, f, f + 0.05);
    const double lit = u * (1 - ramp(p, f + 0.30, f + 0.40));
    const double collapse = ramp(p, f + 0.08, f + 0.20) * (1 - ramp(p, f + 0.40, f + 0.48));
    const double check = ramp(p, f + 0.16, f + 0.24) * (1 - ramp(p, f + 0.34, f + 0.42));
    const double sizeFactor = 1 - 0.35 * collapse;
    const double ring = 1 - collapse;

    g.save();
    fitDesignBox(g, size);
    for (const Point& seat : kSeats)
        roundPill(g, seat + (kHub - seat) * (collapse / 2), kSeatRadius * sizeFactor, ring);
    // At full collapse the centre is (96.45, 54.5), half way to (80, 64), matching the half-way
    // move of the other seats. The growth from 21 to 27 while lit is cancelled as the collapse
    // proceeds.
    chosenPill(g, {112.9 - 16.45 * collapse, 45 + 9.5 * collapse},
               sizeFactor * (21 + 6 * lit * (1 - collapse)), lit,
               {0.1 + 0.4 * arrival, 0.75 + 0.5 * arrival}, ring);
    if (crossing && ring > 0) {
        Path line;
        // 84 degrees in steps of 3 give 29 points, the last one exactly at 14.
        for (int degrees = -70; degrees <= 14; degrees += 3) {
            const double t = degrees * std::numbers::pi / 180;
            const Point at{80 + 54 * std::cos(t), 64 + 54 * std::sin(t)};
            if (degrees == -70)
                line.moveTo(at);
            else
                line.lineTo(at);
        }
        StrokeStyle dashed;
        dashed.lineWidth = 1.4;
        dashed.dash = {4, 4};
        g.stroke(line, Color::white(1, 0.45 * ring), dashed);
    }
    if (release) {
        // The key rises by 3 units and is fully up at 0.50, the moment this variant commits.
        const double k = ramp(p, 0.42, 0.50);
        keyCap(g, {18, 112 - 3 * k}, 0.3 * (1 - k), "⌃", ring);
    }
    if (velocity) {
        StrokeStyle mark;
        mark.lineWidth = 1.2;
        const double slow = ramp(p, 0.05, 0.10) * (1 - ramp(p, 0.34, 0.40));
        if (slow > 0.01) {
            Path curve;
            curve.moveTo({20, 118});
            curve.cubicTo({29, 113}, {39, 123}, {48, 118});
            g.stroke(curve, Color::white(1, 0.5 * 0.55 * slow), mark);
        }
        const double fast = ramp(p, 0.42, 0.46) * (1 - ramp(p, 0.58, 0.66));
        if (fast > 0.01) {
            Path lines;
            lines.moveTo({20, 114});
            lines.lineTo({44, 114});
            lines.moveTo({24, 118});
            lines.lineTo({48, 118});
            lines.moveTo({28, 122});
            lines.lineTo({52, 122});
            g.stroke(lines, Color::white(1, 0.5 * 0.75 * fast), mark);
            // The ghosts trail the flick by 0.12, 0.24 and 0.36 of the travel. At a flick of 0.2
            // the last two would fall behind the hub, so they are held at 0.
            const double flick = ramp(p, 0.44, 0.52);
            // The ghosts belong to the fast mark and fade with it.
            for (int i = 1; i <= 3; ++i)
                pointerDot(g, kHub + kTravel * std::max(flick - 0.12 * i, 0.0),
                           0.75 * fast * 0.3 / i);
        }
    }
    roundPill(g, kHub, kHubRadius * sizeFactor, ring);
    if (u < 1) pointerDot(g, pointer, 1 - u);
    checkBadge(g, kHub, check);
    g.restore();
}

}  // namespace kestramond
