/*
 * Stateless tests on values the caller tracks: seat ordinals, distances and a swap count.
 */
#include "KestramondCore/arrange/SwapUnderHand.h"

namespace kestramond {

bool SwapUnderHand::handLeft(int seat, std::optional<int> petalOrd, double petalDist,
                             std::optional<int> shelfOrd, double shelfDist, double reach) {
    const bool nearPetal = petalOrd == seat && petalDist <= reach;
    const bool nearShelf = shelfOrd == seat && shelfDist <= reach;
    return !nearPetal && !nearShelf;
}

// Two swaps cancel out, so counts of 1 or 3 leave one to undo and 2 leaves none.
bool SwapUnderHand::undoes(int swapsThisDrag, std::optional<int> swapSeat, int leftSeat) {
    return swapsThisDrag > 0 && swapsThisDrag % 2 == 1 && swapSeat == leftSeat;
}

}  // namespace kestramond
