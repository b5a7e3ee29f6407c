#pragma once

// The compass lane's per-session state: the lane it drilled into, the lane behind each of its
// pills, the seats that cannot be chosen, when it opened, and the window watch with the trigger
// point it probes, and the hand after a lane switch. Main thread only.

#include <optional>
#include <set>
#include <unordered_map>

#include "KestramondCore/input/GrammarEngine.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Point.h"
#include "Platform/runtime/Timer.h"

namespace kestramond {

struct PickerState {
    std::optional<GrammarEngine::PickerLane> drilledLane;
    std::unordered_map<platform::Uuid, GrammarEngine::PickerLane> pillLanes;
    std::set<int> disabledIndices;
    bool windowResolved = false;
    platform::Timer windowWatchTimer;
    // Uptime of the compass's opening.
    double openedAt = 0;
    // The trigger point the watch probes (display coordinates).
    std::optional<platform::Point> probePointCG;
    // The seat whose hover click sounded on the compass.
    std::optional<int> hoverRung;
    // Uptime of the last lane switch, and whether the hand has settled since.
    double lastFlickDrill = -1e9;
    bool postSwitchHandSettled = true;
};

}  // namespace kestramond
