#pragma once

// What every row of the root ring shares in one arrange frame: sizes, the seat table, what the
// hand holds and where, the couple, how far alternatives have come out, the outer drop target.

#include <optional>
#include <unordered_map>
#include <vector>

#include "KestramondCore/arrange/ArrangeMotion.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Size.h"

namespace kestramond {

struct ArrangeRootContext {
    double pillSize = 0;
    double orbit = 0;                                      // the radius of the main ring
    std::optional<std::vector<int>> table = std::nullopt;  // entry i: the seat of row i
    std::optional<int> heldMain = std::nullopt;            // row of the main pill in the hand
    std::optional<int> heldAlt = std::nullopt;             // row whose alternative is in the hand
    platform::Size hand{};                                 // the drag's hand offset
    std::optional<ArrangeMotion::Couple> couple = std::nullopt;
    double altOut = 1;                              // 0 … 1; exactly 1 is fully out
    std::optional<int> outerTarget = std::nullopt;  // the shelf seat the drag targets
    std::optional<int> outerFrom = std::nullopt;    // the seat that drag started from
    // The seat pinned for a dragged alternative, by the alternative's id.
    std::unordered_map<platform::Uuid, int> originPins{};
    bool operator==(const ArrangeRootContext&) const = default;
};

}  // namespace kestramond
