#pragma once

namespace kestramond {

// A quick swipe fires a pill while the trigger key is still down: whether the fire waits for the
// key-up, and what runs then.
struct QuickSwipeHold {
    enum class AtRelease { run, countdown };

    static constexpr double ceiling = 10;  // seconds, the upper bound of a hold

    static bool holds(bool switchOn, bool keyStillDown, bool opensSurface) {
        return switchOn && keyStillDown && !opensSurface;
    }
    // A pill with its own countdown that may use it counts down; any other runs.
    static AtRelease atRelease(double ownSeconds, bool ownAllowed) {
        return ownSeconds > 0 && ownAllowed ? AtRelease::countdown : AtRelease::run;
    }
};

}  // namespace kestramond
