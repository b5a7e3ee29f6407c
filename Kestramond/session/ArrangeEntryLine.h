#pragma once

// How the first second after entering arrange mode, and after picking a pill up, went frame by
// frame: the first frame gap and the frames that came late. Performance runs read the channels;
// the frame pace ignores lateness in the first moments after either start. Main thread.

#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

struct ArrangeEntryChannel {
    double at = 0;     // start time; 0 until started
    double frame = 0;  // the first frame gap after the start, ms
    int late = 0;      // frames later than 25 ms within the first second
    bool sealed = false;

    // Starts the channel at `time`, forgetting the last start.
    void start(double time) { *this = ArrangeEntryChannel{time}; }
};

struct ArrangeEntryLine {
    using Channel = ArrangeEntryChannel;

    static inline Channel entry;
    static inline Channel pickup;

    // One frame at `at`, `gap` ms after the previous one.
    static void tick(double at, double gap);
    // The later of the two start times.
    static double lastStart() { return entry.at > pickup.at ? entry.at : pickup.at; }

private:
    static inline const bool registered_ = [] {
        platform::ResetHooks::add("ArrangeEntryLine", [] { entry = pickup = Channel{}; });
        return true;
    }();
};

}  // namespace kestramond
