/*
 * Holds the layout preset table to a hand-written copy of it, walking both by index, and then
 * feeds the name parser strings that come close to a case name without being one.
 */
#include "Kestramond/windows/LayoutPreset.h"

#include <gtest/gtest.h>

#include "Kestramond/windows/WindowCommand.h"

namespace kestramond {
namespace {

// This test verifies the six presets: their order, names, titles and regions, every region a
// placement command; blank placements fresh at each reading; only the case names parse.
TEST(LayoutPresetTest, TheSixPresets) {
    struct Row {
        const char* raw;
        const char* title;
        std::vector<std::string> regions;
    };
    // The row order is part of the check, since row i is compared with case i.
    const std::vector<Row> rows = {
        {"halves", "Halves", {"left-half", "right-half"}},
        {"thirds", "Thirds", {"first-third", "center-third", "last-third"}},
        {"twoThirdsLeft", "⅔ + ⅓", {"first-two-thirds", "last-third"}},
        {"twoThirdsRight", "⅓ + ⅔", {"first-third", "last-two-thirds"}},
        {"quarters", "Quarters", {"top-left", "top-right", "bottom-left", "bottom-right"}},
        {"topBottom", "Top + Bottom", {"top-half", "bottom-half"}},
    };
    // Stops the test on a size mismatch, because the loop below indexes allCases() by row number.
    ASSERT_EQ(LayoutPresets::allCases().size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const LayoutPreset preset = LayoutPresets::allCases()[i];
        SCOPED_TRACE(rows[i].raw);
        EXPECT_EQ(LayoutPresets::rawValue(preset), rows[i].raw);
        EXPECT_EQ(LayoutPresets::fromRawValue(rows[i].raw), preset);
        EXPECT_EQ(LayoutPresets::title(preset), rows[i].title);
        const auto placements = LayoutPresets::emptyPlacements(preset);
        std::vector<std::string> regions;
        for (const auto& p : placements) {
            regions.push_back(p.region);
            EXPECT_EQ(p.kind, "empty");
            EXPECT_EQ(p.value, "");
            auto command = WindowCommands::fromRawValue(p.region);
            // The && keeps an empty command from being dereferenced; a region that parses but has
            // no fraction fails here too.
            ASSERT_TRUE(command && WindowCommands::frac(*command));
        }
        EXPECT_EQ(regions, rows[i].regions);
        // A second reading gives the same region under a new id, so two layouts made from one
        // preset don't share placement ids.
        const auto again = LayoutPresets::emptyPlacements(preset);
        EXPECT_NE(again[0].id, placements[0].id);
        EXPECT_EQ(again[0].region, placements[0].region);
    }
    // Near misses: a title, a region name, another case, a leading space and nothing at all.
    for (const char* other : {"Halves", "left-half", "HALVES", " halves", ""})
        EXPECT_EQ(LayoutPresets::fromRawValue(other), std::nullopt) << other;
}

}  // namespace
}  // namespace kestramond
