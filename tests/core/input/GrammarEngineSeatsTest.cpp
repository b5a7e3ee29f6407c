#include "KestramondCore/input/GrammarEngine.h"

#include <gtest/gtest.h>

namespace kestramond {
namespace {

TEST(GrammarEngineSeats, PillAngles) {
    struct Case {
        int index, count;
        bool pair;
        std::optional<std::vector<int>> slots;
        double expected;
    };
    const Case cases[] = {
        {0, 0, false, std::nullopt, -90},   {3, -1, true, std::nullopt, -90},
        {0, 4, false, std::nullopt, -90},   {1, 4, false, std::nullopt, 0},
        {2, 8, false, std::nullopt, 0},     {0, 1, true, std::nullopt, -90},
        {0, 2, true, std::nullopt, 180},    {1, 2, true, std::nullopt, 0},
        {0, 3, true, std::nullopt, 115},    {2, 3, true, std::nullopt, 65},
        {1, 3, true, std::nullopt, 90},     {1, 3, false, std::vector<int>{0, 4}, 90},
        {2, 4, false, std::vector<int>{0, 4}, 90},  // past the table: computed layout
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(GrammarEngine::pillAngleDeg(c.index, c.count, c.pair, c.slots), c.expected)
            << c.index << "/" << c.count;
}

TEST(GrammarEngineSeats, SeatOrderIsStableBySeatOrIndex) {
    EXPECT_EQ(GrammarEngine::seatOrder({}), std::vector<int>{});
    EXPECT_EQ(GrammarEngine::seatOrder({4, std::nullopt, 0}), (std::vector<int>{2, 1, 0}));
    // Pill 1 has no seat and keys as 1, tying with pill 0's seat 1: the lower index first.
    EXPECT_EQ(GrammarEngine::seatOrder({1, std::nullopt, 1}), (std::vector<int>{0, 1, 2}));
}

}  // namespace
}  // namespace kestramond
