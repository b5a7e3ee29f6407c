/*
 * Decides from plain values, without any state, which seats are free, whether a ring offers them
 * and what a click does.
 */
#include "KestramondCore/arrange/AddSeat.h"

#include <algorithm>

namespace kestramond {

std::vector<int> AddSeat::freeSlots(const std::vector<int>& taken, int slotCount) {
    std::vector<int> out;
    // With `taken` {0, 2} and four slots the result is {1, 3}; zero slots give an empty list.
    for (int seat = 0; seat < slotCount; ++seat)
        if (std::find(taken.begin(), taken.end(), seat) == taken.end()) out.push_back(seat);
    return out;
}

bool AddSeat::wears(bool fixedSeats, bool isArranging, bool isCompass) {
    return fixedSeats && !isArranging && !isCompass;
}

AddSeat::Step AddSeat::step(bool revealed, bool anyRevealed) {
    if (revealed) return Step::openEditor;
    return anyRevealed ? Step::dismiss : Step::reveal;
}

}  // namespace kestramond
