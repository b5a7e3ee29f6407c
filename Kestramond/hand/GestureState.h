#pragma once

// A session opened by a modifier flick: whether its key is watched for the release, whether the
// key is still down, whether the first pointer move still gets its first look, the flick's
// direction, and (uptime) when the wait for the hand's outward run began after the key came up.
// Main thread only.

#include <optional>

#include "Platform/geometry/Point.h"

namespace kestramond {

struct GestureState {
    bool flickKeyWatch = false;
    bool quickSwipeKeyDown = false;
    bool flickFirstLook = false;
    platform::Point flickVector;
    std::optional<double> flickEndWait;

    // The state a session opens with; zero vector and nothing watched unless it opened by a flick.
    static GestureState opened(bool byFlick, bool keyStillDown, platform::Point vector) {
        GestureState s;
        s.flickKeyWatch = byFlick;
        s.quickSwipeKeyDown = byFlick && keyStillDown;
        s.flickFirstLook = byFlick;
        s.flickVector = byFlick ? vector : platform::Point{};
        return s;
    }
};

}  // namespace kestramond
