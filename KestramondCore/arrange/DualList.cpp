/*
 * Holds the ring-size rules and the plain seat arithmetic that the list templates build on.
 */
#include "KestramondCore/arrange/DualList.h"

namespace kestramond {

bool DualList::allowsPlaceholderHosts(int slotCount) {
    return slotCount == 7 || slotCount == 8;
}

bool DualList::compactSeats(int slotCount) {
    return slotCount == 7;
}

bool DualList::blanksAreRows(int slotCount) {
    return slotCount == 8;
}

bool DualList::ringWraps(int slotCount) {
    return blanksAreRows(slotCount);
}

DualList::RowPreview DualList::RowPreview::zero(int slotCount) {
    // A negative slot count gives empty vectors.
    const std::vector<int> zeros(static_cast<std::size_t>(std::max(slotCount, 0)), 0);
    return {zeros, zeros, zeros, zeros};
}

int DualList::wrapSeat(std::int64_t value, int slotCount) {
    const std::int64_t n = slotCount;
    // The slot count must not be 0. Adding n brings negative remainders back: -1 on eight seats
    // becomes 7.
    return static_cast<int>(((value % n) + n) % n);
}

int DualList::clampSeat(int seat, int slotCount) {
    // The inner max keeps the upper bound from falling below 0, so a ring without seats yields 0.
    return std::clamp(seat, 0, std::max(slotCount - 1, 0));
}

std::optional<std::size_t> DualList::firstSeatedAt(const std::vector<int>& table, int seat) {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i] == seat) return i;
    return std::nullopt;
}

}  // namespace kestramond
