/*
 * Advances a damped spring by one step, held entirely in the caller's value and velocity.
 */
#include "KestramondCore/layout/HouseSpring.h"

#include <cmath>

namespace kestramond {

void HouseSpring::step(double& value, double& velocity, double target, double omega, double zeta,
                       double dt) {
    double acceleration = -omega * omega * (value - target) - 2 * zeta * omega * velocity;
    // Velocity is updated first and then moves the value; the reverse order would weaken the
    // damping.
    velocity += acceleration * dt;
    value += velocity * dt;
    if (settled(value, velocity, target)) {
        value = target;
        velocity = 0;
    }
}

bool HouseSpring::settled(double value, double velocity, double target) {
    // Both tests are needed, or a spring crossing its target at speed would stop there.
    return std::fabs(velocity) < 0.02 && std::fabs(value - target) < 0.001;
}

}  // namespace kestramond
