#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "KestramondCore/diagnostics/StallPoll.h"

namespace kestramond {
namespace {

struct PassRow {
    const char* name;
    double passMs;
    bool inWindow;
    std::vector<double> tracedAtMs;  // lateness of each trace, rounded to the ms
};

// Polls one pass of `passMs` at the worker's pace, then the loop sleeps; returns the lateness of
// every trace taken.
std::vector<double> stallPollPass(StallPoll::State& state, double passMs, bool inWindow) {
    const std::uint64_t heartbeat = 5'000'000'000;
    const double step = (inWindow ? StallPoll::kWindowInterval : StallPoll::kInterval) * 1e9;
    std::vector<double> traced;
    for (double t = step; t <= passMs * 1e6; t += step) {
        if (auto late = StallPoll::step(state, heartbeat + static_cast<std::uint64_t>(t),
                                        heartbeat, false, inWindow, 0.05))
            traced.push_back(std::round(*late));
    }
    EXPECT_FALSE(StallPoll::step(state, heartbeat + 200'000'000, heartbeat, true, inWindow, 0.05));
    return traced;
}

TEST(StallPollTest, APassIsTracedOnceOutsideAWindowAndUpToSixTimesInOne) {
    const PassRow rows[] = {
        {"short outside", 30, false, {}},
        {"long outside", 60, false, {56}},
        {"very long outside", 400, false, {56}},
        {"short inside", 8, true, {}},
        {"long inside", 70, true, {10, 20, 30, 40, 50, 60}},
        {"very long inside", 300, true, {10, 20, 30, 40, 50, 60}},
    };
    for (const PassRow& row : rows) {
        StallPoll::State state;
        EXPECT_EQ(stallPollPass(state, row.passMs, row.inWindow), row.tracedAtMs) << row.name;
        // The sleep ended the pass: the next long one is traced afresh.
        EXPECT_EQ(stallPollPass(state, row.passMs, row.inWindow), row.tracedAtMs) << row.name;
    }
}

TEST(StallPollTest, NothingIsTracedBeforeTheFirstHeartbeatOrAfterTheLoopCaughtUp) {
    StallPoll::State state;
    EXPECT_FALSE(StallPoll::step(state, 900'000'000, 0, false, false, 0.05));
    EXPECT_TRUE(StallPoll::step(state, 1'060'000'000, 1'000'000'000, false, false, 0.05));
    EXPECT_TRUE(state.traced);
    // A fresh heartbeat: lateness falls under the trigger and the pass counts as over.
    EXPECT_FALSE(StallPoll::step(state, 1'070'000'000, 1'065'000'000, false, false, 0.05));
    EXPECT_FALSE(state.traced);
    EXPECT_EQ(state.passSamples, 0);
}

}  // namespace
}  // namespace kestramond
