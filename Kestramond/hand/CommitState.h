#pragma once

// What the commit path keeps between calls: the pill waiting for its app's window census, the
// running fire pulse's start, and the open undo window with its timer and exit token. Main
// thread only.

#include <optional>

#include "Kestramond/config/SliceConfig.h"
#include "Platform/ax/AxElement.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Point.h"
#include "Platform/input/EventPost.h"
#include "Platform/runtime/Timer.h"

namespace kestramond {

// An action held back so a click on its badge can cancel it. Times are uptime seconds.
struct PendingUndo {
    SliceConfig slice;
    std::optional<std::string> target;
    std::optional<platform::Point> point;
    std::optional<platform::AxElement> window;
    double startedAt = 0;
    double seconds = 0;
    bool untilKeyUp = false;
    double firedAt = 0;
    // The pill's keys, promised at the pick: a ring's close that waits for them (a desktop's
    // catcher holding the keys typed meanwhile) waits through a short window too.
    platform::EventPost::PostsComing posting;
};

struct CommitState {
    // The id of the pill (as the caller saw it) waiting for its app's census.
    std::optional<platform::Uuid> pendingCensusFire;
    std::optional<PendingUndo> pendingUndo;
    platform::Timer undoTimer;
    int undoTicks = 0;
    // The latest end of an undo window; an older exit step finds another token and stays.
    std::optional<platform::Uuid> undoExitToken;
};

}  // namespace kestramond
