#pragma once

// How a dial face moves from frame to frame: an exponential roll toward the target angle, the
// fade of the lit-notch trail, and a damped spring in fixed 1/120 s substeps. Stated per tick of
// 1/120 s so the motion is the same at every display rate.

namespace kestramond {

struct DialWheelMotion {
    static constexpr double tuningRate = 120;
    static constexpr double rollPerTick = 0.1;
    static constexpr double fadePerTick = 0.028;

    // A negative dt counts as 0.
    static double roll(double value, double target, double dt);
    // Not clamped; the caller drops entries that fall low enough.
    static double fade(double value, double dt);
    // Updates value and velocity in place; a dt that is negative or not finite counts as 0.
    static void spring(double& value, double& velocity, double target, double response,
                       double damping, double dt);
};

}  // namespace kestramond
