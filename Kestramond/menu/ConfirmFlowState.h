#pragma once

// The inline confirmation's state: the pill whose flanks show (kept for the commit), when they
// opened and the hand's last place along the spoke (uptime and points), and the spring pulling
// the flanks out. Main thread only.

#include <memory>
#include <optional>

#include "Kestramond/config/SliceConfig.h"
#include "Kestramond/menu/SpringHandle.h"

namespace kestramond {

struct ConfirmFlowState {
    std::optional<SliceConfig> flankSlice;
    std::optional<double> openTime;
    std::optional<double> prevAlong;
    std::shared_ptr<SpringHandle> pullTimer;
};

}  // namespace kestramond
