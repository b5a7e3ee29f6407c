#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/session/RingPorts.h"

namespace kestramond {

RingFiring::RingFiring(RingSession& session) : RingPart(session) {}

RingFiring::~RingFiring() = default;

void RingFiring::setSessionCommitted(bool committed) {
    sessionCommitted_ = committed;
}

void RingFiring::setFiredThrowLanding(std::optional<platform::Point> landing) {
    firedThrowLanding_ = landing;
}

// The session's own objects and the concerns below the hand reach this object through its port.
FiringPort& RingSession::firingPort() const {
    return ringFiring();
}

}  // namespace kestramond
