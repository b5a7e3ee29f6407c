#pragma once

// The armed pill's own memory beside the controller's sticky selection: the pill the tether was
// armed on, whether the pointer has left it since, and the arm fill's pill and the hand's distance
// from the hub where it began. Main thread only.

#include <optional>

namespace kestramond {

struct TetherState {
    std::optional<int> originIndex;
    bool hasLeftOrigin = false;
    // The pill (or petal) whose arm fill charges, and the hand's distance where it began.
    std::optional<int> armFillIndex;
    double armFillStartR = 0;
};

}  // namespace kestramond
