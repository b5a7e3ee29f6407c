#pragma once

namespace kestramond {

// Turns a two-finger scroll into discrete steps (+1 or −1) with a dead time after each step.
struct TwoFingerStep {
    struct State {
        double accum = 0;         // scroll gathered in the current direction
        double coolingUntil = 0;  // seconds; input before this time is discarded
        bool operator==(const State&) const = default;
    };

    static constexpr double threshold = 60;   // scroll distance per step
    static constexpr double cooldown = 0.35;  // seconds

    // +1, −1 or 0. Momentum (coasting) events and deltas that are zero or not a number add
    // nothing.
    static int step(State& state, double delta, bool isMomentum, double now,
                    double stepThreshold = threshold, double stepCooldown = cooldown);
};

}  // namespace kestramond
