#pragma once

namespace kestramond {

// The house damped spring: semi-implicit Euler over a value and its velocity.
struct HouseSpring {
    static constexpr double response = 0.36;             // period of the undamped spring, seconds
    static constexpr double omega = 17.453292519943297;  // 2π / response
    static constexpr double zeta = 0.68;

    // One step of `dt` seconds toward `target`; lands exactly on the target once within
    // 0.001 of it and slower than 0.02 per second.
    static void step(double& value, double& velocity, double target, double omega, double zeta,
                     double dt);
    static bool settled(double value, double velocity, double target);
};

}  // namespace kestramond
