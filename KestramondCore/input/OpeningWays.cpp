/*
 * Turns the settings into live ways by plain boolean rules; with `capsLockKeys` and `hyperKey`
 * both true, only the Caps Lock keys are live.
 */
#include "KestramondCore/input/OpeningWays.h"

namespace kestramond {

OpeningWays::Live OpeningWays::live(bool capsLockKeys, bool swipe, bool hyperKey) {
    return {!capsLockKeys, swipe && !capsLockKeys, capsLockKeys && hyperKey,
            hyperKey && !capsLockKeys};
}

bool OpeningWays::settledCapsLockKeys(bool capsLockKeys, bool singleKeysOn, bool preferCapsLock) {
    return capsLockKeys && !(singleKeysOn && !preferCapsLock);
}

}  // namespace kestramond
