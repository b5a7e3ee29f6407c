/*
 * Picks a drop's intent, testing the tray before the option key.
 */
#include "KestramondCore/arrange/ArrangeDropIntent.h"

namespace kestramond {

ArrangeDropIntent ArrangeDropIntent::of(bool optionHeld, bool overTray) {
    if (overTray) return trayCopy;
    return optionHeld ? copy : move;
}

}  // namespace kestramond
