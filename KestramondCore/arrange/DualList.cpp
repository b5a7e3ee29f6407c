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

}  // namespace kestramond
