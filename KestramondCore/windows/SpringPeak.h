#pragma once

#include <cmath>
#include <numbers>

namespace kestramond::SpringPeak {

// How far past its target a damped spring swings, as a fraction of the travel.
inline double overshoot(double damping) {
    if (std::isnan(damping) || damping >= 1) return 0;
    if (damping <= 0) return 1;
    return std::exp(-std::numbers::pi * damping / std::sqrt(1 - damping * damping));
}

}  // namespace kestramond::SpringPeak
