#include "Kestramond/hand/firing/RingFiring.h"

namespace kestramond {

RingFiring::RingFiring(RingSession& session) : RingPart(session) {}

RingFiring::~RingFiring() = default;

void RingFiring::setSessionCommitted(bool committed) {
    sessionCommitted_ = committed;
}

void RingFiring::setFiredThrowLanding(std::optional<platform::Point> landing) {
    firedThrowLanding_ = landing;
}

}  // namespace kestramond
