// The release of a held alternate: its own shelf writes nothing, a host without an alternate is
// a no-op, a drop elsewhere commits through the engine, and the root ring's seat tables are gone
// after every drop.

#include <gtest/gtest.h>

#include "ArrangeFixture.h"
#include "Kestramond/arrange/ArrangeDrag.h"
#include "KestramondCore/arrange/ArrangeSurface.h"
#include "KestramondCore/arrange/SatHover.h"

namespace kestramond::testing {
namespace {

using platform::Point;

class ArrangeAltDrop : public ArrangeFixture {
protected:
    // Root rows: row 1 carries a linked alternate, row 3 a parked one on seat 5.
    void SetUp() override {
        ArrangeFixture::SetUp();
        std::vector<SliceConfig> rows = pills(5);
        rows[1] = withAlt(rows[1]);
        rows[3] = withAlt(rows[3], 5);
        arrangeRoot(rows);
    }
    void expectTablesGone() {
        EXPECT_FALSE(ring->arrangeDrag().dragState().editDragBaseTable.has_value());
        EXPECT_FALSE(ring->arrangeDrag().baseSlotTableForTesting().has_value());
    }
};

// This test verifies the own shelf: the alternate let go on its own seat's shelf writes nothing.
TEST_F(ArrangeAltDrop, OwnShelfWritesNothing) {
    const auto before = stored();
    holdAlt(3);
    ring->arrangeDrag().arrangeAltDrop(ArrangeSurface::root, 3, shelf(5));
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(logged("[ARRANGE] ⌥ drop on own shelf 5 — no move").size(), 1u);
    expectTablesGone();
}

// This test verifies a host without an alternate: nothing is written and the no-op is logged.
TEST_F(ArrangeAltDrop, AHostWithoutAnAlternateIsANoOp) {
    const auto before = stored();
    holdAlt(2);
    ring->arrangeDrag().arrangeAltDrop(ArrangeSurface::root, 2, shelf(2));
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(logged("[ARRANGE] ⌥ drop from 2: no alt at host — no-op").size(), 1u);
    expectTablesGone();
}

// This test verifies drops that reach the engine: a parked alternate moves to an empty shelf
// alone, a linked one takes its whole row to the shelf's seat; each release is logged and the
// seat tables are gone.
TEST_F(ArrangeAltDrop, DropsElsewhereAreReleasedThroughTheEngine) {
    struct Case {
        const char* name;
        int row;
        int toShelf;
        std::string line;
        std::string alt;
    } cases[] = {
        {"parked to an empty shelf", 3, 7, "[ARRANGE] ⌥ 5 → shelf 7 (moveAlt, resolver)", "p3 alt"},
        {"linked to another shelf", 1, 6, "[ARRANGE] ⌥ 1 → shelf 6 (whole-slice SWAP, resolver)",
         "p1 alt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearLog();
        holdAlt(c.row);
        ring->arrangeDrag().arrangeAltDrop(ArrangeSurface::root, c.row, shelf(c.toShelf));
        EXPECT_EQ(logged(c.line).size(), 1u);
        EXPECT_EQ(logged("[DRAG] RELEASE ⌥ ring=root → committed=true").size(), 1u);
        std::optional<int> seatNow;
        const auto rows = stored();
        const auto table = DualList::slotTable(rows, 8);
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (const auto a = rows[i].altAction(); a && a->label == c.alt)
                seatNow = a->slot ? *a->slot : table[i];
        EXPECT_EQ(seatNow, c.toShelf);
        EXPECT_EQ(model->editDragAltIndex.peek(), std::nullopt);
        expectTablesGone();
    }
}

}  // namespace
}  // namespace kestramond::testing
