// The controller's side of the view model for the current layer and level: the new layer's root
// pushed in, the current level's rows re-pushed after a folder or the alternates change, the
// layer keys and firm-press pills told to the trigger engine, the disabled root seats, the search
// marks, and the compass lane's per-session state cleared.

#include <algorithm>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/ConfigRingKeys.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/foundation/Text.h"

namespace kestramond {

void RingFolders::closeSatelliteHoverCleanup() {
    ringHand().setHovered(ArrangeSurface::satellite, std::nullopt, false);
    ringHand().setSatTransitPetal(std::nullopt);
}

}  // namespace kestramond
