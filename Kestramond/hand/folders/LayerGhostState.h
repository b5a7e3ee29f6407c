#pragma once

// What the layer flights keep beside the flight itself: the frame time of its last step, and the
// ghost picture's state (whether it holds a copy of the ring at rest, the pending copy and its
// last reading of the emergence, the hub mask it wears on top and where it was last stacked).
// The ghost's views and model live with the panel. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "Platform/drawing/Layer.h"
#include "Platform/runtime/WorkItem.h"

namespace kestramond {

struct LayerGhostState {
    // Frame time of the flight's last step; 0 when none.
    double lastFlipTime = 0;
    // The ghost holds a copy of the ring at rest.
    bool ready = false;
    // The pending copy of the ring into the ghost.
    std::optional<platform::WorkItem> syncWork;
    // The emergence seen at the last copy try; two readings must agree.
    std::optional<double> syncClock;
    // On top the ghost leaves the live hub uncovered: a mask with the hub cut out, and the view
    // and hub sizes it was built for.
    std::shared_ptr<platform::drawing::ShapeLayer> hubMask;
    std::string hubMaskKey;
    // Where the ghost view was last stacked; none before the first placement.
    std::optional<bool> isOnTop;
};

}  // namespace kestramond
