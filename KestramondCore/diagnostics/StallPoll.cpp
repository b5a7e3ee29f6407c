/*
 * Decides per poll whether to trace, keeping in the state whether the current pass was traced, how
 * often and when last; sleep or a timely heartbeat clears the first two for the next pass.
 */
#include "KestramondCore/diagnostics/StallPoll.h"

namespace kestramond {

std::optional<double> StallPoll::step(State& state, std::uint64_t nowNs, std::uint64_t heartbeatNs,
                                      bool asleep, bool inWindow, double thresholdSeconds) {
    if (heartbeatNs == 0) return std::nullopt;
    if (asleep) {
        state.traced = false;
        state.passSamples = 0;
        return std::nullopt;
    }
    // The times are unsigned: a heartbeat newer than `nowNs` would wrap to a huge lateness, so it
    // counts as 0.
    const double late = nowNs > heartbeatNs ? static_cast<double>(nowNs - heartbeatNs) / 1e9 : 0;
    const double trigger = inWindow ? kWindowLateSeconds : thresholdSeconds;
    if (late < trigger) {
        state.traced = false;
        state.passSamples = 0;
        return std::nullopt;
    }
    if (!state.traced) {
        state.traced = true;
        state.passSamples = 1;
        state.lastSampleAt = nowNs;
        return late * 1000;
    }
    // The first trace sets the count to 1, so a limit of 5 admits five more.
    if (inWindow && state.passSamples <= kWindowMoreTraces &&
        nowNs - state.lastSampleAt >= kWindowSpacingNs) {
        ++state.passSamples;
        state.lastSampleAt = nowNs;
        return late * 1000;
    }
    return std::nullopt;
}

}  // namespace kestramond
