/*
 * Checks how two-finger scrolling becomes single steps. Deltas add up in a State that the caller
 * keeps between calls; reaching the threshold gives +1 or -1, empties the sum and starts a
 * cooldown.
 */
#include "KestramondCore/input/TwoFingerStep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kestramond {
namespace {

TEST(TwoFingerStep, StepsWithADeadTime) {
    struct Scroll {
        double delta;
        bool momentum;
        double now;
        int step;
        double accumAfter;
    };
    struct Case {
        const char* name;
        std::vector<Scroll> scrolls;
    };
    // The first row sums 30 + 31 = 61, which steps and leaves 0, so no remainder carries over. The
    // 100 that follows falls in the cooldown and is dropped, not saved. On a reversal, 40 then -25
    // leaves -25, not 15. A NaN must be dropped because it would make the sum NaN for good.
    const Case cases[] = {
        {"two deltas make a step, the cooldown eats the next",
         {{30, false, 1, 0, 30}, {31, false, 1.125, 1, 0}, {100, false, 1.25, 0, 0}}},
        {"after the cooldown steps resume", {{61, false, 1, 1, 0}, {-70, false, 1.375, -1, 0}}},
        {"the cooldown's end is open again",
         {{61, false, 1, 1, 0}, {61, false, 1 + TwoFingerStep::cooldown, 1, 0}}},
        {"a reversal starts over", {{40, false, 1, 0, 40}, {-25, false, 1.125, 0, -25}}},
        {"momentum adds nothing", {{40, false, 1, 0, 40}, {500, true, 1.125, 0, 40}}},
        {"zero adds nothing", {{40, false, 1, 0, 40}, {0, false, 1.125, 0, 40}}},
        {"not a number adds nothing", {{40, false, 1, 0, 40}, {std::nan(""), false, 1.125, 0, 40}}},
    };
    for (const auto& c : cases) {
        // A fresh state per case keeps one row's sum and cooldown out of the next.
        TwoFingerStep::State state;
        for (std::size_t i = 0; i < c.scrolls.size(); ++i) {
            const Scroll& s = c.scrolls[i];
            EXPECT_EQ(TwoFingerStep::step(state, s.delta, s.momentum, s.now), s.step)
                << c.name << ", scroll " << i;
            EXPECT_EQ(state.accum, s.accumAfter) << c.name << ", scroll " << i;
        }
    }
}

TEST(TwoFingerStep, OwnThresholdAndCooldown) {
    TwoFingerStep::State state;
    EXPECT_EQ(TwoFingerStep::step(state, 10, false, 0, 10, 0.5), 1);
    // The cooldown ends at now plus its length, 0 + 0.5. A scroll at 0.25 is dropped, while one at
    // exactly 0.5 counts again.
    EXPECT_EQ(state.coolingUntil, 0.5);
    EXPECT_EQ(TwoFingerStep::step(state, 10, false, 0.25, 10, 0.5), 0);
    EXPECT_EQ(TwoFingerStep::step(state, -10, false, 0.5, 10, 0.5), -1);
}

}  // namespace
}  // namespace kestramond
