#pragma once

// One step of the arrange undo history: the layer it belongs to and that layer's root pills
// before the change. Stand-in until the arrange store is built (it adds the whole-menu step).

#include <vector>

#include "Kestramond/config/SliceConfig.h"
#include "KestramondCore/model/LayerRef.h"

namespace kestramond {

struct ArrangeSnapshot {
    LayerRef ref;
    std::vector<SliceConfig> slices;
};

}  // namespace kestramond
