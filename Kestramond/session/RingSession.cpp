#include "Kestramond/session/RingSession.h"

#include "Kestramond/menu/RadialMenuController.h"

#include "Kestramond/view/kit/CardGlassChoice.h"

#include <limits>
#include <optional>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/diagnostics/LiveLog.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/overlays/GlobalCursorOverlay.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/tours/IntroTestButtons.h"
#include "Kestramond/triggers/FingerBadge.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/DistributedNotificationCenter.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

RingSession* RingSession::shared() {
    return RadialMenuController::shared();
}

int RingSession::currentLayer() const {
    if (!state_.currentLayerID) return 0;
    for (std::size_t i = 0; i < state_.effectiveLayers.size(); ++i)
        if (state_.effectiveLayers[i].id == *state_.currentLayerID) return static_cast<int>(i);
    return 0;
}

bool RingSession::revealHeld() const {
    return state_.quickSwipeHang.has_value() || ringHand().earlyArrowHold().has_value() ||
           (ringHand().earlyArrowPending() && ringHand().earlyArrowUnseen());
}

void RingSession::setEffectiveLayers(std::vector<Layer> layers) {
    state_.effectiveLayers = std::move(layers);
    ringComposition().publishOpenRingKeys();
}

}  // namespace kestramond
