#include "Kestramond/session/RingPointer.h"
#include "Kestramond/overlays/TrailStore.h"

namespace kestramond {

RingPointer::RingPointer(RingSession& session) : RingPart(session) {}

RingPointer::~RingPointer() {
    recenterAnimTimer_.invalidate();
}

TrailStore& RingPointer::trail() {
    return trailStore_;
}

void RingPointer::stopSettleTimer() {
    settleTimer_.invalidate();
    settleTimer_ = platform::Timer{};
}

void RingPointer::addBloomHandTravel(double step) {
    bloomHandTravel_ += step;
}

}  // namespace kestramond
