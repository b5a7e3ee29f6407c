#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "Platform/geometry/EdgeInsets.h"
#include "Platform/geometry/Point.h"
#include "Platform/geometry/Size.h"

namespace platform {

// An origin and a size. A negative size is allowed; the min/max accessors standardize it.
struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}
    constexpr Rect(double x, double y, double w, double h) : origin(x, y), size(w, h) {}

    static constexpr Rect zero() { return {}; }
    // The empty rectangle that a union ignores and an intersection of disjoint rectangles gives.
    static Rect null() {
        constexpr double inf = std::numeric_limits<double>::infinity();
        return {inf, inf, 0, 0};
    }
    static constexpr Rect centered(Point c, Size s) {
        return {c.x - s.width / 2, c.y - s.height / 2, s.width, s.height};
    }

    constexpr double width() const { return size.width < 0 ? -size.width : size.width; }
    constexpr double height() const { return size.height < 0 ? -size.height : size.height; }
    constexpr double minX() const { return std::min(origin.x, origin.x + size.width); }
    constexpr double maxX() const { return std::max(origin.x, origin.x + size.width); }
    constexpr double minY() const { return std::min(origin.y, origin.y + size.height); }
    constexpr double maxY() const { return std::max(origin.y, origin.y + size.height); }
    constexpr double midX() const { return (minX() + maxX()) / 2; }
    constexpr double midY() const { return (minY() + maxY()) / 2; }
    constexpr Point center() const { return {midX(), midY()}; }

    bool isNull() const { return std::isinf(origin.x) || std::isinf(origin.y); }
    constexpr bool isEmpty() const { return size.width == 0 || size.height == 0; }

    constexpr Rect standardized() const { return {minX(), minY(), width(), height()}; }

    // Half-open on the max edges, as the window server counts pixels.
    constexpr bool contains(Point p) const {
        return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
    }
    constexpr bool contains(const Rect& r) const {
        return r.minX() >= minX() && r.maxX() <= maxX() && r.minY() >= minY() &&
               r.maxY() <= maxY();
    }
    bool intersects(const Rect& r) const { return !intersection(r).isNull() && !intersection(r).isEmpty(); }

    Rect intersection(const Rect& r) const {
        if (isNull() || r.isNull()) return null();
        double x0 = std::max(minX(), r.minX()), x1 = std::min(maxX(), r.maxX());
        double y0 = std::max(minY(), r.minY()), y1 = std::min(maxY(), r.maxY());
        if (x1 < x0 || y1 < y0) return null();
        return {x0, y0, x1 - x0, y1 - y0};
    }
    Rect unionWith(const Rect& r) const {
        if (isNull()) return r;
        if (r.isNull()) return *this;
        double x0 = std::min(minX(), r.minX()), x1 = std::max(maxX(), r.maxX());
        double y0 = std::min(minY(), r.minY()), y1 = std::max(maxY(), r.maxY());
        return {x0, y0, x1 - x0, y1 - y0};
    }
    constexpr Rect insetBy(double dx, double dy) const {
        return {minX() + dx, minY() + dy, width() - 2 * dx, height() - 2 * dy};
    }
    constexpr Rect inset(const EdgeInsets& e) const {
        return {minX() + e.left, minY() + e.top, width() - e.left - e.right,
                height() - e.top - e.bottom};
    }
    constexpr Rect offsetBy(double dx, double dy) const {
        return {origin.x + dx, origin.y + dy, size.width, size.height};
    }

    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace platform
