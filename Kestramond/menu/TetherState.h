#pragma once

// The armed pill's own memory beside the controller's sticky selection: the pill the tether was
// armed on, whether the pointer has left it since, and the hand's distance from the hub where the
// arm fill began. Main thread only.

#include <optional>

namespace kestramond {

struct TetherState {
    std::optional<int> originIndex;
    bool hasLeftOrigin = false;
    double armFillStartR = 0;
};

}  // namespace kestramond
