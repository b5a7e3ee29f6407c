#pragma once

// Goo pictures the renderer's parity check draws: an open ring (hub, eight bodies and their
// strands) at several blurs and scales, and one picture of every field kind with cuts, a cap,
// the hub drawn again, a fade and a defocus.

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Platform/drawing/GooRenderer.h"

namespace platform::drawing {

struct GooParityScene {
    std::string name;
    GooRenderer::Frame frame;
};

// `lean` moves every body by up to that many points, each by its own share and direction, as
// the plate leaning toward a hovered pill does.
inline GooRenderer::Frame gooParityRing(double blur, double scale, double wobble = 0,
                                        double lean = 0) {
    GooFieldPicture p;
    const Point c{210, 210};
    p.picture.hubDisc = Path::ellipse(Rect(c.x - 32, c.y - 32, 64, 64));
    p.picture.shared.push_back(*p.picture.hubDisc);
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4 - M_PI / 2 + 0.05;
        const double orbit = 150 + (i == 0 ? wobble : 0) - (i % 3) * 12;
        const double share = lean * (0.4 + 0.6 * std::abs(std::cos(a + 0.3)));
        const Point pc{c.x + orbit * std::cos(a) + share * std::cos(1.7 * i),
                       c.y + orbit * std::sin(a) + share * std::sin(1.7 * i)};
        const double side = 60 - (i % 2) * 14;
        p.picture.shared.push_back(
            Path::roundedRect(Rect(pc.x - side / 2, pc.y - side / 2, side, side), 14));
        const Point n{-std::sin(a), std::cos(a)};
        const double w0 = 18 - i, w1 = 4 + i;
        Path strand;
        strand.moveTo({c.x + n.x * w0, c.y + n.y * w0});
        strand.lineTo({pc.x + n.x * w1, pc.y + n.y * w1});
        strand.lineTo({pc.x - n.x * w1, pc.y - n.y * w1});
        strand.lineTo({c.x - n.x * w0, c.y - n.y * w0});
        strand.close();
        p.picture.shared.push_back(strand);
    }
    p.blur = blur;
    GooRenderer::Frame f;
    f.picture = std::move(p);
    f.extent = Rect(0, 0, 420, 420);
    f.scale = scale;
    f.ink = {0.1, 0.1, 0.12, 1};
    f.neverBlocks = false;
    return f;
}

inline GooRenderer::Frame gooParityKinds(double blur, double fade, double defocus) {
    GooRenderer::Frame f = gooParityRing(blur, 2);
    GooPicture& p = f.picture.picture;
    p.shared.resize(5);
    GooIso iso;
    iso.body = Path::roundedRect(Rect(300, 300, 56, 56), 16);
    Path strand;
    strand.moveTo({230, 220});
    strand.lineTo({310, 320});
    strand.lineTo({320, 310});
    strand.lineTo({220, 230});
    strand.close();
    iso.strand = strand;
    p.iso = iso;
    p.fading = {Path::roundedRect(Rect(40, 300, 50, 50), 14),
                Path::roundedRect(Rect(96, 318, 30, 30), 9)};
    p.solos = {Path::ellipse(Rect(330, 60, 40, 40)), Path::ellipse(Rect(350, 90, 30, 30))};
    p.cuts = {{{228, 176}, 7}, {{120, 110}, 5.5}};
    f.picture.cap = GooCap{Path::roundedRect(Rect(318, 318, 20, 20), 6), Color::red};
    f.capColour = Rgba{0.9, 0.3, 0.2, 1};
    f.picture.fade = fade;
    if (fade < 1) f.picture.hubAgain = p.hubDisc;
    f.picture.defocus = defocus;
    return f;
}

inline std::vector<GooParityScene> gooParityScenes() {
    std::vector<GooParityScene> scenes;
    for (double blur : {2.0, 3.0, 4.5, 7.0, 10.0, 14.0}) {
        char name[32];
        std::snprintf(name, sizeof name, "ring-blur-%g", blur);
        scenes.push_back({name, gooParityRing(blur, 2)});
    }
    scenes.push_back({"ring-blur-7-scale-1", gooParityRing(7, 1)});
    scenes.push_back({"ring-blur-7-wobble", gooParityRing(7, 2, 0.5)});
    scenes.push_back({"kinds", gooParityKinds(7, 1, 0)});
    scenes.push_back({"kinds-faded", gooParityKinds(7, 0.6, 0)});
    scenes.push_back({"kinds-unblurred", gooParityKinds(0, 1, 0)});
    scenes.push_back({"kinds-defocused", gooParityKinds(7, 1, 2)});
    return scenes;
}

}  // namespace platform::drawing
