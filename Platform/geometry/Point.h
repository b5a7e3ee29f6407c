#pragma once

#include <cmath>

namespace platform {

// A position in points (doubles). Which way y grows is the caller's convention.
struct Point {
    double x = 0;
    double y = 0;

    constexpr Point() = default;
    constexpr Point(double x_, double y_) : x(x_), y(y_) {}

    static constexpr Point zero() { return {}; }

    constexpr Point operator+(Point o) const { return {x + o.x, y + o.y}; }
    constexpr Point operator-(Point o) const { return {x - o.x, y - o.y}; }
    constexpr Point operator*(double k) const { return {x * k, y * k}; }
    constexpr Point operator/(double k) const { return {x / k, y / k}; }
    constexpr Point operator-() const { return {-x, -y}; }
    constexpr Point& operator+=(Point o) { x += o.x; y += o.y; return *this; }
    constexpr Point& operator-=(Point o) { x -= o.x; y -= o.y; return *this; }

    double length() const { return std::hypot(x, y); }
    double distance(Point o) const { return std::hypot(x - o.x, y - o.y); }

    constexpr bool operator==(const Point&) const = default;
};

constexpr double dot(Point a, Point b) {
    return a.x * b.x + a.y * b.y;
}

}  // namespace platform
