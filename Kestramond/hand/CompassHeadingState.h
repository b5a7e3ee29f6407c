#pragma once

// The compass's target title while the hand leans toward a lane: the first title waits a moment, in
// case the hand is only passing. Held by `RingHand`; main thread only.

#include <optional>
#include <string>

#include "Platform/runtime/Timer.h"

namespace kestramond {

struct CompassHeadingState {
    std::optional<platform::Timer> compassHeadingTimer;
    std::optional<std::string> compassHeadingPending;  // the title the timer will show
};

}  // namespace kestramond
