/*
 * Holds the rules for a ring's content source and for opening rings without pills, as pure
 * functions of flags.
 */
#include "KestramondCore/model/RingSource.h"

namespace kestramond {

// The hub-alone test wins over everything; a missing menu matters only for context rings.
RingSource RingSource::decide(bool hubAlone, bool menuExists, bool isContext) {
    if (hubAlone) return RingSource::hubAlone;
    if (isContext && !menuExists) return setUp;
    return stored;
}

bool EmptyRing::opens(bool menuExists, int layerCount, bool fabricated) {
    if (fabricated) return true;
    return menuExists && layerCount > 0;
}

bool EmptyRing::wearsFurniture(bool isRoot, bool isEmpty, bool isCompass) {
    return isRoot && isEmpty && !isCompass;
}

}  // namespace kestramond
