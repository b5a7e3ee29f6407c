// The discover reminder rules: thresholds, give-up, table order and the one-a-day limit.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "KestramondCore/guides/Nudge.h"

namespace kestramond {
namespace {

std::optional<std::string> nudgeTestTour(const std::optional<Nudge::Rule>& rule) {
    if (!rule) return std::nullopt;
    return rule->tourID;
}

// This test verifies the table: five rules in order with rising thresholds, each naming a tour.
TEST(NudgeTest, TheFiveRulesInOrder) {
    const struct {
        const char* tour;
        int after;
    } rows[] = {{"swipe", 25}, {"alternates", 40}, {"folders", 60}, {"arrows", 80}, {"layers", 100}};
    ASSERT_EQ(Nudge::rules().size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(Nudge::rules()[i].tourID, rows[i].tour);
        EXPECT_EQ(Nudge::rules()[i].afterOpens, rows[i].after);
        EXPECT_TRUE(Nudge::rules()[i].text.ends_with(" Tour: Settings › Discover"));
    }
    EXPECT_EQ(Nudge::rules()[1].text,
              "Tip: hold ⌥ over the open menu — every pill has a second action. Tour: Settings › "
              "Discover");
    EXPECT_EQ(Nudge::giveUpAfter, 3);
}

// This test verifies pick and suggested on the same states: the first eligible rule in table
// order wins, done and given-up tours are skipped, a threshold above the count is passed over, and
// only pick honours the day.
TEST(NudgeTest, FirstEligibleRuleInTableOrder) {
    const std::set<std::string> all{"swipe", "alternates", "folders", "arrows", "layers"};
    std::map<std::string, int> allShown;
    for (const auto& id : all) allShown[id] = 3;
    const struct Case {
        const char* name;
        Nudge::State state;
        std::optional<std::string> pick;
        std::optional<std::string> suggested;
    } cases[] = {
        {"24 opens", {24, {}, {}, std::nullopt, "2026-12-19"}, std::nullopt, std::nullopt},
        {"25 opens", {25, {}, {}, std::nullopt, "2026-12-19"}, "swipe", "swipe"},
        {"100 opens, nothing done", {100, {}, {}, std::nullopt, "d"}, "swipe", "swipe"},
        {"100 opens, swipe done", {100, {"swipe"}, {}, std::nullopt, "d"}, "alternates",
         "alternates"},
        {"swipe shown twice", {40, {}, {{"swipe", 2}}, std::nullopt, "d"}, "swipe", "swipe"},
        {"swipe given up", {40, {}, {{"swipe", 3}}, std::nullopt, "d"}, "alternates", "alternates"},
        {"swipe given up below 40", {39, {}, {{"swipe", 3}}, std::nullopt, "d"}, std::nullopt,
         std::nullopt},
        {"threshold passed over", {80, {"swipe"}, {{"alternates", 3}, {"folders", 5}}, "x", "d"},
         "arrows", "arrows"},
        {"shown today", {100, {}, {}, "2026-12-19", "2026-12-19"}, std::nullopt, "swipe"},
        {"shown yesterday", {100, {}, {}, "2026-12-18", "2026-12-19"}, "swipe", "swipe"},
        {"open is not a rule", {1000, {"swipe", "alternates", "folders", "arrows"}, {}, {}, "d"},
         "layers", "layers"},
        {"all done", {1000, all, {}, std::nullopt, "d"}, std::nullopt, std::nullopt},
        {"all given up", {1000, {}, allShown, std::nullopt, "d"}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nudgeTestTour(Nudge::pick(c.state)), c.pick) << c.name;
        EXPECT_EQ(nudgeTestTour(Nudge::suggested(c.state)), c.suggested) << c.name;
    }
    // Pure: the state a caller passes is its own; the rule comes back whole.
    const Nudge::State state{25, {}, {}, std::nullopt, "d"};
    EXPECT_EQ(Nudge::pick(state), Nudge::rules()[0]);
}

}  // namespace
}  // namespace kestramond
