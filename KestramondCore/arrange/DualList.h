#pragma once

// The seat-list engine of arrange mode: a ring (the root ring or an open folder's satellite) kept
// as one ordered list of entries and a slot count. Nothing here keeps state: every function takes
// the list and the slot count and recomputes what it needs.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "KestramondCore/model/PillProtocols.h"

namespace kestramond {

struct DualList {
    // One seat per entry, in list order. Each entry wishes for its own `slot` (else its index),
    // clamped to 0 … n − 1; a taken seat moves the wish on to (seat + 1) modulo n, so an earlier
    // entry wins a contested seat. More entries than seats give the identity table.
    template <DualListItem Item>
    static std::vector<int> slotTable(const std::vector<Item>& list, int slotCount);
};

template <DualListItem Item>
std::vector<int> DualList::slotTable(const std::vector<Item>& list, int slotCount) {
    std::vector<int> table(list.size());
    if (slotCount < static_cast<int>(list.size())) {
        for (std::size_t i = 0; i < list.size(); ++i) table[i] = static_cast<int>(i);
        return table;
    }
    // A ring has at most a handful of seats: the taken set is a bit mask where it fits.
    std::vector<bool> wide;
    std::uint64_t narrow = 0;
    const bool fits = slotCount <= 64;
    if (!fits) wide.assign(static_cast<std::size_t>(slotCount), false);
    const auto taken = [&](int seat) {
        return fits ? ((narrow >> seat) & 1) != 0 : wide[static_cast<std::size_t>(seat)];
    };
    for (std::size_t i = 0; i < list.size(); ++i) {
        const long wish = list[i].slot ? long(*list[i].slot) : long(i);
        int seat = static_cast<int>(std::clamp<long>(wish, 0, slotCount - 1));
        while (taken(seat)) seat = (seat + 1) % slotCount;
        if (fits)
            narrow |= std::uint64_t{1} << seat;
        else
            wide[static_cast<std::size_t>(seat)] = true;
        table[i] = seat;
    }
    return table;
}

}  // namespace kestramond
