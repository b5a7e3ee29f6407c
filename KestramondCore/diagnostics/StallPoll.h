#pragma once

// One round of the stall tracer's watch over the main thread, as a pure step over times: given
// the main loop's last heartbeat and whether it sleeps, decides whether to take a trace now.
// Outside a watch window a pass is traced once, when it is `threshold` late; inside one it is
// traced from 10 ms late, at most six times, 10 ms apart.

#include <cstdint>
#include <optional>

namespace kestramond {

struct StallPoll {
    static constexpr double kWindowLateSeconds = 0.01;
    static constexpr std::uint64_t kWindowSpacingNs = 10'000'000;
    static constexpr int kWindowMoreTraces = 5;
    // The wait between two rounds, inside a window and outside.
    static constexpr double kWindowInterval = 0.002;
    static constexpr double kInterval = 0.008;

    // What the tracer thread keeps of the current pass.
    struct State {
        bool traced = false;
        int passSamples = 0;
        std::uint64_t lastSampleAt = 0;
    };

    // The lateness (ms) to trace with, or none. `heartbeatNs` 0: the watch has not begun.
    static std::optional<double> step(State& state, std::uint64_t nowNs, std::uint64_t heartbeatNs,
                                      bool asleep, bool inWindow, double thresholdSeconds);
};

}  // namespace kestramond
