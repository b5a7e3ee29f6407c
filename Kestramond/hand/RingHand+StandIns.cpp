// The steps of the open and close whose work belongs to concerns of the controller that are not
// built yet (the pen, folders and satellites, confirmation, the hand, arrange mode),
// and the least of firing, folders, tethers, cues, arrange and add seats that the
// ring's state, input and hover call: each is recorded in `StandInCalls` under its own name, so
// the session's order can be checked, and its body is replaced where that concern is built. The
// editor focus is real.

#include <algorithm>
#include <cstdio>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/feel/Haptics.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/runtime/Clock.h"
#include "Platform/ui/Animation.h"

namespace kestramond {

// Inside the hub's radius, unless the compass leans toward a seat or commits to one.
bool RingHand::hubTouched(double hubD2, double hubHitR2) const {
    if (hubD2 > hubHitR2) return false;
    if (!model()) return true;
    const CompassTransition::Kind kind = model()->compassTransition.peek().kind;
    return kind == CompassTransition::Kind::idle || kind == CompassTransition::Kind::arriving;
}

void RingHand::noteHubClose(double hubRadius) {
    char line[48];
    std::snprintf(line, sizeof line, "noteHubClose %.0f", hubRadius);
    StandInCalls::recordRing(line);
}

}  // namespace kestramond
