// Splitting a folder's row: to a new row at the start (a main, a couple, a main whose alternative
// is parked on its own seat, an alternative) and to a free seat at the end; refusals change
// nothing.

#include <gtest/gtest.h>

#include "ArrangeFixture.h"
#include "Kestramond/arrange/ArrangeDrag.h"

namespace kestramond {
namespace {

class ArrangeSplits : public testing::ArrangeFixture {
protected:
    // Each row as "label@seat", with "+alt@seat" ("@-" riding) for its alternative.
    static std::vector<std::string> seats(const std::vector<SliceConfig>& rows) {
        std::vector<std::string> out;
        for (const SliceConfig& row : rows) {
            std::string text = (row.isFaceless() ? std::string("blank") : row.label) + "@" +
                               (row.slot ? std::to_string(*row.slot) : "-");
            if (const std::optional<SliceConfig> alt = row.altAction())
                text += "+" + alt->label + "@" + (alt->slot ? std::to_string(*alt->slot) : "-");
            out.push_back(text);
        }
        return out;
    }
};

// This test verifies the start split table: every row moves one seat on (a row without a slot
// from its index), the moving pill ends the list at seat 0, and what it carries follows the rule
// of its alternative.
TEST_F(ArrangeSplits, SplitToStart) {
    struct Case {
        const char* name;
        std::vector<SliceConfig> rows;
        int dragged;  // row index
        bool takeAlt;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a plain main leaves its seat free",
         {pill("a", 0), pill("b", 1), pill("c", 2)},
         1,
         false,
         {"a@1", "c@3", "b@0"}},
        {"rows without slots take their index",
         {pill("a"), pill("b"), pill("c")},
         2,
         false,
         {"a@1", "b@2", "c@0"}},
        {"a couple moves whole",
         {pill("a", 0), withAlt(pill("b", 1))},
         1,
         false,
         {"a@1", "b@0+b alt@-"}},
        {"an alternative parked on its own seat stays on a blank host",
         {pill("a", 0), withAlt(pill("b", 1), 1)},
         1,
         false,
         {"a@1", "blank@2+b alt@2", "b@0"}},
        {"an alternative parked elsewhere travels with its main",
         {pill("a", 0), withAlt(pill("b", 1), 4)},
         1,
         false,
         {"a@1", "b@0+b alt@5"}},
        {"an alternative opens the new row",
         {pill("a", 0), withAlt(pill("b", 1))},
         1,
         true,
         {"a@1", "b@2", "b alt@0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SliceConfig> rows = c.rows;
        const SliceConfig& row = c.rows[static_cast<std::size_t>(c.dragged)];
        const platform::Uuid id = c.takeAlt ? row.altAction()->id : row.id;
        EXPECT_TRUE(ArrangeDrag::satSplitToStart(rows, id, c.takeAlt));
        EXPECT_EQ(seats(rows), c.expected);
    }
}

// This test verifies the refusals: an unknown id, and an alternative taken from a row that has
// none, leave the list exactly as it was (no seat shifted).
TEST_F(ArrangeSplits, SplitToStartRefusalsChangeNothing) {
    const std::vector<SliceConfig> rows = {pill("a", 0), pill("b", 1)};
    std::vector<SliceConfig> list = rows;
    EXPECT_FALSE(ArrangeDrag::satSplitToStart(list, platform::Uuid::random(), false));
    EXPECT_EQ(seats(list), seats(rows));
    EXPECT_FALSE(ArrangeDrag::satSplitToStart(list, rows[1].id, true));
    EXPECT_EQ(seats(list), seats(rows)) << "refused before any seat moves";
}

// This test verifies the end split: only a row with a parked alternative moves out, to the free
// seat; a linked couple, an empty seat or an empty list change nothing.
TEST_F(ArrangeSplits, SplitToEnd) {
    std::vector<SliceConfig> parked = {pill("a", 0), withAlt(pill("b", 1), 5), pill("c", 2)};
    const std::vector<std::string> before = seats(parked);
    ASSERT_TRUE(ArrangeDrag::satSplitToEnd(parked, 7, 1, 3));
    EXPECT_NE(seats(parked), before);
    bool moved = false;
    for (const SliceConfig& row : parked)
        if (row.label == "b") moved = row.slot == 3;
    EXPECT_TRUE(moved) << ::testing::PrintToString(seats(parked));

    struct Case {
        const char* name;
        std::vector<SliceConfig> rows;
        int from;
    };
    const Case refused[] = {
        {"a linked couple", {pill("a", 0), withAlt(pill("b", 1))}, 1},
        {"no row at the seat", {pill("a", 0)}, 4},
        {"an empty list", {}, 0},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        std::vector<SliceConfig> rows = c.rows;
        EXPECT_FALSE(ArrangeDrag::satSplitToEnd(rows, 7, c.from, 5));
        EXPECT_EQ(seats(rows), seats(c.rows));
    }
}

}  // namespace
}  // namespace kestramond
