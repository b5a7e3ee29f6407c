#pragma once

#include <optional>

#include "Platform/geometry/Point.h"

namespace kestramond {

// A ring opened by flicking a modifier key.
struct FlickSession {
    // What the ring does when the flicked key comes up.
    enum class End { keep, wait, close };

    static constexpr double stillSwiping = 250;  // outward points per second
    static constexpr double waitCeiling = 0.35;  // seconds, the longest wait after `wait`

    // Whether the first look at the ring already counts as crossing toward a pill. `hand`: the
    // hand's offset from the ring centre; `flick`: the flick's direction; `arcR`: the commit arc
    // radius; `handPill`, `swipePill`: the pill under the hand and the pill the swipe points at.
    static bool firstLookIsACrossing(bool openedByFlick, bool firstLook, platform::Point hand,
                                     double arcR, platform::Point flick,
                                     std::optional<int> handPill, std::optional<int> swipePill);
    static End afterKeyUp(bool menuOpen, bool fired, bool acted, double outwardSpeed);
    // Less than 90° apart; a zero vector agrees with anything.
    static bool agrees(platform::Point flick, platform::Point pill);
};

}  // namespace kestramond
