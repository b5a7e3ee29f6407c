#pragma once

// When a sides swap that arrange mode made under the hand in the middle of a drag is taken back.

#include <optional>

namespace kestramond {

struct SwapUnderHand {
    // The hand is within `reach` of neither side of the swap seat (a missing ordinal never
    // matches).
    static bool handLeft(int seat, std::optional<int> petalOrd, double petalDist,
                         std::optional<int> shelfOrd, double shelfDist, double reach);
    // A swap is in effect (an odd count this drag) and the hand left its seat.
    static bool undoes(int swapsThisDrag, std::optional<int> swapSeat, int leftSeat);
};

}  // namespace kestramond
