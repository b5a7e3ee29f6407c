#include "Kestramond/view/content/GlassPadShape.h"

#include <cmath>
#include <numbers>

namespace kestramond {

namespace {

using platform::Point;
using platform::drawing::Path;

constexpr int kGlassFilletSteps = 24;

double glassDist(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

Point glassToward(Point from, Point to, double length) {
    const double d = glassDist(from, to);
    return Point(from.x + (to.x - from.x) / d * length, from.y + (to.y - from.y) / d * length);
}

// The points of the short arc about `f` from `a` to `b`, both ends included.
void glassArc(Point f, double r, Point a, Point b, std::vector<Point>& out) {
    const double from = std::atan2(a.y - f.y, a.x - f.x);
    double span = std::atan2(b.y - f.y, b.x - f.x) - from;
    while (span > std::numbers::pi) span -= 2 * std::numbers::pi;
    while (span < -std::numbers::pi) span += 2 * std::numbers::pi;
    for (int k = 0; k <= kGlassFilletSteps; ++k) {
        const double angle = from + span * k / kGlassFilletSteps;
        out.emplace_back(f.x + r * std::cos(angle), f.y + r * std::sin(angle));
    }
}

double glassSignedArea(const std::vector<Point>& poly) {
    double area = 0;
    for (std::size_t k = 0; k < poly.size(); ++k) {
        const Point a = poly[k], b = poly[(k + 1) % poly.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return area / 2;
}

// The web between two lobes: the quadrilateral of their centres and the two fillet circles'
// centres, less the fillet discs. None when the lobes lie too far apart or one holds the other.
std::vector<Point> glassWeb(const GlassPadShape::Lobe& i, const GlassPadShape::Lobe& j, double n) {
    const double d = glassDist(i.centre, j.centre);
    const double a = i.radius + n, b = j.radius + n;
    if (d <= 1e-9 || d >= a + b || d <= std::abs(a - b)) return {};
    // Fillet centres: both circles of radius a about i and b about j meet there.
    const double along = (a * a - b * b + d * d) / (2 * d);
    const double across = std::sqrt(std::max(a * a - along * along, 0.0));
    const Point u((j.centre.x - i.centre.x) / d, (j.centre.y - i.centre.y) / d);
    const Point base(i.centre.x + u.x * along, i.centre.y + u.y * along);
    const Point f1(base.x - u.y * across, base.y + u.x * across);
    const Point f2(base.x + u.y * across, base.y - u.x * across);
    std::vector<Point> web{i.centre};
    glassArc(f1, n, glassToward(f1, i.centre, n), glassToward(f1, j.centre, n), web);
    web.push_back(j.centre);
    glassArc(f2, n, glassToward(f2, j.centre, n), glassToward(f2, i.centre, n), web);
    return web;
}

}  // namespace

Path GlassPadShape::path(const platform::Rect&) const {
    std::vector<Lobe> kept;
    for (const Lobe& lobe : lobes)
        if (lobe.radius > 0.5) kept.push_back(lobe);
    Path out;
    for (const Lobe& lobe : kept)
        out.addPath(Path::ellipse(
            platform::Rect::centered(lobe.centre, {2 * lobe.radius, 2 * lobe.radius})));
    if (kept.size() < 2 || neck <= 0) return out;
    // Every web winds as the discs do, so the non-zero fill joins them all.
    const double discWinding = glassSignedArea(out.flattened(1)[0]);
    for (std::size_t a = 0; a < kept.size(); ++a)
        for (std::size_t b = a + 1; b < kept.size(); ++b) {
            std::vector<Point> web = glassWeb(kept[a], kept[b], neck);
            if (web.empty()) continue;
            if ((glassSignedArea(web) > 0) != (discWinding > 0))
                web = std::vector<Point>(web.rbegin(), web.rend());
            out.moveTo(web[0]);
            for (std::size_t k = 1; k < web.size(); ++k) out.lineTo(web[k]);
            out.close();
        }
    return out;
}

}  // namespace kestramond
