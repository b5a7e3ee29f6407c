#pragma once

// Stand-in for the developer stall tracer until it is built: starting it holds its sampler (the
// `running` flag and the `thread` it samples from), and each watched open is recorded with its
// label and threshold. It never measures the main loop's busy time, so every late frame counts as
// held elsewhere.

#include <atomic>
#include <cstdio>
#include <string>

#include "Kestramond/StandInCalls.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

class StallTracer {
public:
    static StallTracer& shared() {
        static StallTracer& instance = *[] {
            auto* made = new StallTracer;
            platform::ResetHooks::add("StallTracer", [made] {
                made->running = made->thread = false;
                made->heartbeat = 0;
            });
            return made;
        }();
        return instance;
    }

    bool running = false;
    // Whether the sampler's thread is held.
    bool thread = false;
    // The frame clock's last tick, on the host clock; the sampler's thread reads it.
    std::atomic<double> heartbeat{0};

    // The main loop's busy seconds so far.
    double busySeconds() const { return 0; }

    void start() {
        running = true;
        thread = true;
        StandInCalls::record("StallTracer.start");
    }
    // Watches the main thread for `seconds` under `label`.
    void watch(const std::string& label, double seconds) {
        char limit[32];
        std::snprintf(limit, sizeof limit, "%.1f", seconds);
        StandInCalls::record("StallTracer.watch " + label + " for=" + limit);
    }
};

}  // namespace kestramond
