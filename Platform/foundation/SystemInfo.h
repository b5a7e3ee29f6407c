#pragma once

// Facts about the machine the program runs on.

#include <cstdlib>

namespace platform {

struct SystemInfo {
    // The system's one-minute load average; 0 when it cannot be read.
    static double loadAverage1() {
        double loads[1] = {0};
        return getloadavg(loads, 1) == 1 ? loads[0] : 0;
    }
};

}  // namespace platform
