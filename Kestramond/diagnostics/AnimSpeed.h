#pragma once

// Stand-in for the developer speed control until frame timing is built: an optional motion
// speed factor that, when set, replaces the configuration's speed for the goo tick. Main thread.

#include <optional>

namespace kestramond {

struct AnimSpeed {
    static inline std::optional<double> override;
};

}  // namespace kestramond
