#pragma once

// Where one root row is drawn in arrange mode, relative to the hub.

#include <optional>

#include "Platform/geometry/Point.h"

namespace kestramond {

struct ArrangeRootRowPlaced {
    platform::Point main{};    // the main pill, without the hand offset
    platform::Point anchor{};  // where the row's alternative anchors on the shelf
    // Present exactly when the row has an alternative.
    std::optional<platform::Point> altEntrance = std::nullopt;
    // Where a couple puts the alternative, when one acts on it.
    std::optional<platform::Point> altCouple = std::nullopt;
    // The alternative's drawn point (with the hand when it is held); present exactly when the
    // row has an alternative.
    std::optional<platform::Point> alt = std::nullopt;
    // The couple target set this frame, when a couple acted on this row.
    std::optional<platform::Point> coupleTarget = std::nullopt;
    bool operator==(const ArrangeRootRowPlaced&) const = default;
};

}  // namespace kestramond
