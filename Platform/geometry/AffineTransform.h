#pragma once

#include <cmath>

#include "Platform/geometry/Point.h"
#include "Platform/geometry/Rect.h"

namespace platform {

// [a b 0; c d 0; tx ty 1], applied to row vectors: x' = a x + c y + tx, y' = b x + d y + ty.
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    static constexpr AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static constexpr AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static AffineTransform rotation(double radians) {
        double cs = std::cos(radians), sn = std::sin(radians);
        return {cs, sn, -sn, cs, 0, 0};
    }

    // This transform, then `o`.
    constexpr AffineTransform concatenating(const AffineTransform& o) const {
        return {a * o.a + b * o.c,         a * o.b + b * o.d,
                c * o.a + d * o.c,         c * o.b + d * o.d,
                tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
    }
    constexpr AffineTransform translatedBy(double x, double y) const {
        return translation(x, y).concatenating(*this);
    }
    constexpr AffineTransform scaledBy(double sx, double sy) const {
        return scale(sx, sy).concatenating(*this);
    }
    AffineTransform rotatedBy(double radians) const { return rotation(radians).concatenating(*this); }

    constexpr bool isIdentity() const { return *this == identity(); }
    constexpr double determinant() const { return a * d - b * c; }
    // The identity when the transform cannot be inverted, as the graphics system answers.
    constexpr AffineTransform inverted() const {
        double det = determinant();
        if (det == 0) return *this;
        return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
    }

    constexpr Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Rect apply(const Rect& r) const {
        Point p[4] = {apply(Point{r.minX(), r.minY()}), apply(Point{r.maxX(), r.minY()}),
                      apply(Point{r.minX(), r.maxY()}), apply(Point{r.maxX(), r.maxY()})};
        double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (const Point& q : p) {
            x0 = std::fmin(x0, q.x); x1 = std::fmax(x1, q.x);
            y0 = std::fmin(y0, q.y); y1 = std::fmax(y1, q.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }

    constexpr bool operator==(const AffineTransform&) const = default;
};

}  // namespace platform
