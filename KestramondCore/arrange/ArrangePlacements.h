#pragma once

// Stand-in until the arrange engine is built: the arrange placements the ring's bands memoise,
// as plain records (offsets and points are the engine's to define).

#include <optional>
#include <vector>

#include "Platform/geometry/Point.h"

namespace kestramond {

// Where a root row is drawn in arrange mode.
struct ArrangeRootRowPlaced {
    platform::Point main;
    std::optional<platform::Point> alt;
    // The point a coupled pair lands on.
    std::optional<platform::Point> coupleTarget;
    bool operator==(const ArrangeRootRowPlaced&) const = default;
};

// Where a folder row is drawn in arrange mode.
struct ArrangeFanRowPlaced {
    std::optional<platform::Point> main;
    std::optional<platform::Point> alt;
    bool operator==(const ArrangeFanRowPlaced&) const = default;
};

// The open folder's arrange context.
struct ArrangeFanContext {
    std::vector<double> seatAngles;
    bool operator==(const ArrangeFanContext&) const = default;
};

}  // namespace kestramond
