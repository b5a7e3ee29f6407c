#pragma once

// Stand-in for the dial wheel's motion until the dials are built: the spring step the dial
// wheel and the ring's band springs share.

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kestramond {

struct DialWheelMotion {
    // Advances `value` and its velocity toward `target` over dt seconds (negative counts as 0),
    // in max(1, round(dt × 120)) equal sub-steps, snapping to rest when close and slow.
    static void spring(double& value, double& velocity, double target, double response,
                       double damping, double dt) {
        dt = std::max(dt, 0.0);
        const int n = std::max(1, static_cast<int>(std::lround(dt * 120)));
        const double h = dt / n;
        const double omega = 2 * std::numbers::pi / response;
        for (int i = 0; i < n; ++i) {
            velocity += h * (-omega * omega * (value - target) - 2 * damping * omega * velocity);
            value += h * velocity;
            if (std::abs(value - target) < 0.001 && std::abs(velocity) < 0.02) {
                value = target;
                velocity = 0;
            }
        }
    }
};

}  // namespace kestramond
