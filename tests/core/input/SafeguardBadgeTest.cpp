/*
 * Pins down which guard badge a pill wears and how that badge looks. The seven flags go to one
 * static function, whose answer is an optional: a badge, or nullopt for none. The rows fix an
 * order of precedence. A folder wears nothing, undo comes before hard press unless the reaction is
 * playing, then come confirm and click only. The second test holds the symbol names and measures
 * steady.
 */
#include "KestramondCore/input/SafeguardBadge.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace kestramond {
namespace {

TEST(SafeguardBadge, Worn) {
    using B = SafeguardBadge;
    // The fields stand in the parameter order of worn. Seven bools in a row compile in whatever
    // order they are given, so a swapped pair shows up as a failed row, not as a build error.
    struct Case {
        const char* name;
        bool confirm, hardPress, clickOnly, undo, folder, windowPick, reacting;
        std::optional<B> expected;
    };
    const Case cases[] = {
        {"a folder wears none", true, true, true, true, true, false, false, std::nullopt},
        {"undo before hard press", false, true, false, true, false, false, false, B::undo},
        {"hard press while the reaction plays", false, true, false, true, false, false, true,
         B::hardPress},
        {"hard press before confirm", true, true, true, false, false, false, false, B::hardPress},
        {"confirm", true, false, true, false, false, false, false, B::confirm},
        {"a window pick wears no confirm", true, false, true, false, false, true, false,
         B::clickOnly},
        {"click only", false, false, true, false, false, false, false, B::clickOnly},
        {"undo while reacting, nothing else", false, false, false, true, false, false, true,
         std::nullopt},
        {"no guard", false, false, false, false, false, false, false, std::nullopt},
    };
    // EXPECT lets the loop go on after a failed row, so one run reports all broken rules by name.
    for (const auto& c : cases)
        EXPECT_EQ(B::worn(c.confirm, c.hardPress, c.clickOnly, c.undo, c.folder, c.windowPick,
                          c.reacting),
                  c.expected)
            << c.name;
}

TEST(SafeguardBadge, SymbolsAndGeometry) {
    using B = SafeguardBadge;
    // ASSERT stops the test here on a wrong size, because index 3 is read below.
    ASSERT_EQ(B::allCases.size(), 4u);
    EXPECT_EQ(B::allCases[0], B::undo);
    EXPECT_EQ(B::allCases[3], B::clickOnly);

    EXPECT_EQ(B(B::undo).symbol(), "arrow.uturn.backward");
    EXPECT_EQ(B(B::hardPress).symbol(), "hand.tap.fill");
    EXPECT_EQ(B(B::confirm).symbol(), "checkmark.shield.fill");
    EXPECT_EQ(B(B::clickOnly).symbol(), "cursorarrow.click");

    // A set drops equal elements, so four entries mean that no two badges compare equal.
    std::unordered_set<B> seen;
    for (B b : B::allCases) seen.insert(b);
    EXPECT_EQ(seen.size(), 4u);

    EXPECT_EQ(B::diameter, 20);
    EXPECT_EQ(B::centreOffset, 0.42);
    // The expected 4 agrees with half of 50 less 0.42 of 50, that is 25 - 21. The tolerance
    // absorbs rounding.
    EXPECT_NEAR(B::inset(50), 4, 1e-12);
}

}  // namespace
}  // namespace kestramond
