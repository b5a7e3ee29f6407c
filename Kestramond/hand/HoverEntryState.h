#pragma once

// What the hover door keeps between two pointer positions: the previous position and the step
// from it (the first after an opening is measured from the last of the previous session).
// Main thread only.

#include <optional>

#include "Platform/geometry/Point.h"

namespace kestramond {

struct HoverEntryState {
    std::optional<platform::Point> probeLastHover;
    double probeHoverStep = 0;
};

}  // namespace kestramond
