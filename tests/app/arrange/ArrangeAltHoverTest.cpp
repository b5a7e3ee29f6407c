// A held alternative's hover on the root ring, and the picture it publishes: the cell gate off
// when the shelf is nearer, one sides swap at the home seat, a trade preview withdrawn once, the
// home seat of a riding alternative, and the picture's change test and origin pin.

#include <gtest/gtest.h>

#include "ArrangeFixture.h"
#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/view/SatSeat.h"
#include "KestramondCore/arrange/ArrangeSurface.h"
#include "KestramondCore/arrange/SatHover.h"
#include "Platform/ui/ControlTypes.h"

namespace kestramond {
namespace {

using platform::Point;

class ArrangeAltHover : public testing::ArrangeFixture {
protected:
    // Row 1 carries an alternative parked on seat 5, row 2 a riding one.
    void SetUp() override {
        ArrangeFixture::SetUp();
        std::vector<SliceConfig> rows = pills(7);
        rows[1] = withAlt(rows[1], 5);
        rows[2] = withAlt(rows[2]);
        arrangeRoot(rows);
    }
    void hover(int row, Point at) {
        ring->arrangeDrag().arrangeAltHover(ArrangeSurface::root, at, row);
    }
    // A point on seat `s`'s spoke, the fraction `f` of the way from the seat to its shelf.
    Point spoke(int s, double f) const { return seat(s) + (shelf(s) - seat(s)) * f; }
};

// This test verifies the cell gate: a point just past the middle of a spoke is within reach of
// the main seat, but the shelf is nearer, so no gate opens and the shelf previews; nearer the
// seat the gate opens and is logged once.
TEST_F(ArrangeAltHover, NoCellGateWhenTheShelfIsNearer) {
    holdAlt(1);
    const double l = seat(3).distance(shelf(3));
    ASSERT_LE(0.52 * l, 0.85 * pillSize()) << "the seat is within reach there";
    hover(1, spoke(3, 0.52));
    EXPECT_TRUE(logged("[CELL-GATE]").empty());
    EXPECT_EQ(ring->arrangeDrag().dragState().lastCellGateTarget, std::nullopt);
    EXPECT_EQ(ring->arrangeDrag().dragState().satAltPreviewTarget, 3) << "the shelf preview";

    hover(1, spoke(3, 0.2));
    hover(1, spoke(3, 0.15));
    EXPECT_EQ(logged("[CELL-GATE] ring=root inner=3 home=5 linkedTarget=no linkedMover=no").size(),
              1u);
    EXPECT_EQ(ring->arrangeDrag().dragState().lastCellGateTarget, 3);
}

// This test verifies a trade preview onto another row's main: published with the held seat on
// that row, then withdrawn exactly once when the hand moves to empty space.
TEST_F(ArrangeAltHover, TradePreviewWithdrawnOnce) {
    holdAlt(1);
    hover(1, seat(3));
    ASSERT_TRUE(ring->arrangeDrag().dragState().satAltInnerSimPublished);
    ASSERT_TRUE(model->arrangePreview.peek());
    EXPECT_EQ(model->satPreviewHeldSeat.peek(), (SatSeat{3, false}));
    EXPECT_EQ(logged("[DRAG] HOVER → ").size(), 1u);

    WriteCount preview(model->arrangePreview);
    hover(1, hub());
    EXPECT_EQ(model->arrangePreview.peek(), std::nullopt);
    EXPECT_FALSE(ring->arrangeDrag().dragState().satAltInnerSimPublished);
    EXPECT_EQ(ring->arrangeDrag().dragState().satAltPreviewTarget, std::nullopt);
    const int withdrawn = preview.writes;
    EXPECT_EQ(withdrawn, 1);
    hover(1, hub() + Point(4, 2));
    EXPECT_EQ(preview.writes, withdrawn) << "withdrawn once, then quiet";
}

// This test verifies the sides swap at the home seat: a riding alternative held over its own
// main seat swaps the row's sides once; later frames there only show the swapped picture.
TEST_F(ArrangeAltHover, OneSidesSwapAtTheHomeSeat) {
    holdAlt(2);
    for (int frame = 0; frame < 3; ++frame)
        ring->arrangeDrag().arrangeHover(ArrangeSurface::root, seat(2));
    EXPECT_EQ(ring->arrangeDrag().dragState().dragSidesSwaps, 1);
    EXPECT_EQ(ring->arrangeDrag().dragState().swapUnderHandSeat, 2);
    EXPECT_TRUE(ring->arrangeDrag().dragState().swapCommittedUnderHand);
    EXPECT_EQ(stored()[2].label, "p2 alt");
}

// This test verifies the home seat of a riding alternative: from the drag's seat table when it
// is long enough, else the row's index; a parked one's own seat wins.
TEST_F(ArrangeAltHover, HomeSeat) {
    struct Case {
        const char* name;
        int row;
        std::optional<std::vector<int>> table;
        const char* home;
    } cases[] = {
        {"riding, from the table", 2, std::vector<int>{0, 1, 6, 3, 4, 5, 2}, "home=6"},
        {"riding, table too short", 2, std::vector<int>{0, 1}, "home=2"},
        {"riding, no table", 2, std::nullopt, "home=2"},
        {"parked", 1, std::vector<int>{0, 1, 6, 3, 4, 5, 2}, "home=5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearLog();
        ring->arrangeDrag().dragStateForTesting() = {};
        holdAlt(c.row);
        ring->arrangeDrag().dragStateForTesting().editDragBaseTable = c.table;
        hover(c.row, hub());
        const auto aims = logged("[DRAG] AIM ⌥ ");
        ASSERT_EQ(aims.size(), 1u);
        EXPECT_NE(aims[0].find(c.home), std::string::npos) << aims[0];
    }
}

// This test verifies the picture's change test: nothing is written for an unchanged picture,
// a new pin alone republishes (written outside the animation), a riding alternative's main is
// kept on the origin seat while a parked one's seats pass unchanged, and a pin without seats
// pins no main.
TEST_F(ArrangeAltHover, PictureChangeTestAndPin) {
    KestramondModel& m = *model;
    const SliceConfig riding = m.slices.peek()[2];
    const SliceConfig parked = m.slices.peek()[1];
    const ArrangeDrag::SatSeatMap moved{{riding.id, {4, false}}, {parked.id, {3, false}}};
    WriteCount preview(m.arrangePreview);
    WriteCount pin(m.altDragOriginPin);

    ring->arrangeDrag().publishAltHoverPicture(ArrangeSurface::root, std::nullopt, std::nullopt,
                                               std::nullopt);
    EXPECT_EQ(preview.writes + pin.writes, 0) << "nothing to publish";

    const ArrangeDrag::AltOriginPin ridingPin{riding.altAction()->id, 2};
    ring->arrangeDrag().publishAltHoverPicture(ArrangeSurface::root, moved, std::nullopt,
                                               ridingPin);
    EXPECT_EQ(m.arrangePreview.peek()->at(riding.id), (SatSeat{2, false})) << "kept at the origin";
    EXPECT_EQ(m.arrangePreview.peek()->at(parked.id), (SatSeat{3, false}));
    ASSERT_EQ(pin.animations.size(), 1u);
    EXPECT_EQ(pin.animations[0], std::nullopt) << "the pin is written outside the animation";

    const int writes = preview.writes + pin.writes;
    ring->arrangeDrag().publishAltHoverPicture(ArrangeSurface::root, moved, std::nullopt,
                                               ridingPin);
    EXPECT_EQ(preview.writes + pin.writes, writes) << "unchanged: no write";

    const ArrangeDrag::AltOriginPin parkedPin{parked.altAction()->id, 5};
    ring->arrangeDrag().publishAltHoverPicture(ArrangeSurface::root, moved, std::nullopt,
                                               parkedPin);
    EXPECT_EQ(m.arrangePreview.peek(), moved) << "a parked alternative pins no main";
    EXPECT_EQ(m.altDragOriginPin.peek(),
              (std::unordered_map<platform::Uuid, int>{{parked.altAction()->id, 5}}));

    ring->arrangeDrag().publishAltHoverPicture(ArrangeSurface::root, std::nullopt, std::nullopt,
                                               ridingPin);
    EXPECT_EQ(m.arrangePreview.peek(), std::nullopt);
    EXPECT_EQ(m.altDragOriginPin.peek(),
              (std::unordered_map<platform::Uuid, int>{{riding.altAction()->id, 2}}));
}

// This test verifies the folder's picture: a start-shift map on show makes even an unchanged
// picture publish once more, and clears that map.
TEST_F(ArrangeAltHover, FolderStartShiftRepublishes) {
    openFolder(3, 0, pills(3, "f"));
    KestramondModel& m = *model;
    const platform::Uuid f0 = m.satelliteSlices.peek()[0].id;
    m.satStartShiftOrds = std::unordered_map<platform::Uuid, int>{{f0, 1}};
    WriteCount preview(m.arrangePreview);
    ring->arrangeDrag().publishAltHoverPicture(ArrangeSurface::satellite, std::nullopt,
                                               std::nullopt, std::nullopt);
    EXPECT_EQ(preview.writes, 1);
    EXPECT_EQ(m.satStartShiftOrds.peek(), std::nullopt);
    ring->arrangeDrag().publishAltHoverPicture(ArrangeSurface::satellite, std::nullopt,
                                               std::nullopt, std::nullopt);
    EXPECT_EQ(preview.writes, 1);
}

}  // namespace
}  // namespace kestramond
