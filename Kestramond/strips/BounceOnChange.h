#pragma once

#include "Platform/ui/View.h"

namespace kestramond {

// Swells the view to 1.08 once each time `trigger` changes, settling back from 0.12 s on.
struct BounceOnChange {
    static constexpr double kSwell = 1.08;
    static constexpr double kSettleAfter = 0.12;

    int trigger = 0;
    platform::ui::View body(platform::ui::Context& ctx, platform::ui::View content) const;
};

}  // namespace kestramond
