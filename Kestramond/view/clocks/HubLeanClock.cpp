/*
 * Stores a new lean and, only when its width or height differs, stamps the time before calling
 * `onMove`, so the callback already sees the new `movedAt`.
 */
#include "Kestramond/view/clocks/HubLeanClock.h"

#include "Platform/runtime/Clock.h"

namespace kestramond {

void HubLeanClock::setTilt(platform::Size tilt) {
    const platform::Size old = tilt_();
    tilt_ = tilt;
    const platform::Size now = tilt_();
    if (now.width == old.width && now.height == old.height) return;
    movedAt = platform::Clock::shared().mediaTime();
    if (onMove) onMove();
}

}  // namespace kestramond
