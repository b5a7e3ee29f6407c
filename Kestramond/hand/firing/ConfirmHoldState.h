#pragma once

// The hold ring of a guarded pill: when the running hold began (uptime); none when no hold runs
// and once its ring is full. Main thread only.

#include <optional>

namespace kestramond {

struct ConfirmHoldState {
    std::optional<double> startedAt;
};

}  // namespace kestramond
