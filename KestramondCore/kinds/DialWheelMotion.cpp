/*
 * Converts elapsed seconds into ticks, so roll and fade end at the same value however the frames
 * divide the time.
 */
#include "KestramondCore/kinds/DialWheelMotion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kestramond {

double DialWheelMotion::roll(double value, double target, double dt) {
    // Each tick keeps 90% of the gap: 1/60 s is two ticks and leaves 0.81 of it.
    return target + (value - target) * std::pow(1 - rollPerTick, std::max(dt, 0.0) * tuningRate);
}

double DialWheelMotion::fade(double value, double dt) {
    return value - std::max(dt, 0.0) * fadePerTick * tuningRate;
}

void DialWheelMotion::spring(double& value, double& velocity, double target, double response,
                             double damping, double dt) {
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    const int n = std::max(1, static_cast<int>(std::lround(dt * tuningRate)));
    const double h = dt / n;
    const double omega = 2 * std::numbers::pi / response;
    for (int i = 0; i < n; ++i) {
        // Velocity is updated first and the value then uses the new one; the opposite order would
        // add energy to the swing.
        velocity += h * (-(omega * omega) * (value - target) - 2 * damping * omega * velocity);
        value += h * velocity;
        if (std::abs(value - target) < 0.001 && std::abs(velocity) < 0.02) {
            value = target;
            velocity = 0;
        }
    }
}

}  // namespace kestramond
