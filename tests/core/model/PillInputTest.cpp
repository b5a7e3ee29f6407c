/*
 * Pins how well a typed query matches a pill's name, and the two measures that compare character
 * lists. The first test checks whole scores, where an empty result means no match; the other two
 * call the abbreviation share and the edit distance directly, so a wrong score can be traced to
 * its part.
 */
#include "KestramondCore/model/PillInput.h"

#include <gtest/gtest.h>

namespace kestramond {
namespace {

TEST(PillInput, MatchScoresRankEqualThenPrefixWordSubstringAbbreviationTypo) {
    struct Case {
        const char* name;
        const char* query;
        std::optional<double> score;
    };
    // Blanks don't count towards the length of 16, so the bonus is 0.016875 and "vis" scores
    // 0.916875. A bonus of at most 0.09 keeps the 0.7, 0.8 and 0.9 tiers from overlapping.
    const double r3 = 0.09 * 3 / 16;  // three letters of "visualstudiocode"
    const Case cases[] = {
        {"Visual Studio Code", " visual  STUDIO code", 1.0},
        {"Visual Studio Code", "VisualStudioCode", 1.0},
        {"Visual Studio Code", "vis", 0.9 + r3},
        {"Visual Studio Code", "stu", 0.8 + r3},
        {"Visual Studio Code", "sua", 0.7 + r3},
        {"Visual Studio Code", "vsc", 0.65},
        {"abcd", "ac", 0.3 + 0.35 * 0.5},
        {"Google Chrome", "g c", 0.65},
        {"ab", "ax", std::nullopt},
        {"Safari", "safarx", 0.20},
        {"Microsoft Word", "wrod", 0.20},
        {"Notes", "notse", 0.20},
        {"Notes", "nxtxs", std::nullopt},
        {"Calendar", "calendra", 0.20},
        {"Numbers", "numbrs", 0.3 + 0.35 * 5 / 6},  // a near abbreviation before a typo
        {"Mail", "", std::nullopt},
        {"Mail", " \t\n", std::nullopt},
        {"Café Olé", "olé", 0.8 + 0.09 * 3 / 7},
    };
    for (const auto& c : cases) {
        auto score = PillInput::matchScore(c.name, c.query);
        // Ends the test on a mismatch, so *c.score below is read only when it holds a value.
        ASSERT_EQ(score.has_value(), c.score.has_value()) << c.name << " / " << c.query;
        if (score) {
            EXPECT_NEAR(*score, *c.score, 1e-9) << c.name << " / " << c.query;
        }
    }
}

TEST(PillInput, AbbreviationsPreferWordStartsAndCountRuns) {
    using Chars = std::vector<PillInput::Character>;
    struct Case {
        Chars query;
        const char* name;
        std::optional<double> share;
    };
    // A letter counts when it starts a word or directly follows the previous match. In "abcd" the
    // "a" counts but the "c" after the skipped "b" doesn't, giving 1 of 2.
    const Case cases[] = {
        {{"v", "s", "c"}, "Visual Studio Code", 1.0},
        {{"v", "i", "s"}, "Visual Studio Code", 1.0},  // a run after a word start
        {{"a", "c"}, "abcd", 0.5},
        {{"a", "z"}, "abcd", std::nullopt},
        {{"c", "a"}, "abcd", std::nullopt},  // in order only
    };
    for (const auto& c : cases) EXPECT_EQ(PillInput::abbreviation(c.query, c.name), c.share);
}

TEST(PillInput, EditDistanceCountsASwapOnce) {
    using Chars = std::vector<PillInput::Character>;
    EXPECT_EQ(PillInput::editDistance({"a", "b"}, {"b", "a"}), 1);
    EXPECT_EQ(PillInput::editDistance({}, {"x", "y", "z"}), 3);
    EXPECT_EQ(PillInput::editDistance({"k", "i", "t"}, {}), 3);
    EXPECT_EQ(PillInput::editDistance(Chars{"k", "i", "t", "t", "e", "n"},
                                      Chars{"s", "i", "t", "t", "i", "n", "g"}),
              3);
    // Dropping "b" and then swapping would take 2 steps, but swapped letters must be neighbours in
    // both inputs.
    EXPECT_EQ(PillInput::editDistance({"a", "b", "c"}, {"c", "a"}), 3);  // no swap across an edit
}

}  // namespace
}  // namespace kestramond
