/*
 * Derives the drop mode from buttons and shift; folder beats insert, and swap remains when neither
 * is on.
 */
#include "KestramondCore/arrange/ArrangeDropMode.h"

namespace kestramond {

ArrangeDropMode ArrangeDropMode::from(bool insertOn, bool folderOn) {
    if (folderOn) return folder;
    return insertOn ? insert : swap;
}

ArrangeDropMode ArrangeDropMode::press(ArrangeDropMode pressed, ArrangeDropMode current) {
    // Swap is the off state, so pressing it while current changes nothing.
    if (pressed == current) return swap;
    return pressed;
}

ArrangeDropMode ArrangeDropMode::lit(ArrangeDropMode mode, bool shiftHeld) {
    if (mode == folder || !shiftHeld) return mode;
    return insert;
}

}  // namespace kestramond
