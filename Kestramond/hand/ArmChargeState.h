#pragma once

// The developer arm-charge experiment's clock: when the charge began (frame-clock seconds; 0: not
// charging) and the frames stepped since. Held by `RingHand`; main thread only.

namespace kestramond {

struct ArmChargeState {
    double startAt = 0;
    int frames = 0;
};

}  // namespace kestramond
