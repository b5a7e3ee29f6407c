#include "Kestramond/session/RingSession.h"

#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingPorts.h"

namespace kestramond {

int RingSession::currentLayer() const {
    if (!state_.currentLayerID) return 0;
    for (std::size_t i = 0; i < state_.effectiveLayers.size(); ++i)
        if (state_.effectiveLayers[i].id == *state_.currentLayerID) return static_cast<int>(i);
    return 0;
}

bool RingSession::revealHeld() const {
    return state_.quickSwipeHang.has_value() || handPort().earlyArrowHold().has_value() ||
           (handPort().earlyArrowPending() && handPort().earlyArrowUnseen());
}

void RingSession::setEffectiveLayers(std::vector<Layer> layers) {
    state_.effectiveLayers = std::move(layers);
    ringComposition().publishOpenRingKeys();
}

}  // namespace kestramond
