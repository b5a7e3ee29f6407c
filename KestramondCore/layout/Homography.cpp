/*
 * Builds plane projective transforms for scaling, 3-D rotation and the hub's lean, chains them
 * with then(), and either maps points or exports a layer matrix. The row-vector convention governs
 * every index here: transposing a matrix or swapping factors changes the result.
 */
#include "KestramondCore/layout/Homography.h"

#include <algorithm>
#include <cmath>

#include "KestramondCore/layout/LayoutMath.h"

namespace kestramond {

Homography Homography::scale(double s) {
    return scale(s, s);
}

Homography Homography::scale(double x, double y) {
    return {{{{x, 0, 0}, {0, y, 0}, {0, 0, 1}}}};
}

Homography Homography::rotation(double degrees, Axis3 axis, double perspective, double size) {
    const double n = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    // A negligible angle or an axis without length gives the identity, which also keeps the
    // division by n away from zero.
    if (std::fabs(degrees) <= 1e-9 || n <= 1e-12) return identity;
    const double x = axis.x / n, y = axis.y / n, z = axis.z / n;
    const double a = layoutmath::radians(degrees);
    const double s = std::sin(a), c = std::cos(a), k = 1 - c;
    const double e = -perspective / std::max(size, 1e-9);
    // The third column is the depth each coordinate gains, times e. Translation stays 0, so the
    // rotation is about the origin; to pivot elsewhere, translate before and after.
    return {{{{c + k * x * x, k * x * y + s * z, e * (k * z * x - s * y)},
              {k * x * y - s * z, c + k * y * y, e * (s * x + k * z * y)},
              {0, 0, 1}}}};
}

Homography Homography::lean(double tx, double ty, double size) {
    const double d = std::sqrt(tx * tx + ty * ty);
    const double degrees = 20 * d;
    if (std::fabs(degrees) <= 1e-9) return identity;
    // The axis is the lean turned by a quarter: a lean of (1, 0) turns 20° about (0, 1, 0). Below
    // 0.001 the direction is unreliable, so a fixed axis stands in.
    const Axis3 axis = d > 0.001 ? Axis3{-ty / d, tx / d, 0} : Axis3{0, 1, 0};
    return rotation(degrees, axis, 0.6, size);
}

Homography Homography::then(const Homography& next) const {
    Homography out;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double sum = 0;
            // With row vectors the earlier transform is the left factor.
            for (int k = 0; k < 3; ++k) sum += h[i][k] * next.h[k][j];
            out.h[i][j] = sum;
        }
    return out;
}

platform::Point Homography::apply(platform::Point p) const {
    const double X = p.x * h[0][0] + p.y * h[1][0] + h[2][0];
    const double Y = p.x * h[0][1] + p.y * h[1][1] + h[2][1];
    const double W = p.x * h[0][2] + p.y * h[1][2] + h[2][2];
    return {X / W, Y / W};
}

std::array<double, 16> Homography::matrix4() const {
    // The 3 × 3 entries go around an identity z row and column, which puts perspective in the last
    // column and translation in the last row.
    return {h[0][0], h[0][1], 0, h[0][2], h[1][0], h[1][1], 0, h[1][2],
            0,       0,       1, 0,       h[2][0], h[2][1], 0, h[2][2]};
}

}  // namespace kestramond
