#pragma once

// The veil's two fade curves: how strongly it shows near the top edge of the screen when a top
// fade is in force, and how it thins out across the spotlight's fade ring.

namespace kestramond {

struct VeilFade {
    // The veil's opacity factor at the very top edge under a top fade.
    static constexpr double topAlpha = 0.35;

    // The opacity factor at a distance `a` from the top edge (a fraction of the screen height)
    // when the fade spans the fraction `f`: 0.35 at the edge, rising linearly to 1 at `f`.
    static double alpha(double atFromTop, double fraction);
    // The veil's strength at the normalised distance `x` through the fade ring: 1 at its inner
    // edge, the floor at its outer edge; softness 0.5 falls in a straight line.
    static double spotAmount(double x, double softness, double floor);
};

}  // namespace kestramond
