#include "KestramondCore/layout/FlipSpring.h"

#include <cmath>

namespace kestramond {

void FlipSpring::step(double dt) {
    if (isSettled()) {
        t = target;
        v = 0;
        return;
    }
    // (2π / 0.2)² and 2 × (2π / 0.2): angular frequency 10π, damping ratio 1.
    v += dt * (-986.9604401089358 * (t - target) - 62.83185307179586 * v);
    t += dt * v;
}

bool FlipSpring::isSettled() const {
    return std::fabs(t - target) < 0.001 && std::fabs(v) < 0.02;
}

}  // namespace kestramond
