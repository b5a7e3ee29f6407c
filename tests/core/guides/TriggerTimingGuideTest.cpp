// The timing guide's phases of a held trigger key, the ring still drawn and when it shows.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "KestramondCore/guides/TriggerTimingGuide.h"

namespace kestramond {
namespace {

using Phase = TriggerTimingGuide::Phase;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// This test verifies the phases: each boundary belongs to the earlier phase, and a negative or
// NaN time is over.
TEST(TriggerTimingGuideTest, PhaseBoundariesBelongToTheEarlierPhase) {
    const struct {
        double t;
        Phase phase;
    } cases[] = {{0, Phase::tapOrSwipe},         {0.1, Phase::tapOrSwipe},
                 {0.25, Phase::tapOrSwipe},      {0.2500001, Phase::swipeOnly},
                 {0.4, Phase::swipeOnly},        {0.4000001, Phase::over},
                 {3, Phase::over},               {-0.01, Phase::over},
                 {kNaN, Phase::over},            {std::numeric_limits<double>::infinity(), Phase::over}};
    for (const auto& c : cases) EXPECT_EQ(TriggerTimingGuide::phase(c.t), c.phase) << c.t;
}

// This test verifies the drawn fraction: full before the press, the mark's position at the tap
// mark, empty from the end of the run on, and NaN reads as empty.
TEST(TriggerTimingGuideTest, RemainingDrainsToTheMarkAtTheTapCeiling) {
    const struct {
        double t;
        double left;
    } cases[] = {{0, 1}, {-0.5, 1}, {0.1, 0.75}, {0.25, 0.375}, {0.4, 0}, {2, 0}, {kNaN, 0}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(TriggerTimingGuide::remaining(c.t), c.left) << c.t;
    EXPECT_DOUBLE_EQ(TriggerTimingGuide::remaining(TriggerTimingGuide::tapMark),
                     TriggerTimingGuide::markPosition);
    EXPECT_DOUBLE_EQ(TriggerTimingGuide::markPosition,
                     1 - TriggerTimingGuide::tapMark / TriggerTimingGuide::total);
}

// This test verifies when the guide shows: all 32 combinations of the five flags.
TEST(TriggerTimingGuideTest, ShowsOnlyWhenEnabledIdleAndTheKeyCanOpen) {
    for (int bits = 0; bits < 32; ++bits) {
        const bool enabled = bits & 1, open = bits & 2, mouse = bits & 4, tap = bits & 8,
                   swipe = bits & 16;
        const bool expected = enabled && !open && !mouse && (tap || swipe);
        EXPECT_EQ(TriggerTimingGuide::shows(enabled, open, mouse, tap, swipe), expected) << bits;
    }
}

}  // namespace
}  // namespace kestramond
