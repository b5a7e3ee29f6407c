// Folders on the open ring: which form a folder opens in (a bloom, a drilled ring, a strip),
// going back one level, and whether the hand still carries a drill's momentum.

#include "Kestramond/menu/RadialMenuController.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

bool RadialMenuController::stillMomentum(Separation::Act act) const {
    const double since = platform::Clock::shared().uptime() - picker.lastFlickDrill;
    return Separation::isMomentum(act, since, picker.postSwitchHandSettled);
}

}  // namespace kestramond
