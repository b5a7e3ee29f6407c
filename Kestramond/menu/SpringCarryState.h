#pragma once

// Stand-in for the carry through spring-loaded folders until it is built: whether a carry is
// under way (where it began) and where the spring logic last saw the hand.

#include <optional>

#include "Platform/geometry/Point.h"

namespace kestramond {

struct SpringCarryState {
    std::optional<platform::Point> springMove;
    platform::Point springHand;
};

}  // namespace kestramond
