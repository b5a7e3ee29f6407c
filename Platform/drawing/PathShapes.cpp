// Boolean shapes and strokes of paths, over their flattened outlines.

#include <cmath>

#include "Platform/drawing/Path.h"

namespace platform::drawing {

namespace {

using Polygon = std::vector<Point>;

constexpr double kShapeTolerance = 0.05;

double shapeSignedArea(const Polygon& poly) {
    double sum = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const Point& a = poly[i];
        const Point& b = poly[(i + 1) % poly.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum / 2;
}

// Consecutive repeats and a closing repeat of the first point removed.
Polygon shapeClean(const Polygon& poly) {
    Polygon out;
    for (const Point& p : poly)
        if (out.empty() || out.back() != p) out.push_back(p);
    while (out.size() > 1 && out.front() == out.back()) out.pop_back();
    return out;
}

std::vector<Polygon> shapeOutlines(const Path& path) {
    std::vector<Polygon> out;
    for (const Polygon& poly : path.flattened(kShapeTolerance)) {
        Polygon clean = shapeClean(poly);
        if (clean.size() >= 3) out.push_back(std::move(clean));
    }
    return out;
}

// Sutherland–Hodgman: `subject` clipped to the convex `clip`, either orientation.
Polygon shapeClip(const Polygon& subject, const Polygon& clip) {
    const double sign = shapeSignedArea(clip) >= 0 ? 1 : -1;
    Polygon out = subject;
    for (std::size_t i = 0; i < clip.size() && !out.empty(); ++i) {
        const Point a = clip[i];
        const Point b = clip[(i + 1) % clip.size()];
        const auto side = [&](Point p) {
            return sign * ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x));
        };
        Polygon in = std::move(out);
        out.clear();
        for (std::size_t k = 0; k < in.size(); ++k) {
            const Point p = in[k];
            const Point q = in[(k + 1) % in.size()];
            const double sp = side(p);
            const double sq = side(q);
            if (sp >= 0) out.push_back(p);
            if ((sp >= 0) != (sq >= 0)) {
                const double t = sp / (sp - sq);
                out.push_back({p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t});
            }
        }
    }
    return shapeClean(out);
}

void shapeAppend(Path& path, const Polygon& poly) {
    if (poly.size() < 3) return;
    path.moveTo(poly.front());
    for (std::size_t i = 1; i < poly.size(); ++i) path.lineTo(poly[i]);
    path.close();
}

// The outline `d` to the left of the walk (y down: to the walker's right on screen), with
// mitred joins that fall back to bevels past the limit.
Polygon shapeOffset(const Polygon& poly, bool closed, double d, LineJoin join,
                    double miterLimit) {
    const std::size_t n = poly.size();
    const std::size_t edges = closed ? n : n - 1;
    std::vector<Point> normals(edges);
    for (std::size_t i = 0; i < edges; ++i) {
        const Point a = poly[i];
        const Point b = poly[(i + 1) % n];
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        normals[i] = len > 0 ? Point((a.y - b.y) / len, (b.x - a.x) / len) : Point(0, 0);
    }
    Polygon out;
    for (std::size_t j = 0; j < n; ++j) {
        const Point v = poly[j];
        const bool hasIn = closed || j > 0;
        const bool hasOut = closed || j < n - 1;
        if (!hasIn || !hasOut) {
            const Point nn = normals[hasIn ? j - 1 : j];
            out.push_back({v.x + d * nn.x, v.y + d * nn.y});
            continue;
        }
        const Point n0 = normals[(j + edges - 1) % edges];
        const Point n1 = normals[j % edges];
        const double dot = n0.x * n1.x + n0.y * n1.y;
        const double ratio = dot > -1 + 1e-12 ? std::sqrt(2 / (1 + dot)) : INFINITY;
        if (join == LineJoin::miter && ratio <= miterLimit) {
            const double k = d / (1 + dot);
            out.push_back({v.x + k * (n0.x + n1.x), v.y + k * (n0.y + n1.y)});
        } else {
            out.push_back({v.x + d * n0.x, v.y + d * n0.y});
            out.push_back({v.x + d * n1.x, v.y + d * n1.y});
        }
    }
    return out;
}

}  // namespace

Path Path::intersection(const Path& other, FillRule) const {
    const std::vector<Polygon> clips = shapeOutlines(other);
    Path out;
    if (clips.empty()) return out;
    for (const Polygon& poly : shapeOutlines(*this)) {
        Polygon kept = poly;
        for (const Polygon& clip : clips) kept = shapeClip(kept, clip);
        shapeAppend(out, kept);
    }
    return out;
}

Path Path::subtracting(const Path& other, FillRule) const {
    const std::vector<Polygon> mine = shapeOutlines(*this);
    Path out;
    for (const Polygon& poly : mine) shapeAppend(out, poly);
    if (mine.empty()) return out;
    // Only what lies inside the outer outline is cut, so nothing outside winds against it.
    const Polygon& outer = mine.front();
    const bool outerPositive = shapeSignedArea(outer) >= 0;
    for (const Polygon& cut : shapeOutlines(other)) {
        Polygon inside = shapeClip(cut, outer);
        if (inside.size() < 3) continue;
        if ((shapeSignedArea(inside) >= 0) == outerPositive)
            inside = Polygon(inside.rbegin(), inside.rend());
        shapeAppend(out, inside);
    }
    return out;
}

Path Path::strokedPath(double lineWidth, LineCap, LineJoin join, double miterLimit) const {
    Path out;
    const double d = lineWidth / 2;
    if (!(d > 0)) return out;
    // Which subpaths are closed: a move starts one, a close ends it.
    std::vector<bool> closed;
    for (const Element& e : elements_) {
        if (e.kind == Element::Kind::move) closed.push_back(false);
        if (e.kind == Element::Kind::close && !closed.empty()) closed.back() = true;
    }
    const auto polys = flattened(kShapeTolerance);
    for (std::size_t i = 0; i < polys.size(); ++i) {
        const bool isClosed = i < closed.size() ? closed[i] : false;
        Polygon poly = isClosed ? shapeClean(polys[i]) : polys[i];
        if (poly.size() < 2) continue;
        if (isClosed && poly.size() >= 3) {
            const Polygon outerSide = shapeOffset(poly, true, d, join, miterLimit);
            Polygon innerSide = shapeOffset(poly, true, -d, join, miterLimit);
            innerSide = Polygon(innerSide.rbegin(), innerSide.rend());
            shapeAppend(out, outerSide);
            shapeAppend(out, innerSide);
        } else {
            Polygon band = shapeOffset(poly, false, d, join, miterLimit);
            const Polygon back = shapeOffset(poly, false, -d, join, miterLimit);
            band.insert(band.end(), back.rbegin(), back.rend());
            shapeAppend(out, band);
        }
    }
    return out;
}

}  // namespace platform::drawing
