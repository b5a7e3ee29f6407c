#pragma once

#include "Platform/geometry/Point.h"
#include "Platform/geometry/Rect.h"

namespace kestramond {

// A ring opened by a swipe at the screen edge: whether it may hang over the edge, and how a point
// is pulled back inside the screen.
struct QuickSwipeEdge {
    enum class Outcome { fired, opened, nothing };

    static constexpr double settleAfter = 0.2;  // seconds

    static bool hangs(bool openedBySwipe, bool cursorAnchored, bool clampWouldMove) {
        return openedBySwipe && cursorAnchored && clampWouldMove;
    }
    static double toastRoom(double pillSize) { return 0.75 * pillSize; }
    static bool settleGlidesToHub(Outcome outcome) { return outcome == Outcome::nothing; }
    // The vector that moves `point` so that it keeps `room` from every edge of `bounds`; on an
    // axis narrower than twice the room the point goes to the middle.
    static platform::Point pullInside(platform::Point point, double room,
                                      const platform::Rect& bounds);
};

}  // namespace kestramond
