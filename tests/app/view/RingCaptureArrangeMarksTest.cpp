// Arrange link marks from the model: each row's blue mark, and the grey marks of the root ring
// and the open folder as a drag previews them.

#include <gtest/gtest.h>

#include <stdexcept>

#include "ArrangeCaptureFixture.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/view/RingMetrics.h"
#include "Kestramond/view/SatSeat.h"
#include "KestramondCore/arrange/ArrangeSurface.h"
#include "KestramondCore/arrange/LinkMarks.h"

namespace kestramond::testing {
namespace {

using Blue = RingCapture::BlueMark;

class RingCaptureArrangeMarksTest : public ArrangeCaptureFixture {
protected:
    Blue blue(int i, ArrangeSurface surface = ArrangeSurface::root) {
        return RingCapture::blueMark(*model, surface, i);
    }
};

TEST_F(RingCaptureArrangeMarksTest, ARowWithoutAnAlternateSitsAtItsRawIndex) {
    model->seatTableOverride = std::vector<int>{7, 6, 5, 4, 3, 2, 1, 0};
    const Blue mark = blue(2);
    EXPECT_EQ(mark.key, row(2).id);
    EXPECT_EQ(mark.ord, 2);
    EXPECT_EQ(mark.rowSeat, 5);
    EXPECT_FALSE(mark.rowIsLinked);
    EXPECT_FALSE(mark.rides);
    EXPECT_FALSE(mark.drawn);  // a seat table and no link
    model->seatTableOverride.reset();
    EXPECT_TRUE(blue(2).drawn);
    EXPECT_THROW(blue(8), std::out_of_range);
}

TEST_F(RingCaptureArrangeMarksTest, ALinkedRowRidesUnlessTargetedPreviewedOrSwappingSides) {
    fixedEight();
    const Uuid alt = giveAlt(3);
    Blue mark = blue(3);
    EXPECT_EQ(mark.key, alt);
    EXPECT_TRUE(mark.rowIsLinked);
    EXPECT_TRUE(mark.rides);
    EXPECT_TRUE(mark.drawn);
    EXPECT_EQ(mark.ord, 3);

    model->arrangeOuterTarget = 3;
    EXPECT_FALSE(blue(3).rides);
    // The root's targets do not count while a folder is open.
    model->satelliteParent = 0;
    EXPECT_TRUE(blue(3).rides);
    model->satelliteParent = std::nullopt;
    model->arrangeOuterTarget = std::nullopt;

    preview({{row(3).id, {6, false}}});
    mark = blue(3);
    EXPECT_FALSE(mark.rides);
    EXPECT_EQ(mark.ord, 6);  // a linked mark follows its main's preview

    // Held: it rides, unless the held seat is its own seat (the sides are about to swap).
    model->editDragIndex = 3;
    model->satPreviewHeldSeat = SatSeat{3, true};
    mark = blue(3);
    EXPECT_TRUE(mark.isHeldRow);
    EXPECT_TRUE(mark.sidesSwap);
    EXPECT_FALSE(mark.rides);
    model->satPreviewHeldSeat = SatSeat{4, true};
    mark = blue(3);
    EXPECT_FALSE(mark.sidesSwap);
    EXPECT_TRUE(mark.rides);
}

TEST_F(RingCaptureArrangeMarksTest, AParkedAlternatesMarkFollowsItUnlessItIsHeld) {
    fixedEight();
    const Uuid alt = giveAlt(2, 6);
    EXPECT_EQ(blue(2).ord, 6);
    preview({{alt, {5, true}}, {row(2).id, {1, false}}});
    EXPECT_EQ(blue(2).ord, 5);
    EXPECT_FALSE(blue(2).drawn);  // not linked, on a ring with a seat table
    model->editDragAltIndex = 2;
    const Blue held = blue(2);
    EXPECT_EQ(held.ord, 1);  // the main's seat
    EXPECT_TRUE(held.isHeldRow);
    EXPECT_FALSE(held.rides);
}

TEST_F(RingCaptureArrangeMarksTest, DrawnOnlyForLinkedRowsWithAFaceUnlessNoSeatTable) {
    giveAlt(1);
    giveAlt(2, 5);
    giveAlt(4);
    makeFaceless(4);
    struct Case {
        int row;
        bool withTable, drawn;
    };
    const Case cases[] = {
        {1, true, true},  {2, true, false}, {4, true, false}, {0, true, false},
        {1, false, true}, {2, false, true}, {4, false, true}, {0, false, true},
    };
    for (const Case& c : cases) {
        if (c.withTable)
            fixedEight();
        else
            RingMetrics::fixedSlotTable.reset();
        EXPECT_EQ(blue(c.row).drawn, c.drawn) << c.row << (c.withTable ? " table" : " none");
    }
}

TEST_F(RingCaptureArrangeMarksTest, FolderBlueMarksReadTheFolderSideOfTheDrag) {
    openFolder(0, 3);
    const Uuid alt = givePetalAlt(1, 4);
    startShift({{alt, 2}});
    Blue mark = blue(1, ArrangeSurface::satellite);
    EXPECT_EQ(mark.rowSeat, 1);
    EXPECT_EQ(mark.ord, 2);  // the start shift before the slot
    EXPECT_FALSE(mark.drawn);
    model->editDragSatAltIndex = 1;
    model->editDragSatAltID = alt;
    mark = blue(1, ArrangeSurface::satellite);
    EXPECT_TRUE(mark.isHeldRow);
    EXPECT_EQ(mark.ord, RingCapture::fanRowSeat(*model, 1));  // held: the main's seat
    givePetalAlt(2);
    model->arrangeInnerTarget = 2;
    EXPECT_FALSE(blue(2, ArrangeSurface::satellite).rides);
    EXPECT_TRUE(blue(2, ArrangeSurface::satellite).drawn);
}

TEST_F(RingCaptureArrangeMarksTest, RootGreyMarksPairParkedAlternatesWithTheMainsOnTheirSeats) {
    const Uuid a2 = giveAlt(2, 5);
    EXPECT_TRUE(RingCapture::rootGreyMarks(*model).empty());  // no seat table
    fixedEight();
    const Uuid a6 = giveAlt(6, 1);
    using Grey = RingCapture::RootGreyMark;
    EXPECT_EQ(RingCapture::rootGreyMarks(*model),
              (std::vector<Grey>{{LinkMarks::pairID(row(5).id, a2), 5},
                                 {LinkMarks::pairID(row(1).id, a6), 1}}));

    // A main previewed onto the shelf is not mapped; one previewed onto a seat is.
    preview({{row(5).id, {2, true}}, {row(3).id, {1, false}}});
    EXPECT_EQ(RingCapture::rootGreyMarks(*model),
              (std::vector<Grey>{{LinkMarks::pairID(row(3).id, a6), 1}}));
    // The dragged main is visited last, so it takes the seat it shares.
    model->editDragIndex = 1;
    EXPECT_EQ(RingCapture::rootGreyMarks(*model),
              (std::vector<Grey>{{LinkMarks::pairID(row(1).id, a6), 1}}));
    // An alternate previewed onto a seat of the ring has no mark.
    preview({{a6, {4, false}}});
    EXPECT_EQ(RingCapture::rootGreyMarks(*model),
              (std::vector<Grey>{{LinkMarks::pairID(row(5).id, a2), 5}}));
}

TEST_F(RingCaptureArrangeMarksTest, TheHeldRootAlternateSitsOnTheHeldShelfSeat) {
    fixedEight();
    const Uuid a2 = giveAlt(2, 5);
    model->editDragAltIndex = 2;
    model->satPreviewHeldSeat = SatSeat{7, true};
    EXPECT_EQ(RingCapture::rootGreyMarks(*model),
              (std::vector<RingCapture::RootGreyMark>{{LinkMarks::pairID(row(7).id, a2), 7}}));
    model->satPreviewHeldSeat = SatSeat{7, false};
    EXPECT_EQ(RingCapture::rootGreyMarks(*model)[0].seat, 5);
}

TEST_F(RingCaptureArrangeMarksTest, AnOutOfRangeDragIndexIsSkipped) {
    RingMetrics::fixedSlotTable = std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2};
    const Uuid a2 = giveAlt(2, 5);
    model->editDragIndex = 9;
    model->editDragAltIndex = 10;
    EXPECT_EQ(RingCapture::rootGreyMarks(*model),
              (std::vector<RingCapture::RootGreyMark>{{LinkMarks::pairID(row(5).id, a2), 5}}));
}

TEST_F(RingCaptureArrangeMarksTest, FolderGreyMarksComeInSeatOrderWithoutCouples) {
    openFolder(0, 4);
    const Uuid onThree = givePetalAlt(1, 3);
    const Uuid onTwo = givePetalAlt(3, 2);
    using Grey = RingCapture::FanGreyMark;
    EXPECT_EQ(RingCapture::fanGreyMarks(*model),
              (std::vector<Grey>{{2, LinkMarks::pairID(petal(2).id, onTwo)},
                                 {3, LinkMarks::pairID(petal(3).id, onThree)}}));

    // Petal 0 dragged onto petal 1's shelf seat: parked there, it pairs with petal 1.
    model->editDragSatID = petal(0).id;
    model->satPreviewHeldSeat = SatSeat{1, true};
    EXPECT_EQ(RingCapture::fanGreyMarks(*model),
              (std::vector<Grey>{{1, LinkMarks::pairID(petal(1).id, petal(0).id)},
                                 {2, LinkMarks::pairID(petal(2).id, onTwo)},
                                 {3, LinkMarks::pairID(petal(3).id, onThree)}}));
    // A linked couple on seat 2 shows no grey mark, and hides the parked pair there.
    givePetalAlt(2);
    EXPECT_EQ(RingCapture::fanGreyMarks(*model),
              (std::vector<Grey>{{1, LinkMarks::pairID(petal(1).id, petal(0).id)},
                                 {3, LinkMarks::pairID(petal(3).id, onThree)}}));
}

TEST_F(RingCaptureArrangeMarksTest, TheDraggedFolderAlternateGoesWhereTheHeldSeatSays) {
    openFolder(0, 3);
    const Uuid alt = givePetalAlt(0, 6);
    model->editDragSatAltID = alt;
    using Grey = RingCapture::FanGreyMark;
    EXPECT_TRUE(RingCapture::fanGreyMarks(*model).empty());  // seat 6 holds no main
    model->satPreviewHeldSeat = SatSeat{1, true};
    EXPECT_EQ(RingCapture::fanGreyMarks(*model),
              (std::vector<Grey>{{1, LinkMarks::pairID(petal(1).id, alt)}}));
    model->satPreviewHeldSeat = SatSeat{1, false};  // onto petal 1: no shelf pair
    EXPECT_TRUE(RingCapture::fanGreyMarks(*model).empty());
    model->satPreviewHeldSeat = std::nullopt;
    preview({{alt, {2, true}}});
    EXPECT_EQ(RingCapture::fanGreyMarks(*model),
              (std::vector<Grey>{{2, LinkMarks::pairID(petal(2).id, alt)}}));
}

}  // namespace
}  // namespace kestramond::testing
