#include "Kestramond/session/RingClock.h"

namespace kestramond {

RingClock::RingClock(RingSession& session) : RingPart(session) {}

RingClock::~RingClock() {
    stopWatchingForChange();
    if (frameLink_) frameLink_->invalidate();
}

void RingClock::forgetBandClose() {
    bandCloseSince_.reset();
}

void RingClock::beginBandClose(double now) {
    bandCloseSince_ = now;
    bandCloseFrames_ = 0;
}

}  // namespace kestramond
