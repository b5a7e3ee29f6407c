#include "Platform/drawing/Path.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace platform::drawing {

namespace {
constexpr double kCircleKappa = 0.5522847498;
// How far along each side a continuous corner reaches, in corner radii.
constexpr double kContinuousSpan = 1.528665;

// The outline's points, flattened within `tolerance`: `start(p)` begins a polygon at p (a move,
// or the origin for a drawing element before any move), `point(p)` adds one to the last.
template <class Start, class Add>
void pathWalk(const std::vector<Path::Element>& elements, double tolerance, Start&& start,
              Add&& point) {
    using Kind = Path::Element::Kind;
    Point current{}, first{};
    bool begun = false;
    const auto segmentsFor = [&](double length) {
        return std::clamp(
            static_cast<int>(std::ceil(std::sqrt(length / std::max(tolerance, 1e-6)))), 1, 64);
    };
    for (const auto& e : elements) {
        if (e.kind != Kind::move && e.kind != Kind::close && !begun) {
            start(current);
            begun = true;
        }
        switch (e.kind) {
            case Kind::move:
                start(e.p[0]);
                begun = true;
                current = first = e.p[0];
                break;
            case Kind::line:
                point(e.p[0]);
                current = e.p[0];
                break;
            case Kind::quad: {
                const Point p0 = current, c = e.p[0], p1 = e.p[1];
                const double len =
                    std::hypot(c.x - p0.x, c.y - p0.y) + std::hypot(p1.x - c.x, p1.y - c.y);
                const int n = segmentsFor(len);
                for (int i = 1; i <= n; ++i) {
                    const double t = static_cast<double>(i) / n, u = 1 - t;
                    point({u * u * p0.x + 2 * u * t * c.x + t * t * p1.x,
                           u * u * p0.y + 2 * u * t * c.y + t * t * p1.y});
                }
                current = p1;
                break;
            }
            case Kind::cubic: {
                const Point p0 = current, c1 = e.p[0], c2 = e.p[1], p1 = e.p[2];
                const double len = std::hypot(c1.x - p0.x, c1.y - p0.y) +
                                   std::hypot(c2.x - c1.x, c2.y - c1.y) +
                                   std::hypot(p1.x - c2.x, p1.y - c2.y);
                const int n = segmentsFor(len);
                for (int i = 1; i <= n; ++i) {
                    const double t = static_cast<double>(i) / n, u = 1 - t;
                    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
                    point({a * p0.x + b * c1.x + c * c2.x + d * p1.x,
                           a * p0.y + b * c1.y + c * c2.y + d * p1.y});
                }
                current = p1;
                break;
            }
            case Kind::close:
                current = first;
                break;
        }
    }
}

}  // namespace

void Path::moveTo(Point p) {
    elements_.push_back({Element::Kind::move, {p, {}, {}}});
}
void Path::lineTo(Point p) {
    elements_.push_back({Element::Kind::line, {p, {}, {}}});
}
void Path::quadTo(Point c, Point to) {
    elements_.push_back({Element::Kind::quad, {c, to, {}}});
}
void Path::cubicTo(Point c1, Point c2, Point to) {
    elements_.push_back({Element::Kind::cubic, {c1, c2, to}});
}
void Path::close() {
    elements_.push_back({Element::Kind::close, {}});
}
void Path::addPath(const Path& o) {
    elements_.insert(elements_.end(), o.elements_.begin(), o.elements_.end());
}

void Path::addArc(Point c, double r, double a0, double a1, bool clockwise) {
    double sweep = a1 - a0;
    const double twoPi = 2 * std::numbers::pi;
    if (clockwise) {
        while (sweep < 0) sweep += twoPi;
    } else {
        while (sweep > 0) sweep -= twoPi;
    }
    Point start{c.x + r * std::cos(a0), c.y + r * std::sin(a0)};
    if (elements_.empty() || elements_.back().kind == Element::Kind::close)
        moveTo(start);
    else
        lineTo(start);
    int segments =
        std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (std::numbers::pi / 2) - 1e-9)));
    double step = sweep / segments;
    double k = 4.0 / 3.0 * std::tan(step / 4);
    double a = a0;
    for (int i = 0; i < segments; ++i) {
        double b = a + step;
        Point p0{c.x + r * std::cos(a), c.y + r * std::sin(a)};
        Point p3{c.x + r * std::cos(b), c.y + r * std::sin(b)};
        Point c1{p0.x - k * r * std::sin(a), p0.y + k * r * std::cos(a)};
        Point c2{p3.x + k * r * std::sin(b), p3.y - k * r * std::cos(b)};
        cubicTo(c1, c2, p3);
        a = b;
    }
}

Path Path::rect(const Rect& r) {
    Path p;
    p.reserve(5);
    p.addRect(r);
    return p;
}

void Path::addRect(const Rect& r) {
    moveTo({r.minX(), r.minY()});
    lineTo({r.maxX(), r.minY()});
    lineTo({r.maxX(), r.maxY()});
    lineTo({r.minX(), r.maxY()});
    close();
}

Path Path::ellipse(const Rect& r) {
    Path p;
    p.reserve(6);
    p.addEllipse(r);
    return p;
}

void Path::addEllipse(const Rect& r) {
    double cx = r.midX(), cy = r.midY(), rx = r.width() / 2, ry = r.height() / 2;
    double kx = rx * kCircleKappa, ky = ry * kCircleKappa;
    moveTo({cx + rx, cy});
    cubicTo({cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry});
    cubicTo({cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy});
    cubicTo({cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry});
    cubicTo({cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy});
    close();
}

Path Path::capsule(const Rect& r) {
    return roundedRect(r, std::min(r.width(), r.height()) / 2, Corners::circular);
}

Path Path::roundedRect(const Rect& rect, double radius, Corners corners) {
    Path p;
    p.reserve(10);
    p.addRoundedRect(rect, radius, corners);
    return p;
}

void Path::addRoundedRect(const Rect& rect, double radius, Corners corners) {
    const Rect r = rect.standardized();
    const double half = std::min(r.width(), r.height()) / 2;
    const double rad = std::clamp(radius, 0.0, half);
    if (rad <= 0) return addRect(r);
    // Per corner: the span along each side from the corner, and where the two control points sit
    // as a fraction of the span measured from the side's end (0: at the corner).
    double span, control;
    if (corners == Corners::circular) {
        span = rad;
        control = 1 - kCircleKappa;
    } else {
        // Both controls at the corner give zero curvature where the curve meets each side; when
        // the side is too short for the full span, blend toward the circular construction.
        const double full = kContinuousSpan * rad;
        span = std::min(full, half);
        const double t = full > rad ? std::clamp((span - rad) / (full - rad), 0.0, 1.0) : 1.0;
        control = (1 - t) * (1 - kCircleKappa);
        span = std::max(span, rad);
    }
    const double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    const double sx = std::min(span, r.width() / 2), sy = std::min(span, r.height() / 2);
    const double cx = sx * control, cy = sy * control;
    moveTo({x0 + sx, y0});
    lineTo({x1 - sx, y0});
    cubicTo({x1 - cx, y0}, {x1, y0 + cy}, {x1, y0 + sy});
    lineTo({x1, y1 - sy});
    cubicTo({x1, y1 - cy}, {x1 - cx, y1}, {x1 - sx, y1});
    lineTo({x0 + sx, y1});
    cubicTo({x0 + cx, y1}, {x0, y1 - cy}, {x0, y1 - sy});
    lineTo({x0, y0 + sy});
    cubicTo({x0, y0 + cy}, {x0 + cx, y0}, {x0 + sx, y0});
    close();
}

Path Path::transformed(const AffineTransform& t) const {
    Path out = *this;
    out.transform(t);
    return out;
}

void Path::transform(const AffineTransform& t) {
    for (auto& e : elements_)
        for (auto& q : e.p) q = t.apply(q);
}

std::vector<std::vector<Point>> Path::flattened(double tolerance) const {
    std::vector<std::vector<Point>> polys;
    pathWalk(
        elements_, tolerance, [&](Point p) { polys.push_back({p}); },
        [&](Point p) { polys.back().push_back(p); });
    return polys;
}

Path Path::trimmed(double end) const {
    if (!(end < 1)) return *this;
    Path out;
    if (!(end > 0)) return out;
    const auto polys = flattened(0.01);
    double total = 0;
    for (const auto& poly : polys)
        for (std::size_t i = 1; i < poly.size(); ++i)
            total += std::hypot(poly[i].x - poly[i - 1].x, poly[i].y - poly[i - 1].y);
    double left = total * end;
    for (const auto& poly : polys) {
        if (poly.empty()) continue;
        out.moveTo(poly[0]);
        for (std::size_t i = 1; i < poly.size(); ++i) {
            const Point a = poly[i - 1], b = poly[i];
            const double length = std::hypot(b.x - a.x, b.y - a.y);
            if (length >= left) {
                const double f = length > 0 ? left / length : 0;
                out.lineTo({a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f});
                return out;
            }
            out.lineTo(b);
            left -= length;
        }
    }
    return out;
}

Rect Path::bounds() const {
    // The points `flattened(0.01)` gives, taken as they come: every fill, stroke and clip a
    // drawing records asks for its path's box, and the polygons' storage cost more than the
    // points.
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
    bool any = false;
    const auto take = [&](Point q) {
        any = true;
        x0 = std::min(x0, q.x);
        y0 = std::min(y0, q.y);
        x1 = std::max(x1, q.x);
        y1 = std::max(y1, q.y);
    };
    pathWalk(elements_, 0.01, take, take);
    if (!any) return Rect::null();
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Path::contains(Point p, FillRule rule) const {
    int winding = 0, crossings = 0;
    for (const auto& poly : flattened()) {
        const std::size_t n = poly.size();
        for (std::size_t i = 0; i < n; ++i) {
            Point a = poly[i], b = poly[(i + 1) % n];
            if ((a.y <= p.y) != (b.y <= p.y)) {
                double x = a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x);
                if (x > p.x) {
                    ++crossings;
                    winding += b.y > a.y ? 1 : -1;
                }
            }
        }
    }
    return rule == FillRule::evenOdd ? (crossings % 2) == 1 : winding != 0;
}

}  // namespace platform::drawing
