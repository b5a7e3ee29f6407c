#pragma once

// The inline confirmation's state: the pill whose flanks show (kept for the commit), when they
// opened and the hand's last place along the spoke (uptime and points). The spring pulling the
// flanks out is the progress springs' `confirmPull`. Main thread only.

#include <optional>

#include "Kestramond/config/SliceConfig.h"

namespace kestramond {

struct ConfirmFlowState {
    std::optional<SliceConfig> flankSlice;
    std::optional<double> openTime;
    std::optional<double> prevAlong;
};

}  // namespace kestramond
