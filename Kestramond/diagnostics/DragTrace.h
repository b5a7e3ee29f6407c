#pragma once

// Stand-in for the developer drag trace until the developer probes are built: a sample buffer
// under a lock (at most 60,000 samples) that drag code appends to while `active`, and the begin
// and end requests, recorded in `StandInCalls` ("DragTrace.begin <label>", "DragTrace.end 1.2").
// Nothing is written to a file. Main thread, but for the buffer.

#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "Kestramond/StandInCalls.h"
#include "Kestramond/log/DebugLog.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

struct DragTrace {
    struct Sample {
        double t = 0;  // seconds since the trace started
        std::string id;
        std::string label;
        double x = 0;
        double y = 0;
        std::string driver;
        std::string target;
    };
    static constexpr std::size_t kCapacity = 60000;

    static inline bool active = false;
    static inline double startedAt = 0;  // uptime

    static std::mutex& lock() {
        static auto* mutex = new std::mutex;
        return *mutex;
    }
    // Guarded by `lock()`.
    static std::vector<Sample>& samples() {
        static auto* buffer = [] {
            auto* made = new std::vector<Sample>;
            platform::ResetHooks::add("DragTrace", [made] {
                const std::lock_guard<std::mutex> hold(lock());
                made->clear();
                active = false;
                startedAt = 0;
            });
            return made;
        }();
        return *buffer;
    }

    // One "EVENT" sample at no point, while the trace records and has room.
    static void event(const std::string& target) {
        if (!active) return;
        const double now = platform::Clock::shared().uptime();
        const std::lock_guard<std::mutex> hold(lock());
        std::vector<Sample>& buffer = samples();
        if (buffer.size() >= kCapacity) return;
        buffer.push_back({now - startedAt, "-", "EVENT", 0, 0, "-", target});
    }

    // Starts recording under `label` when the "DRAGTRACE" probe channel is on.
    static void begin(const std::string& label) {
        StandInCalls::record("DragTrace.begin " + label);
        if (!DebugLog::probeChannels().contains("DRAGTRACE")) return;
        const std::lock_guard<std::mutex> hold(lock());
        samples().clear();
        startedAt = platform::Clock::shared().uptime();
        active = true;
    }
    // Stops recording `after` seconds from now.
    static void end(double after) {
        char line[48];
        std::snprintf(line, sizeof line, "DragTrace.end %.1f", after);
        StandInCalls::record(line);
        platform::MainQueue::asyncAfter(after, [] { active = false; });
    }
};

}  // namespace kestramond
