#pragma once

// The presses a click starts that may become a tear off the ring: a press on the window preview
// card (the app pill it would tear), the replay of a released press as a plain click, and the
// spring that pulls a torn pill back home. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "Kestramond/config/SliceConfig.h"
#include "Kestramond/session/SpringHandle.h"
#include "Platform/geometry/Point.h"

namespace kestramond {

struct TearPressState {
    struct CardPress {
        platform::Point start;
        SliceConfig appPill;
        std::string bundleId;
    };
    std::optional<CardPress> cardPress;
    // A released press replays its click: no tear press and no card test this time.
    bool folderPressReplay = false;
    std::shared_ptr<SpringHandle> tearSpring;
    // The spring home's factor on the pull-out's drift: 1 at the release, sprung to 0.
    double tearReleaseK = 0;
};

}  // namespace kestramond
