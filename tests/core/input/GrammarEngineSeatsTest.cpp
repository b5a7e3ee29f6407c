/*
 * Pins the seat arithmetic of GrammarEngine's static functions: where a pill sits on the ring, the
 * order in which pills are walked, and which seat or side a direction selects. Each test feeds
 * fixed inputs and compares exact results, and no state passes between calls, so cases can be
 * reordered or added freely. An empty optional stands for no slot table, no current pill or no
 * answer.
 */
#include "KestramondCore/input/GrammarEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kestramond {
namespace {

// Without a slot table the ring starts at -90 and steps by 360/count, so index 1 of 4 is at -90 +
// 90 = 0. A table uses 45 degrees a slot: slot 4 gives -90 + 180 = 90, where the computed layout
// would put index 1 of 3 at 30. The pair flag gives other spreads, such as 115, 90 and 65 for
// three pills.
TEST(GrammarEngineSeats, PillAngles) {
    struct Case {
        int index, count;
        bool pair;
        std::optional<std::vector<int>> slots;
        double expected;
    };
    const Case cases[] = {
        {0, 0, false, std::nullopt, -90},
        {3, -1, true, std::nullopt, -90},
        {0, 4, false, std::nullopt, -90},
        {1, 4, false, std::nullopt, 0},
        {2, 8, false, std::nullopt, 0},
        {0, 1, true, std::nullopt, -90},
        {0, 2, true, std::nullopt, 180},
        {1, 2, true, std::nullopt, 0},
        {0, 3, true, std::nullopt, 115},
        {2, 3, true, std::nullopt, 65},
        {1, 3, true, std::nullopt, 90},
        {1, 3, false, std::vector<int>{0, 4}, 90},
        {2, 4, false, std::vector<int>{0, 4}, 90},  // past the table: computed layout
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(GrammarEngine::pillAngleDeg(c.index, c.count, c.pair, c.slots), c.expected)
            << c.index << "/" << c.count;
}

TEST(GrammarEngineSeats, SeatOrderIsStableBySeatOrIndex) {
    EXPECT_EQ(GrammarEngine::seatOrder({}), std::vector<int>{});
    // The sort keys are 4, 1 and 0, because the seatless pill 1 falls back to its own index.
    EXPECT_EQ(GrammarEngine::seatOrder({4, std::nullopt, 0}), (std::vector<int>{2, 1, 0}));
    // Pill 1 has no seat and keys as 1, tying with pill 0's seat 1: the lower index first.
    EXPECT_EQ(GrammarEngine::seatOrder({1, std::nullopt, 1}), (std::vector<int>{0, 1, 2}));
}

TEST(GrammarEngineSeats, NextIndexClockwise) {
    using Slots = std::optional<std::vector<int>>;
    struct Case {
        const char* name;
        std::optional<int> current;
        int dir, count;
        Slots slots;
        int expected;
    };
    // Slots are indexed by pill and hold seats, so {2, 0, 1} puts pill 1 in seat 0 and pill 0
    // last. Steps wrap by the count: (3 + 2) mod 4 = 1.
    const Case cases[] = {
        {"no pills", 2, 1, 0, std::nullopt, 0},
        {"from none clockwise", std::nullopt, 1, 5, std::nullopt, 0},
        {"from none anticlockwise", std::nullopt, -1, 5, std::nullopt, 4},
        {"last wraps to first", 4, 1, 5, std::nullopt, 0},
        {"first wraps to last", 0, -1, 5, std::nullopt, 4},
        {"two steps wrap", 3, 2, 4, std::nullopt, 1},
        {"table of another length is ignored", 1, 1, 3, Slots{{4, 0}}, 2},
        {"seat order 1, 2, 0: from 0 wraps to 1", 0, 1, 3, Slots{{2, 0, 1}}, 1},
        {"seat order: from 1 on to 2", 1, 1, 3, Slots{{2, 0, 1}}, 2},
        {"seat order: from 1 back to 0", 1, -1, 3, Slots{{2, 0, 1}}, 0},
        {"seat order: none clockwise takes the first", std::nullopt, 1, 3, Slots{{2, 0, 1}}, 1},
        {"seat order: none anticlockwise takes the last", std::nullopt, -1, 3, Slots{{2, 0, 1}}, 0},
        {"seat order: unknown current", 7, -1, 3, Slots{{2, 0, 1}}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GrammarEngine::nextIndexClockwise(c.current, c.dir, c.count, c.slots), c.expected)
            << c.name;
}

TEST(GrammarEngineSeats, RemoteSlotRoundsHalfAwayAndRefusesNonNumbers) {
    struct Case {
        const char* name;
        double angle;
        std::optional<int> expected;
    };
    // The results follow (90 - angle) / 45, rounded and wrapped into 0 to 7. 112.5 gives -0.5,
    // which rounds to -1 and wraps to 7. Angles turn the opposite way from pillAngleDeg, where
    // slot 0 is at -90.
    const Case cases[] = {
        {"up", 90, 0},
        {"right", 0, 2},
        {"down", -90, 4},
        {"half toward seat 1", 67.5, 1},
        {"half toward seat 7", 112.5, 7},
        {"full turns", 450, 0},
        {"negative full turns", -270, 0},
        {"NaN", std::nan(""), std::nullopt},
        {"infinity", std::numeric_limits<double>::infinity(), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(GrammarEngine::remoteSlot(c.angle), c.expected) << c.name;
}

TEST(GrammarEngineSeats, CompassNudge) {
    struct Case {
        const char* name;
        double dx, dy;
        std::optional<int> expected;
    };
    // The offset has y up; the threshold is 10.
    const Case cases[] = {
        {"exactly the threshold", 0, 10, std::nullopt},
        {"up", 0, 11, 0},
        {"right", 11, 0, 1},
        {"down", 0, -11, 2},
        {"left", -11, 0, 3},
        {"45° belongs to up", 8, 8, 0},
        {"-45° belongs to right", 8, -8, 1},
        {"-135° belongs to down", -8, -8, 2},
        {"135° belongs to left", -8, 8, 3},
        {"NaN", std::nan(""), 20, std::nullopt},
    };
    // Straight-line distance is what counts: 8 and 8 are each below 10, yet together they reach
    // about 11.3.
    for (const auto& c : cases)
        EXPECT_EQ(GrammarEngine::compassNudge(c.dx, c.dy, 10), c.expected) << c.name;
}

}  // namespace
}  // namespace kestramond
