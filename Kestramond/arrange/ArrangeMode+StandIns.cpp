// The steps of the open and close whose work belongs to concerns of the controller that are not
// built yet (the pen, folders and satellites, confirmation, the hand, arrange mode),
// and the least of firing, folders, tethers, cues, arrange and add seats that the
// ring's state, input and hover call: each is recorded in `StandInCalls` under its own name, so
// the session's order can be checked, and its body is replaced where that concern is built. The
// editor focus is real.

#include <algorithm>
#include <cstdio>

#include "Kestramond/StandInCalls.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/feel/Haptics.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/RingSession.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/runtime/Clock.h"
#include "Platform/ui/Animation.h"

namespace kestramond {

// Only the mode's flag and the focus keys' switch: the rest of entering is not built.
void ArrangeMode::enterArrangeMode(const std::string& via) {
    StandInCalls::recordRing("enterArrangeMode via=" + via);
    if (!model() || !session().isVisible()) return;
    writeChanged(model()->arrangeFocusOn, ConfigManager::shared().config().focusModeOn);
    writeChanged(model()->editArrangeMode, true);
}

void ArrangeMode::leaveArrange(const std::string& via) {
    StandInCalls::recordRing("leaveArrange via=" + via);
    if (model()) writeChanged(model()->editArrangeMode, false);
}

// Arrange mode's enlarged panel is not built: the ring sits at the panel's edge.
double ArrangeMode::arrangeHeadroomInset() const {
    return 0;
}

bool ArrangeMode::openFolderInArrange(const SliceConfig& folder, ArrangeHand,
                                      const std::string& via) {
    StandInCalls::recordRing("openFolderInArrange " + folder.label + " via=" + via);
    return false;
}

}  // namespace kestramond
