/*
 * Checks how three settings decide which ways of opening are live, and how a stored Caps Lock
 * choice is settled.
 */
#include "KestramondCore/input/OpeningWays.h"

#include <gtest/gtest.h>

namespace kestramond {
namespace {

// A true capsLockKeys turns off the first two results, even with swipe on, and moves hyperKey's
// effect from the fourth result to the third.
TEST(OpeningWays, Live) {
    using Live = OpeningWays::Live;
    struct Case {
        bool capsLockKeys, swipe, hyperKey;
        Live expected;
    };
    const Case cases[] = {
        {false, true, false, {true, true, false, false}},
        {false, false, false, {true, false, false, false}},
        {true, true, false, {false, false, false, false}},
        {true, true, true, {false, false, true, false}},
        {false, true, true, {true, true, false, true}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OpeningWays::live(c.capsLockKeys, c.swipe, c.hyperKey), c.expected)
            << c.capsLockKeys << c.swipe << c.hyperKey;
}

// The setting is dropped only when single is true without prefer; a setting that is off stays off
// for all four combinations.
TEST(OpeningWays, SettledCapsLockKeys) {
    EXPECT_FALSE(OpeningWays::settledCapsLockKeys(true, true, false));
    EXPECT_TRUE(OpeningWays::settledCapsLockKeys(true, true, true));
    EXPECT_TRUE(OpeningWays::settledCapsLockKeys(true, false, false));
    for (bool single : {false, true})
        for (bool prefer : {false, true})
            EXPECT_FALSE(OpeningWays::settledCapsLockKeys(false, single, prefer));
}

}  // namespace
}  // namespace kestramond
