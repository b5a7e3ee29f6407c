#pragma once

// A timing curve: the cubic Bézier from (0, 0) to (1, 1) with controls (x1, y1) and (x2, y2),
// read as progress y for elapsed fraction x.

#include <cmath>

namespace platform {

struct CubicBezier {
    double x1 = 0, y1 = 0, x2 = 1, y2 = 1;

    // One coordinate of the curve at parameter t, given that coordinate's two controls.
    static constexpr double coordinate(double a, double b, double t) {
        const double u = 1 - t;
        return 3 * u * u * t * a + 3 * u * t * t * b + t * t * t;
    }
    static constexpr double slope(double a, double b, double t) {
        const double u = 1 - t;
        return 3 * u * u * a + 6 * u * t * (b - a) + 3 * t * t * (1 - b);
    }

    // The curve parameter whose x is `x` (Newton steps, then bisection).
    double parameterAt(double x) const {
        double t = x;
        for (int i = 0; i < 8; ++i) {
            double err = coordinate(x1, x2, t) - x;
            if (std::abs(err) < 1e-9) return t;
            double d = slope(x1, x2, t);
            if (std::abs(d) < 1e-9) break;
            t -= err / d;
        }
        double lo = 0, hi = 1;
        t = x;
        for (int i = 0; i < 60; ++i) {
            double v = coordinate(x1, x2, t);
            if (std::abs(v - x) < 1e-10) break;
            if (v < x)
                lo = t;
            else
                hi = t;
            t = (lo + hi) / 2;
        }
        return t;
    }

    // Progress at elapsed fraction `x` (clamped to 0...1).
    double progress(double x) const {
        if (x <= 0) return 0;
        if (x >= 1) return 1;
        return coordinate(y1, y2, parameterAt(x));
    }

    constexpr bool operator==(const CubicBezier&) const = default;
};

}  // namespace platform
