// The steps of the open and close whose work belongs to concerns of the controller that are not
// built yet (the pen, folders and satellites, confirmation, the hand, arrange mode),
// and the least of firing, folders, tethers, cues, arrange and add seats that the
// ring's state, input and hover call: each is recorded in `StandInCalls` under its own name, so
// the session's order can be checked, and its body is replaced where that concern is built. The
// editor focus is real.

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

void RingCarry::endSpringForSession(const std::string& why) {
    StandInCalls::recordRing("endSpringForSession " + why);
}

void RingCarry::updateSpringMove(platform::Point at) {
    char line[64];
    std::snprintf(line, sizeof line, "updateSpringMove %.0f,%.0f", at.x, at.y);
    StandInCalls::recordRing(line);
}

// No spring-loaded folder answers a hover yet.
std::optional<RingCarry::SpringTarget> RingCarry::springFollow(const SatHover::Decision&,
                                                               ArrangeSurface, platform::Point) {
    return std::nullopt;
}

void RingCarry::armSpring(const std::optional<SpringTarget>& target) {
    if (target) StandInCalls::recordRing("armSpring " + std::to_string(target->seat));
}

// The dial turns its own app's volume; the app under the pointer is not looked for yet.
std::optional<std::string> RingCarry::dialApp(const SliceConfig& pill) const {
    if (pill.bundleId && !pill.bundleId->empty()) return pill.bundleId;
    return std::nullopt;
}

void RingCarry::menuDialHoverChanged() {
    StandInCalls::recordRing("menuDialHoverChanged");
}

}  // namespace kestramond
