#pragma once

#include <array>

#include "Platform/geometry/Point.h"

namespace kestramond {

// A direction in space, for rotation axes.
struct Axis3 {
    double x = 0;
    double y = 0;
    double z = 0;
    bool operator==(const Axis3&) const = default;
};

// A 3 × 3 projective transform of the plane, row-vector convention: (X, Y, W) = (x, y, 1) · h,
// mapped point (X / W, Y / W). h[2][0], h[2][1] carry translation, h[0][2], h[1][2] perspective.
struct Homography {
    std::array<std::array<double, 3>, 3> h{};

    static const Homography identity;

    static Homography scale(double s);
    static Homography scale(double x, double y);
    // A rotation about a 3-D axis seen from `size` / `perspective` away: the depth a point gains
    // becomes W = 1 + e × depth with e = −perspective / size.
    static Homography rotation(double degrees, Axis3 axis, double perspective, double size);
    // The hub's lean: a tilt of 20° per unit of lean about the in-plane axis across it.
    static Homography lean(double tx, double ty, double size);

    // Composition: this first, then `next`.
    Homography then(const Homography& next) const;
    // W is not guarded: callers keep points where it is positive.
    platform::Point apply(platform::Point p) const;
    // The 4 × 4 layer matrix, row-major; z passes through unchanged.
    std::array<double, 16> matrix4() const;

    bool operator==(const Homography&) const = default;
};

inline constexpr Homography Homography::identity{{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}};

}  // namespace kestramond
