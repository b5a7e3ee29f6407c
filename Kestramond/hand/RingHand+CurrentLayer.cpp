// The controller's side of the view model for the current layer and level: the new layer's root
// pushed in, the current level's rows re-pushed after a folder or the alternates change, the
// layer keys and firm-press pills told to the trigger engine, the disabled root seats, the search
// marks, and the compass lane's per-session state cleared.

#include <algorithm>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/ConfigRingKeys.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/RingPorts.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/foundation/Text.h"

namespace kestramond {

void RingHand::resetPickerState() {
    advanceCompass(CompassSwapEvent::dismissed());
    session().setPendingAnchorOverride(std::nullopt);
    if (model()) model()->hubXArmingSuppressed = false;
    ringPointer().stopRecenterGlide();
    arrangeModePort().endDrawnFlight();
    session().setEdgeWarp(std::nullopt);
    picker_.drilledLane.reset();
    picker_.pillLanes.clear();
    picker_.disabledIndices.clear();
    picker_.windowResolved = false;
    if (model()) model()->disabledRootIndices = std::set<int>{};
    picker_.windowWatchTimer.invalidate();
    picker_.windowWatchTimer = platform::Timer{};
}

bool RingHand::hubXArmed() const {
    return model() && model()->hubXArmed();
}

void RingHand::setHubXArmed(bool armed) {
    if (model()) model()->hubXArmed = armed;
}

}  // namespace kestramond
