/*
 * Draws one frame of the trackpad loop. `draw` turns the phase into three strengths, for the
 * fingers, the press and the ring icon, by multiplying a rising ramp with a later falling one.
 * `drawScene` turns those strengths into the picture without knowing the variant.
 */
#include "Kestramond/settings/PadSchematic.h"

#include <cmath>
#include <numbers>

namespace kestramond {

using namespace schematic;
using platform::drawing::Color;
using platform::drawing::Corners;
using platform::drawing::Path;
using platform::drawing::StrokeStyle;

void PadSchematic::drawScene(GraphicsContext& g, double f, double b, double c) {
    // The inset grows evenly, so the pad shrinks about its centre (80, 68): a full press takes it
    // from 100 by 72 to 97 by 69.
    const Path pad = Path::roundedRect({30 + 1.5 * b, 32 + 1.5 * b, 100 - 3 * b, 72 - 3 * b}, 10,
                                       Corners::continuous);
    g.fill(pad, Color::black);
    StrokeStyle outline;
    outline.lineWidth = 1 + 1.2 * b;
    g.stroke(pad, Color::white(1, 0.15 + 0.35 * b), outline);
    if (f > 0.01) {
        const Point fingers[4] = {{56, 76}, {71, 66}, {88, 64}, {105, 72}};
        for (const Point& at : fingers)
            g.fill(Path::ellipse({at.x - 4.5, at.y - 4.5, 9, 9}), Color::white(1, 0.85 * f));
    }
    if (c > 0.01) {
        g.save();
        g.beginTransparencyLayer(std::min(c, 1.0));
        const double hub = 5.5 * c;
        g.fill(Path::ellipse({80 - hub, 66 - hub, 2 * hub, 2 * hub}), Color::white(1, 0.9));
        StrokeStyle ring;
        ring.lineWidth = 1.2;
        const double r = 4 * c;
        for (int i = 0; i < 6; ++i) {
            const double t = (-30 + 60 * i) * std::numbers::pi / 180;
            // Six circles at 60 degree steps, on an orbit 1.3 times wider than it is high. Fully
            // grown, the first is centred at about (96.9, 58.5) and the third at (80, 81).
            const Point at{80 + 1.3 * 15 * c * std::cos(t), 66 + 15 * c * std::sin(t)};
            g.stroke(Path::ellipse({at.x - r, at.y - r, 2 * r, 2 * r}), Color::white(1, 0.7), ring);
        }
        g.endTransparencyLayer();
        g.restore();
    }
}

void PadSchematic::draw(GraphicsContext& g, Size size, double p) const {
    double fingers, press, menu;
    if (variant == "press") {
        fingers = ramp(p, 0.08, 0.14) * (1 - ramp(p, 0.70, 0.78));
        press = ramp(p, 0.18, 0.26) * (1 - ramp(p, 0.66, 0.74));
        menu = ramp(p, 0.28, 0.40) * (1 - ramp(p, 0.84, 0.94));
    } else if (variant == "tap") {
        fingers = ramp(p, 0.08, 0.12) * (1 - ramp(p, 0.18, 0.24));
        press = 0;
        // The ring starts at 0.26, after the fingers have lifted at 0.24; in the press story they
        // are still down when it opens.
        menu = ramp(p, 0.26, 0.38) * (1 - ramp(p, 0.84, 0.94));
    } else {
        // Two pulses that never overlap, the first over by 0.17 and the second starting at 0.52,
        // so the larger one is whichever is running. The ring's two pulses below work the same
        // way.
        fingers = std::max(ramp(p, 0.05, 0.09) * (1 - ramp(p, 0.13, 0.17)),
                           ramp(p, 0.52, 0.57) * (1 - ramp(p, 0.80, 0.86)));
        press = ramp(p, 0.60, 0.66) * (1 - ramp(p, 0.78, 0.84));
        menu = std::max(ramp(p, 0.18, 0.26) * (1 - ramp(p, 0.38, 0.46)),
                        ramp(p, 0.68, 0.76) * (1 - ramp(p, 0.88, 0.96)));
    }
    g.save();
    fitDesignBox(g, size);
    drawScene(g, fingers, press, menu);
    g.restore();
}

}  // namespace kestramond
