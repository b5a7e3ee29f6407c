#pragma once

// Whether a click in arrange mode lies outside the ring, which leaves arrange mode.

#include <vector>

#include "Platform/geometry/Point.h"

namespace kestramond {

struct ArrangeExit {
    // How far beyond the farthest pill a click still counts as on the ring.
    static double reach(double pillSize);
    // Outside: farther from the centre than the farthest pill centre (3 pills without any)
    // plus the reach; a click exactly on that limit is inside.
    static bool isOutside(platform::Point click, platform::Point centre,
                          const std::vector<platform::Point>& pills, double pillSize);
};

}  // namespace kestramond
