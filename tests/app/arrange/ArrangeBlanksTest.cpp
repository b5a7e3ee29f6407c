// Rows in arrange mode: parked alternates handed to the row of their seat, blank rows on a
// fixed ring's free seats, lone alternates settled, and the blanks cleaned up afterwards.

#include <gtest/gtest.h>

#include "ArrangeFixture.h"
#include "Kestramond/arrange/ArrangeMode.h"

namespace kestramond {
namespace {

using testing::ArrangeFixture;

class ArrangeBlanks : public ArrangeFixture {
protected:
    static SliceConfig withAlt(SliceConfig row, std::string label, std::optional<int> slot) {
        SliceConfig alt = pill(std::move(label));
        alt.slot = slot;
        row.setAltAction(alt);
        return row;
    }
    static SliceConfig blank() { return SliceConfig::blank(platform::Uuid::random()); }
    static std::optional<std::string> altLabel(const SliceConfig& row) {
        const auto alt = row.altAction();
        return alt ? std::optional<std::string>(alt->label) : std::nullopt;
    }
    std::string configText() const { return ConfigManager::shared().config().encode(); }
};

// This test verifies the normalisation table: a parked alternate moves to the free row at its
// seat, stays when that row has one or the source is faceless, and of two over one seat only
// the first moves.
TEST_F(ArrangeBlanks, ParkedAlternatesMoveToTheRowAtTheirSeat) {
    struct Case {
        const char* name;
        std::vector<SliceConfig> rows;
        std::vector<std::optional<std::string>> alts;
    };
    const std::vector<Case> cases = {
        {"to a free row",
         {withAlt(pill("a", 0), "A", 2), pill("b", 1), pill("c", 2)},
         {std::nullopt, std::nullopt, "A"}},
        {"the row has one",
         {withAlt(pill("a", 0), "A", 2), pill("b", 1), withAlt(pill("c", 2), "C", {})},
         {"A", std::nullopt, "C"}},
        {"faceless source",
         {withAlt(blank(), "A", 2), pill("b", 1), pill("c", 2)},
         {"A", std::nullopt, std::nullopt}},
        {"two over one seat",
         {withAlt(pill("a", 0), "A", 2), withAlt(pill("b", 1), "B", 2), pill("c", 2)},
         {std::nullopt, "B", "A"}},
        {"its own seat", {withAlt(pill("a", 0), "A", 0), pill("b", 1)}, {"A", std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SliceConfig> rows = c.rows;
        if (c.rows[0].isFaceless()) rows[0].slot = 0;
        const std::vector<SliceConfig> out = ArrangeMode::rowNormalized(rows);
        ASSERT_EQ(out.size(), c.alts.size());
        for (std::size_t i = 0; i < out.size(); ++i) EXPECT_EQ(altLabel(out[i]), c.alts[i]) << i;
    }
    EXPECT_TRUE(ArrangeMode::rowNormalized({}).empty());
}

// This test verifies where blank rows are seated: only on an eight-seat arranged ring of the
// fixed table with at most eight rows, never on the compass or outside arrange mode.
TEST_F(ArrangeBlanks, BlankRowsFillTheFreeSeatsOfAnArrangedFixedRing) {
    struct Case {
        const char* name;
        int rows;
        int seats;
        bool arranging;
        bool compass;
        std::size_t added;
    };
    const Case cases[] = {
        {"five rows", 5, 8, true, false, 3},      {"a drilled folder", 5, 7, true, false, 0},
        {"nine rows", 9, 8, true, false, 0},      {"the compass", 5, 8, true, true, 0},
        {"not arranging", 5, 8, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arrangeRoot(pills(c.rows));
        model->editArrangeMode = c.arranging;
        ring->stateForTesting().lane =
            c.compass ? TriggerStep::Lane::compass : TriggerStep::Lane::main;
        ring->arrangeMode().arrangeEmptySliceIDsForTesting().clear();
        forgetLogged();
        std::vector<SliceConfig> rows = pills(c.rows);
        ring->arrangeMode().seatRootBlanks(rows, c.seats);
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.rows) + c.added);
        EXPECT_EQ(ring->arrangeMode().arrangeEmptySliceIDsForTesting().size(), c.added);
        for (std::size_t i = static_cast<std::size_t>(c.rows); i < rows.size(); ++i) {
            EXPECT_TRUE(rows[i].isFaceless());
            EXPECT_EQ(rows[i].slot, static_cast<int>(i));
            EXPECT_TRUE(ring->arrangeMode().arrangeEmptySliceIDsForTesting().contains(rows[i].id));
        }
        EXPECT_EQ(logged(" blank row(s) seated — the table is full (a blank is a row)").size(),
                  c.added ? 1u : 0u);
    }
}

// This test verifies the settle: a lone alternate on a blank host goes to a real row and the
// emptied host goes unless registered; with no free row nothing changes; the blank of an add in
// progress survives unregistered.
TEST_F(ArrangeBlanks, LoneAlternatesSettleOntoRealRows) {
    SliceConfig host = withAlt(blank(), "A", std::nullopt);
    host.slot = 1;
    std::vector<SliceConfig> rows{pill("x", 0), host};
    ring->arrangeMode().promoteLoneAlts(rows, 8);
    ASSERT_EQ(rows.size(), 1u) << "the emptied carrier goes";
    EXPECT_EQ(altLabel(rows[0]), "A");
    EXPECT_EQ(rows[0].altAction()->slot, 1) << "parked over the seat it showed on";

    std::vector<SliceConfig> full{withAlt(pill("x", 0), "X", {}), host};
    ring->arrangeMode().promoteLoneAlts(full, 8);
    EXPECT_EQ(full.size(), 2u);
    EXPECT_EQ(altLabel(full[1]), "A");

    SliceConfig pending = blank();
    ring->arrangeMode().pendingArrangeAddIDForTesting() = pending.id;
    std::vector<SliceConfig> adding{pill("x", 0), pending};
    ring->arrangeMode().promoteLoneAlts(adding, 8);
    EXPECT_EQ(adding.size(), 2u);
}

// This test verifies removal at any depth: a top-level pill's list rewrites its slots on eight
// seats, a folder's on seven, and a pill inside an alternate's children is found.
TEST_F(ArrangeBlanks, RemoveSliceRewritesSeatsAtEveryDepth) {
    std::vector<SliceConfig> top{pill("a"), pill("b"), pill("c")};
    EXPECT_TRUE(ArrangeMode::removeSlice(top[0].id, top, 8));
    EXPECT_EQ(top[0].slot, 1);
    EXPECT_EQ(top[1].slot, 2);

    SliceConfig folder = pill("F");
    folder.actionType = "submenu";
    folder.children = std::vector<SliceConfig>{pill("c0", 6), pill("c1", 9)};
    SliceConfig hidden = blank();
    SliceConfig alt = pill("Alt");
    alt.children = std::vector<SliceConfig>{hidden, pill("k")};
    SliceConfig carrier = pill("Carrier");
    carrier.setAltAction(alt);
    std::vector<SliceConfig> list{folder, carrier};
    EXPECT_TRUE(ArrangeMode::removeSlice((*folder.children)[0].id, list, 8));
    EXPECT_EQ((*list[0].children)[0].slot, 0) << "9 clamped to the last of seven, then wrapped";
    EXPECT_TRUE(ArrangeMode::removeSlice(hidden.id, list, 8));
    EXPECT_EQ(list[1].altAction()->children->size(), 1u);
    const std::vector<SliceConfig> before = list;
    EXPECT_FALSE(ArrangeMode::removeSlice(platform::Uuid::random(), list, 8));
    EXPECT_EQ(list, before);
}

// This test verifies the clean-up on closing: with arrange mode on, a cancelled add's blank is
// kept by the first step and removed by the second, with every other leftover blank, in one
// save; a blank given a label or carrying an alternate stays.
TEST_F(ArrangeBlanks, ClosingRemovesTheLeftoverBlanksInOneSave) {
    SliceConfig pending = blank();
    SliceConfig left = blank();
    SliceConfig filled = blank();
    SliceConfig carrying = withAlt(blank(), "A", 3);
    SliceConfig nested = blank();
    SliceConfig alt = pill("Alt");
    alt.children = std::vector<SliceConfig>{nested};
    SliceConfig host = pill("Host");
    host.setAltAction(alt);
    arrangeRoot({pill("a"), pending, left, filled, carrying, host});
    RadialConfig copy = ConfigManager::shared().config();
    std::vector<SliceConfig> pills = stored();
    pills[3].label = "Filled";
    copy.setSlices(pills, storedRef());
    ConfigManager::shared().save(std::move(copy));
    ring->arrangeMode().pendingArrangeAddIDForTesting() = pending.id;
    ring->arrangeMode().arrangeEmptySliceIDsForTesting() = {left.id, filled.id, carrying.id,
                                                            nested.id, platform::Uuid::random()};
    forgetLogged();
    const std::string before = configText();

    ring->arrangeMode().cleanupPendingArrangeAdd();
    EXPECT_EQ(configText(), before) << "arranging: the blank keeps its seat";
    EXPECT_FALSE(ring->arrangeMode().pendingArrangeAddIDForTesting());
    EXPECT_EQ(logged("[ARRANGE] add cancelled → the row stays blank").size(), 1u);
    ring->arrangeMode().cleanupEmptySlices();

    EXPECT_TRUE(ring->arrangeMode().arrangeEmptySliceIDsForTesting().empty());
    EXPECT_EQ(logged("[ARRANGE] 3 empty slice(s) left empty → removed").size(), 1u);
    const std::vector<SliceConfig> after = stored();
    EXPECT_EQ(labels(after), (std::vector<std::string>{"a", "Filled", "", "Host"}));
    EXPECT_TRUE(after[3].altAction()->children->empty());
    EXPECT_NE(configText(), before);
}

// This test verifies a cancelled add once arrange mode is off: the blank goes at once with a
// save; a completed add (the pill has a face) is left alone.
TEST_F(ArrangeBlanks, ACancelledAddOutsideArrangeRemovesTheBlank) {
    SliceConfig pending = blank();
    SliceConfig done = blank();
    arrangeRoot({pill("a"), pending, done});
    model->editArrangeMode = false;
    RadialConfig copy = ConfigManager::shared().config();
    std::vector<SliceConfig> pills = stored();
    pills[2].label = "Done";
    copy.setSlices(pills, storedRef());
    ConfigManager::shared().save(std::move(copy));

    ring->arrangeMode().pendingArrangeAddIDForTesting() = done.id;
    const std::string before = configText();
    ring->arrangeMode().cleanupPendingArrangeAdd();
    EXPECT_EQ(configText(), before);

    ring->arrangeMode().pendingArrangeAddIDForTesting() = pending.id;
    ring->arrangeMode().cleanupPendingArrangeAdd();
    EXPECT_EQ(labels(stored()), (std::vector<std::string>{"a", "Done"}));
    EXPECT_EQ(logged("[ARRANGE] add cancelled → removing blank pill").size(), 1u);
    EXPECT_TRUE(ring->arrangeMode().arrangeEmptySliceIDsForTesting().empty());
}

}  // namespace
}  // namespace kestramond
