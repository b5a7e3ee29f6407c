// Petals growing out of and back into their folder: the opening origin, drawn points, the gaps
// to the folder, the rows of an open and a closing folder, the face a petal shows and a charged
// body's shrink.

#include "ContentFixture.h"

namespace kestramond {
namespace {

using platform::Point;

// Follows a petal between its folder and its seat by setting the open and close clocks by hand and
// asking the content view for points, gaps and rows. The opening origin feeds the drawn point,
// which in turn feeds the gap to the folder; closing uses its own parent, slices and clock. Most
// expected values are worked out from a pill size of 62.
class PetalsTest : public testing::ContentFixture {};

TEST_F(PetalsTest, PetalsTravelFromTheFolderToTheirSeat) {
    // With no folder open the origin falls back to the ring centre.
    expectNear(content.bloomOpenC(), Point(h(), h()));
    openFolder(2, 3);
    const Point o = content.pillCenter(2);
    expectNear(content.bloomOpenC(), o);
    const Point seat(300, 40);
    model.satOpenT = 0;
    expectNear(content.legacyPetalDrawnPoint(1, seat), o);
    model.satOpenT = 1;
    expectNear(content.legacyPetalDrawnPoint(1, seat), seat);
    // A point supplied by the fan wins over the one interpolated from the clock.
    expectNear(content.petalDrawnPoint(1, seat, Point(7, 8)), Point(7, 8));

    model.editDragSatIndex = 1;
    // A dragged petal stays at its frozen anchor, and at its seat until an anchor is set.
    expectNear(content.petalPosition(1, seat, std::nullopt), seat);  // no frozen anchor
    model.editDragSatFrozenAnchor = Point(5, 6);
    expectNear(content.petalPosition(1, seat, std::nullopt), Point(5, 6));
}

TEST_F(PetalsTest, OpeningGaps) {
    openFolder(0, 3);
    const SliceConfig child = model.satelliteSlices()[0];
    const auto seat = [] { return Point(100, 100); };
    // From 0.999 the folder counts as fully open and no gap is computed.
    model.satOpenT = 0.999;
    EXPECT_FALSE(content.petalOpenGaps(0, child, std::nullopt, seat));
    model.satOpenT = 0.5;
    const Point o = content.bloomOpenC();
    const auto gaps = content.petalOpenGaps(0, child, std::nullopt, seat);
    ASSERT_TRUE(gaps);
    const Point drawn = content.legacyPetalDrawnPoint(0, Point(100, 100));
    // The gap is the distance between centres less both radii. At half open the petal is drawn at
    // half size, so 31 + 15.5 = 46.5 comes off; at rest both are full size and 62 comes off.
    EXPECT_NEAR(gaps->now, std::hypot(drawn.x - o.x, drawn.y - o.y) - 62 * 1.5 / 2, 1e-9);
    EXPECT_NEAR(gaps->rest, std::hypot(100 - o.x, 100 - o.y) - 62, 1e-9);

    // A fan without this petal gives no gaps at all.
    FanPicture empty;
    EXPECT_FALSE(content.petalOpenGaps(0, child, empty, seat));
    // Dragging any petal, here the third, also ends the gaps of the others.
    model.editDragSatIndex = 2;
    EXPECT_FALSE(content.petalOpenGaps(0, child, std::nullopt, seat));
}

TEST_F(PetalsTest, GapsFromAPlacedPetal) {
    FanPlaced placed;
    placed.drawn = Point(100, 0);
    placed.target = Point(200, 0);
    const auto gaps = content.petalGaps(placed, Point(0, 0), 0.5);
    // The scale of 0.5 shrinks only the petal: 100 - 46.5 = 53.5 now, against 200 - 62 = 138 at
    // rest. Without a placed petal or a folder centre there is nothing to measure.
    EXPECT_NEAR(gaps->now, 100 - (62 + 31) / 2.0, 1e-12);
    EXPECT_NEAR(gaps->rest, 200 - 62, 1e-12);
    EXPECT_FALSE(content.petalGaps(std::nullopt, Point(0, 0), 1));
    EXPECT_FALSE(content.petalGaps(placed, std::nullopt, 1));
}

TEST_F(PetalsTest, NoClosingGapsWhileTheRingClosesAway) {
    const SliceConfig child = pill("c");
    const auto seat = [] { return Point(100, 100); };
    const auto anchor = [] { return Point(50, 50); };
    const auto gaps = content.petalCloseGaps(0, child, std::nullopt, 0.5, seat, anchor);
    ASSERT_TRUE(gaps);
    // The seat lies about 70.7 from the anchor, which leaves a resting gap of about 8.7.
    EXPECT_NEAR(gaps->rest, std::hypot(50, 50) - 62, 1e-9);
    model.emergeKind = KestramondModel::EmergeKind::close;
    model.isPresented = false;
    EXPECT_FALSE(content.petalCloseGaps(0, child, std::nullopt, 0.5, seat, anchor));
}

TEST_F(PetalsTest, ClosingRowsSkipCardsAndKeepIndexes) {
    model.satCloseParent = 1;
    model.satCloseSlices = pills("c", 3);
    // The clock has overshot below zero, and the row's progress is held at 0.
    model.satCloseT = -0.3;
    // The middle petal is now a torn-off card and gets no row. The last row still carries index 2,
    // which is needed to look up its own centre in the bloom.
    model.emergence.cardTornID = model.satCloseSlices()[1].id;
    const auto rows = content.closingPetalRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].i, 0);
    EXPECT_EQ(rows[1].i, 2);
    EXPECT_EQ(rows[0].pp, 0);
    const auto bloom = content.satCloseBloom();
    expectNear(rows[1].petal, bloom.petalCenters[2]);
    expectNear(rows[0].bloom, content.satCloseAnchor(1));

    // Only parents 0 to 7 exist among the eight root pills, so 8 yields no rows.
    model.satCloseParent = 8;
    EXPECT_TRUE(content.closingPetalRows().empty());
}

TEST_F(PetalsTest, OpenRowWithoutAFanTakesThePetalCentre) {
    openFolder(0, 3);
    model.satOpenT = 1;
    const auto bloom = content.satBloom();
    const auto row = content.openPetalRow(1, model.satelliteSlices()[1], std::nullopt, bloom);
    expectNear(row.seat, *content.satPetalCenter(1));
    EXPECT_FALSE(row.drawn);
    EXPECT_FALSE(row.gaps);
}

TEST_F(PetalsTest, ReactingPetalKeepsTheFaceItFiredWith) {
    openFolder(0, 2);
    std::vector<SliceConfig> rows = model.satelliteSlices();
    rows[0].setAltAction(pill("alt"));
    model.satelliteSlices = rows;
    EXPECT_EQ(content.petalShownFace(0, rows[0]).label, "s0");
    // The fired face applies to the petal whose surface and index match, so petal 0 switches to
    // its alternate though the flip never moved.
    model.firedPill = FiredPill{PillSurface::satellite, 0};
    model.firePulse = 0.5;
    model.firedShowsAlternate = true;
    EXPECT_EQ(content.petalShownFace(0, rows[0]).label, "alt");
    EXPECT_EQ(content.petalShownFace(1, rows[1]).label, "s1");
}

TEST_F(PetalsTest, ChargedBodyScale) {
    content.gooState->chargeIndex = 3;
    content.gooState->chargeFull = 0.8;
    // A charge this small counts as none: the scale is exactly 1, where a straight blend towards
    // 0.8 would give 0.999. Only the charged index shrinks.
    content.gooState->charge = 0.005;
    EXPECT_EQ(content.chargeBodyScale(3), 1);
    content.gooState->charge = 1;
    EXPECT_DOUBLE_EQ(content.chargeBodyScale(3), 0.8);
    EXPECT_EQ(content.chargeBodyScale(2), 1);
}

}  // namespace
}  // namespace kestramond
