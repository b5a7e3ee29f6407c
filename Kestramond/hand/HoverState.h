#pragma once

// What the hover body keeps beyond the session's shared fields: the folder that may not drill
// again until the hand leaves it, whether the pill the hand passes through is a folder, the
// inline confirmation's open time and the hand's last progress along its spoke, and the two trace
// clocks shared by every controller. `HoverMove` is one pointer move measured against the ring
// frame, handed to the body's branches. Times are uptime seconds. Main thread only.

#include <optional>

#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Point.h"

namespace kestramond {

struct HoverState {
    // Set when a bloom is closed by hand while the hand still touches its folder; no drill into
    // that folder until the hand steps off it or comes home.
    std::optional<platform::Uuid> suppressReDrillID;
    // Whether the root pill and the petal of the transits under way are folders with children,
    // read once when the hand enters them.
    bool transitIsFolder = false;
    bool satTransitIsFolder = false;
    // When the inline confirmation's flanks opened, and the hand's last `along` value.
    std::optional<double> confirmOpenTime;
    std::optional<double> confirmPrevAlong;

    void reset() {
        suppressReDrillID.reset();
        transitIsFolder = false;
        satTransitIsFolder = false;
        confirmOpenTime.reset();
        confirmPrevAlong.reset();
    }
};

// One pointer move in the ring frame (a square of `frameSide` centred in the panel, origin top
// left, y down): the frame-local point, its offset from the frame centre and the shared radii.
struct HoverMove {
    platform::Point screen;
    platform::Point local;
    double pillSize = 0;
    double orbit = 0;
    double frameSide = 0;
    double frameCenter = 0;
    double dx = 0;
    double dy = 0;
    double d2 = 0;
    double hubR = 0;
    double pillHitR = 0;
    int count = 0;  // root pills in the model
    bool beyondArmReach = false;
};

}  // namespace kestramond
