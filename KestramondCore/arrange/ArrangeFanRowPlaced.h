#pragma once

// Where one open-folder row is drawn in arrange mode. `altLeg`, `altEntrance` and `alt` are
// present exactly when the row has an alternative.

#include <optional>

#include "Platform/geometry/Point.h"

namespace kestramond {

struct ArrangeFanRowPlaced {
    std::optional<platform::Point> main = std::nullopt;  // without the hand offset
    std::optional<platform::Point> anchor = std::nullopt;
    std::optional<platform::Point> altLeg = std::nullopt;  // where it rests or is headed
    std::optional<platform::Point> altEntrance = std::nullopt;
    std::optional<platform::Point> alt = std::nullopt;
    // The petal seat point a slotted alternative would be promoted to.
    std::optional<platform::Point> promoTo = std::nullopt;
    bool operator==(const ArrangeFanRowPlaced&) const = default;
};

}  // namespace kestramond
