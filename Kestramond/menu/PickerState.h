#pragma once

// The compass lane's per-session state: the lane it drilled into, the lane behind each of its
// pills, the seats that cannot be chosen, and the window census watch. Main thread only.

#include <optional>
#include <set>
#include <unordered_map>

#include "KestramondCore/input/GrammarEngine.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/runtime/Timer.h"

namespace kestramond {

struct PickerState {
    std::optional<GrammarEngine::PickerLane> drilledLane;
    std::unordered_map<platform::Uuid, GrammarEngine::PickerLane> pillLanes;
    std::set<int> disabledIndices;
    bool windowResolved = false;
    platform::Timer windowWatchTimer;
};

}  // namespace kestramond
