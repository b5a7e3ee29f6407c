// The touch monitor's flags and its reset; the devices, frames, taps and landings have files of
// their own.

#include "Kestramond/triggers/TouchMonitor.h"

#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

// The hook is registered while this file's statics are initialised; the returned value merely
// gives the constant something to hold.
const bool touchMonitorResetRegistered = [] {
    platform::ResetHooks::add("TouchMonitor", [] { TouchMonitor::resetForTests(); });
    return true;
}();

}  // namespace

// Takes the monitor's lock, so the caller must not hold it. Assigning false empties the lift
// tables too.
TouchOpenHint& TouchOpenHint::operator=(bool on) {
    on_.store(on);
    // Each open of the ring starts the lifts afresh.
    std::lock_guard guard(TouchMonitor::lock);
    TouchMonitor::liftOrigin.clear();
    TouchMonitor::liftTravel.clear();
    TouchMonitor::liftPresent.clear();
    return *this;
}

void TouchMonitor::resetForTests() {
    (void)touchMonitorResetRegistered;
    available = false;
    lastDiscovery = 0;
    deviceList.clear();
    calibrating = false;
    anyFingerTapWanted = false;
    onTwist = nullptr;
    onRelease = nullptr;
    onFingerTap = nullptr;
    onFourFingerTap = nullptr;
    mtLayoutBroken = false;
    // Has to come before the lock below: this assignment takes the same non-recursive mutex and
    // would otherwise block on itself.
    menuOpenHint = false;
    std::lock_guard guard(lock);
    startedDevices.clear();
    startedRefs.clear();
    perDevice.clear();
    fingersDown = 0;
    burstStart.reset();
    burstBase = burstPeak = burstGestureFrames = 0;
    // setFingers compares the fall time with exactly this value to tell that no fall has begun,
    // and a count change this long ago passes as steady.
    burstPeakAt = burstFallStartAt = countChangedAt = kDistantPast;
    burstFired = clickDuringTouch = movedDuringTouch = false;
    countHistory.clear();
    fingerFirstState.clear();
    fingerLastState.clear();
    fingerSize.clear();
    fingerShape.clear();
    landingStamp.clear();
    fingerOrigins.clear();
    fingerLast.clear();
    touchingIDs.clear();
    lastFrameIDs.clear();
    twist = CoinTwist{};
    liftOrigin.clear();
    liftTravel.clear();
    liftPresent.clear();
    mtposFrames = 0;
    mtposLastLog = kDistantPast;
    scopePrev.clear();
    scopePrevT = 0;
    oneFingerID.reset();
    oneFingerLast = {};
    oneFingerSum = {};
}

}  // namespace kestramond
