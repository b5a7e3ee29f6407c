#pragma once

#include <cmath>

#include "Platform/geometry/Point.h"

namespace kestramond::testpolar {

// The point at `deg` degrees and radius `r` around the origin.
inline platform::Point at(double deg, double r) {
    double rad = deg * M_PI / 180;
    return {r * std::cos(rad), r * std::sin(rad)};
}

}  // namespace kestramond::testpolar
