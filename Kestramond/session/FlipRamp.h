#pragma once

// A layer flight in progress: which way it goes, where it stands and whether the old layer leaves
// as a picture on the ghost. The frame clock advances it; cutting the layer motion ends it.

#include <optional>
#include <string>
#include <vector>

#include "KestramondCore/layout/LayerJump.h"

namespace kestramond {

struct FlipRamp {
    LayerTurn turn = LayerTurn::deeper;
    double u = 0;  // 0 deeper, 1 back at the start
    bool ghostLeaving = false;
    int frames = 0;
    double began = 0;
    // One entry per frame (time, progress, the ring's and the ghost's looks), kept in a
    // developer build.
    std::optional<std::vector<std::string>> trace;
    bool operator==(const FlipRamp&) const = default;
};

}  // namespace kestramond
