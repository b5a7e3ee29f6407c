#pragma once

// The caught hand: while a folder glides open the pointer is frozen and the finger ignored
// until it lifts; a failsafe timer lets it go if nothing else does. One member of the
// controller (`handCatch`); main thread only.

#include <optional>

#include "Platform/runtime/Timer.h"

namespace kestramond {

struct HandCatchState {
    bool handCaught = false;
    std::optional<platform::Timer> handCatchFailsafe;
};

}  // namespace kestramond
