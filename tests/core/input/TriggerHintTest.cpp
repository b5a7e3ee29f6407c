/*
 * Checks which hint an armed pill shows, what it says and whether it rides the pointer. The guards
 * decide first, and the way of committing matters when neither is set.
 */
#include "KestramondCore/input/TriggerHint.h"

#include <gtest/gtest.h>

namespace kestramond {
namespace {

TEST(TriggerHint, ForArmFirstRuleWins) {
    struct Case {
        bool hardPress, clickOnly, releaseCommits;
        TriggerHint expected;
    };
    // Hard press wins even with all flags set, then click only, then release. Click is reached in
    // two ways: by its own guard, or as the fallback when no flag is set.
    const Case cases[] = {
        {true, true, true, TriggerHint::pressHarder},
        {true, false, false, TriggerHint::pressHarder},
        {false, true, true, TriggerHint::click},
        {false, false, true, TriggerHint::release},
        {false, false, false, TriggerHint::click},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TriggerHint::forArm(c.hardPress, c.clickOnly, c.releaseCommits), c.expected)
            << c.hardPress << c.clickOnly << c.releaseCommits;
}

TEST(TriggerHint, TextAndPointer) {
    EXPECT_EQ(TriggerHint(TriggerHint::release).text(), "Release to trigger");
    // Release is the one hint of the three that does not ride the pointer.
    EXPECT_FALSE(TriggerHint(TriggerHint::release).ridesPointer());
    EXPECT_EQ(TriggerHint(TriggerHint::click).text(), "Click to trigger");
    EXPECT_TRUE(TriggerHint(TriggerHint::click).ridesPointer());
    EXPECT_EQ(TriggerHint(TriggerHint::pressHarder).text(), "Press harder to trigger");
    EXPECT_TRUE(TriggerHint(TriggerHint::pressHarder).ridesPointer());
}

}  // namespace
}  // namespace kestramond
