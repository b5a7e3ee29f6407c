#pragma once

// Scroll travel to dial notches, one per turnable surface: at most one notch per event and per
// 0.055 s, travel beyond a notch dropped, coasting travel counted at 0.3, and the direction
// following the user's natural-scrolling setting. Main thread.

#include <limits>

namespace kestramond {

class DialScrollTurner {
public:
    // -1, 0 or +1.
    int notches(double dy, bool momentum);

    // The global "com.apple.swipescrolldirection", read each time; on when missing or not a flag.
    static bool naturalScrolling();

    double carry = 0;
    double lastNotch = -std::numeric_limits<double>::infinity();
};

}  // namespace kestramond
