#pragma once

// The live window preview card as the ring drives it: who owns it (the hover or an aim), its
// growth and the spring that grows it, whether it shrinks back into its pill, how far it was
// carried, and the pill whose card holds a crossing swipe. Main thread only.

#include <memory>
#include <optional>

#include "Kestramond/menu/SpringHandle.h"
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
};

}  // namespace kestramond
