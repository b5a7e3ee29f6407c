#pragma once

// The armed pill's own memory beside the controller's sticky selection: the pill the tether was
// armed on and whether the pointer has left it since. Main thread only.

#include <optional>

namespace kestramond {

struct TetherState {
    std::optional<int> originIndex;
    bool hasLeftOrigin = false;
};

}  // namespace kestramond
