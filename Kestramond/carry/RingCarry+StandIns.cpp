// The ring dials' steps until they are built: each is recorded in `StandInCalls` under its own
// name.

#include <algorithm>
#include <cstdio>

#include "Kestramond/StandInCalls.h"
#include "Kestramond/carry/RingCarry.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/feel/Haptics.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/runtime/Clock.h"
#include "Platform/ui/Animation.h"

namespace kestramond {

void RingCarry::endMenuDialTurn() {
    StandInCalls::recordRing("endMenuDialTurn");
}

void RingCarry::menuDialHoverChanged() {
    StandInCalls::recordRing("menuDialHoverChanged");
}

}  // namespace kestramond
