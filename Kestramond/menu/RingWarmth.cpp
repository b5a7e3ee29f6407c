/*
 * Ties the ring's warm state to the object's lifetime: destruction unregisters the entrance
 * observer and stops the three rewarm timers, while stopIdleRewarm stops only the idle one.
 */
#include "Kestramond/menu/RingWarmth.h"

#include "Platform/foundation/DistributedNotificationCenter.h"

namespace kestramond {

RingWarmth::RingWarmth(RingSession& session) : RingPart(session) {}

RingWarmth::~RingWarmth() {
    platform::DistributedNotificationCenter::default_().removeObserver(entranceObserver_);
    rewarm_.idleTimer.invalidate();
    rewarm_.lightTimer.invalidate();
    rewarm_.ghostWatch.invalidate();
}

void RingWarmth::setRehearsing(bool on) {
    rehearsing_ = on;
}

void RingWarmth::stopIdleRewarm() {
    // The light timer and ghost watch keep running.
    rewarm_.idleTimer.invalidate();
}

// The concerns below the coordinator reach this object through its port.
WarmthPort& RingSession::warmthPort() const {
    return ringWarmth();
}

}  // namespace kestramond
