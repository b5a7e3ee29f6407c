#pragma once

namespace kestramond {

// The coin flip between a pill's main face (t 0) and its alternate (t 1): critically damped
// with a 0.2 s period.
struct FlipSpring {
    double t = 0;  // not clamped
    double v = 0;  // units of t per second
    double target = 0;

    // Snaps a settled spring onto its target without integrating; otherwise integrates one step
    // (a spring that lands within the thresholds snaps on the next call).
    void step(double dt);
    bool isSettled() const;
    void retarget(double newTarget) { target = newTarget; }

    bool operator==(const FlipSpring&) const = default;
};

}  // namespace kestramond
