#pragma once

// Drawing order among siblings: a child wrapped in `.zIndex(z)` draws by z, lowest first; equal
// z (and no z, which is 0) keeps declaration order. Layout never looks at it.

#include <vector>

#include "Platform/ui/HostingView.h"

namespace platform::ui {

// Whether a child of `n` carries a z index (otherwise declaration order is drawing order).
bool ordersByZ(const RNode& n);
// The children of `n` in drawing order (null slots left out); hit testing walks it backwards.
std::vector<const RNode*> drawingOrder(const RNode& n);

}  // namespace platform::ui
