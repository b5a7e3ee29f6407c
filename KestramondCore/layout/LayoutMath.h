#pragma once

#include <cmath>
#include <numbers>

// Small arithmetic shared by the ring's curves. Every helper maps a NaN input to a defined value
// so that a broken progress value never reaches a drawn point.
namespace kestramond::layoutmath {

inline constexpr double pi = std::numbers::pi;

inline double radians(double degrees) {
    return degrees * pi / 180;
}
inline double degrees(double radians) {
    return radians * 180 / pi;
}

// x limited to 0...1; a negative or NaN x counts as 0.
inline double clamp01(double x) {
    if (!(x > 0)) return 0;
    return x > 1 ? 1 : x;
}

// x limited to lo...hi without the precondition of std::clamp; NaN gives lo.
inline double clampTo(double x, double lo, double hi) {
    if (!(x > lo)) return lo;
    return x > hi ? hi : x;
}

// The ease-out of power 2.2 the ring's pull-outs share: 1 − (1 − x)^2.2 over a clamped x.
inline double easeOut22(double x) {
    return 1 - std::pow(1 - clamp01(x), 2.2);
}

// u²(3 − 2u) over a clamped u.
inline double smoothstep01(double u) {
    double c = clamp01(u);
    return c * c * (3 - 2 * c);
}

// The absolute angle between two directions in radians, wrapped into 0...π.
inline double angleBetween(double a, double b) {
    double d = std::fmod(std::fabs(a - b), 2 * pi);
    return d > pi ? 2 * pi - d : d;
}

}  // namespace kestramond::layoutmath
