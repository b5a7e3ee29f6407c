/*
 * Checks the command table by itself, with no simulated desktop: stored names parse to commands
 * and back, labels follow from the names, and places turn into rectangles.
 */
#include "Kestramond/windows/WindowCommand.h"

#include <gtest/gtest.h>

#include <cctype>

namespace kestramond {
namespace {

TEST(WindowCommand, StoredNamesMatchExactly) {
    EXPECT_EQ(WindowCommands::fromRawValue("left-half"), WindowCommand::leftHalf);
    // Parsing neither trims nor folds case, and the spelled-out form of "prev-display" is not
    // accepted as an alias.
    for (const char* bad : {"Left-half", " left-half", "left-half ", "", "previous-display"})
        EXPECT_EQ(WindowCommands::fromRawValue(bad), std::nullopt) << bad;
    EXPECT_EQ(WindowCommands::fromRawValue("prev-display"), WindowCommand::prevDisplay);
    EXPECT_EQ(WindowCommands::label(WindowCommand::prevDisplay), "Previous Display");
}

TEST(WindowCommand, AllCasesRoundTripAndLabelsFollowTheNames) {
    const auto& all = WindowCommands::allCases();
    ASSERT_EQ(all.size(), 41u);
    EXPECT_EQ(all.front(), WindowCommand::leftHalf);
    EXPECT_EQ(all.back(), WindowCommand::moveDown);
    int behaviours = 0;
    for (auto command : all) {
        const auto& name = WindowCommands::rawValue(command);
        EXPECT_EQ(WindowCommands::fromRawValue(name), command);
        // A command without a fraction has no fixed place; the 11 counted here leave 30 of the 41
        // with one.
        if (!WindowCommands::frac(command)) ++behaviours;
        // The stored name is shortened, so the rule below would give "Prev Display" where the
        // label is "Previous Display".
        if (command == WindowCommand::prevDisplay) continue;
        std::string label;
        bool start = true;
        for (char c : name) {
            if (c == '-') {
                label += ' ';
                start = true;
            } else {
                label += start ? static_cast<char>(std::toupper(c)) : c;
                start = false;
            }
        }
        EXPECT_EQ(WindowCommands::label(command), label);
    }
    EXPECT_EQ(behaviours, 11);
}

TEST(WindowCommand, PlacesAreFractionsOfTheVisibleFrame) {
    EXPECT_EQ(WindowCommands::frac(WindowCommand::maximize), (UnitRect{0, 0, 1, 1}));
    EXPECT_EQ(WindowCommands::frac(WindowCommand::almostMaximize),
              (UnitRect{0.05, 0.05, 0.9, 0.9}));
    EXPECT_EQ(WindowCommands::frac(WindowCommand::centerTwoThirds)->x, 1.0 / 6);
    // The y axis points up here: half of 875 is 437.5, so the top half starts at 25 + 437.5 =
    // 462.5.
    auto top = WindowCommands::frac(WindowCommand::topHalf)->on({0, 25, 1440, 875});
    EXPECT_EQ(top, platform::Rect(0, 462.5, 1440, 437.5));
    EXPECT_EQ(WindowCommands::frac(WindowCommand::restore), std::nullopt);
}

}  // namespace
}  // namespace kestramond
