#pragma once

// Stand-in for the scripted performance runs until they are built: whether a run is under way
// (none ever is here), so sessions of a run stay out of the drift watch, and the frame beats'
// frames, which no run counts yet. Main thread.

#include <string>

namespace kestramond {

struct PerfRun {
    static inline bool running = false;
    static void beatFrame(const std::string&) {}
};

}  // namespace kestramond
