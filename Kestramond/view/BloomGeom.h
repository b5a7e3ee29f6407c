#pragma once

// A satellite bloom: its centre and radius, its petals' centres and angles in the ring view's
// frame (angles in degrees), the step between petals and the strand it hangs from.

#include <optional>
#include <vector>

#include "Platform/geometry/Point.h"

namespace kestramond {

struct BloomGeom {
    bool centered = false;
    platform::Point center;
    double radius = 0;
    std::vector<platform::Point> petalCenters;
    std::vector<double> petalAngles;
    double stepDeg = 0;
    std::optional<double> strandDeg;
    bool operator==(const BloomGeom&) const = default;
};

}  // namespace kestramond
