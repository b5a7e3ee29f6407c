#pragma once

// The live window preview card as the ring drives it: who owns it (the hover or an aim), its
// growth and the spring that grows it, whether it shrinks back into its pill, how far it was
// carried, the pill whose card holds a crossing swipe, and the survey of the ring's windows once
// the ring has settled. Main thread only.

#include <memory>
#include <optional>

#include "Kestramond/session/SpringHandle.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Point.h"

namespace kestramond {

struct WindowCardState {
    bool byHover = false;
    std::optional<platform::Uuid> swipeHeld;
    double t = 0;
    std::shared_ptr<SpringHandle> spring;
    bool shrinking = false;
    platform::Point carry;
    // Display time of the previous card step; 0 while idle.
    double lastTick = 0;
    // A window survey is wanted (armed by each ring's window session), and the ring's emergence
    // at the previous survey step.
    bool surveyArmed = false;
    std::optional<double> surveyClock;
};

}  // namespace kestramond
