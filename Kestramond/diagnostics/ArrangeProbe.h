#pragma once

// The least of the developer arrange lag probe: while its window is open (a frame before
// `until`), it counts frames, and as slow those more than 12 ms after the previous one. Nothing
// opens the window yet; arming it only says so on its probe channel. Main thread.

#include <cstdio>
#include <optional>
#include <string>

#include "Kestramond/log/DebugLog.h"

#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

struct ArrangeProbe {
    static inline std::optional<double> until;
    static inline int frames = 0;
    static inline int slow = 0;
    static inline double last = 0;

    static void arm(const std::string& via) {
        if (DebugLog::probeChannels().contains("ARRANGEPROBE"))
            DebugLog::write("[ARRANGEPROBE] armed ← " + via);
    }

    static void frame(double t) {
        if (!until || !(t < *until)) return;
        ++frames;
        if (last > 0 && t - last > 0.012) ++slow;
        last = t;
    }

    // The library column's body was evaluated.
    static inline int libraryBodies = 0;
    static void libraryBody() {
        if (until) ++libraryBodies;
    }
    // The library's cards were built from scratch, and why.
    static void libraryCards(double ms, const std::string& why) {
        if (!until) return;
        char line[96];
        std::snprintf(line, sizeof line, "[ARRANGEPROBE] library cards built in %.1f ms", ms);
        DebugLog::write(std::string(line) + " \u2014 changed: " + why);
    }

private:
    static inline const bool registered_ = [] {
        platform::ResetHooks::add("ArrangeProbe", [] {
            until.reset();
            frames = slow = libraryBodies = 0;
            last = 0;
        });
        return true;
    }();
};

}  // namespace kestramond
