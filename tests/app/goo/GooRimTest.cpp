#include <gtest/gtest.h>

#include <cmath>

#include "KestramondCore/layout/GooField.h"
#include "Platform/drawing/GooLayer.h"
#include "Platform/drawing/GooRenderer.h"

namespace kestramond {
namespace {

using platform::Point;
using platform::Rect;
using platform::drawing::GooFieldPicture;
using platform::drawing::GooRenderer;
using platform::drawing::Path;

// Where the drawn rim crosses half coverage along a ray from the centre, in points.
double gooRimCrossing(const platform::drawing::Bitmap& b, double scale, Point centre, Point dir) {
    double last = 1;
    for (double t = 0; t < 60; t += 0.05) {
        const double x = (centre.x + dir.x * t) * scale - 0.5;
        const double y = (centre.y + dir.y * t) * scale - 0.5;
        const int ix = static_cast<int>(std::floor(x));
        const int iy = static_cast<int>(std::floor(y));
        const double fx = x - ix;
        const double fy = y - iy;
        auto a = [&](int px, int py) { return (b.at(px, py) >> 24) / 255.0; };
        const double v = (a(ix, iy) * (1 - fx) + a(ix + 1, iy) * fx) * (1 - fy) +
                         (a(ix, iy + 1) * (1 - fx) + a(ix + 1, iy + 1) * fx) * fy;
        if (v < 0.5 && last >= 0.5) return t;
        last = v;
    }
    return -1;
}

TEST(GooRimTest, TheDrawnRimAgreesWithTheSilhouetteEdge) {
    struct Case {
        double side;
        double radius;
    };
    for (const Case& c : {Case{60, 8}, Case{60, 12}, Case{60, 16}, Case{48, 8}, Case{60, 30}}) {
        SCOPED_TRACE(c.radius);
        const double blur = 7;
        const Point centre{100, 100};
        const double half = c.side / 2;
        GooFieldPicture p;
        p.picture.shared.push_back(
            Path::roundedRect(Rect(centre.x - half, centre.y - half, c.side, c.side), c.radius));
        p.blur = blur;
        GooRenderer::Frame f;
        f.picture = p;
        f.extent = Rect(0, 0, 200, 200);
        f.scale = 2;
        f.ink = {0, 0, 0, 1};
        f.neverBlocks = false;
        GooRenderer r;
        r.render(f);
        const auto& bitmap = *r.layer()->composite()->bitmap;
        const GooSilhouette::Edge edge = GooSilhouette::edge(c.radius, c.side, blur);
        // Along the side: the straight edge, moved in by the inset.
        EXPECT_NEAR(gooRimCrossing(bitmap, 2, centre, {1, 0}), half - edge.inset, 0.5);
        // At the corner: a circular corner of the silhouette's radius. Our continuous corners
        // bend a little wider than a circle at the larger radii, hence 1.5 points (3 pixels).
        const double inner = half - edge.inset - edge.radius;
        const double expected = inner * std::sqrt(2.0) + edge.radius;
        EXPECT_NEAR(gooRimCrossing(bitmap, 2, centre, {M_SQRT1_2, M_SQRT1_2}), expected, 1.5);
    }
}

}  // namespace
}  // namespace kestramond
