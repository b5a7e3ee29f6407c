// The arrange layout's inputs from the model and the motion: root and folder contexts and rows,
// and the coupled pair's row and drawn point.

#include <gtest/gtest.h>

#include <stdexcept>

#include "ArrangeCaptureFixture.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/view/BloomGeom.h"
#include "Kestramond/view/RingMetrics.h"
#include "KestramondCore/arrange/ArrangeLayout.h"
#include "KestramondCore/arrange/SatHover.h"

namespace kestramond::testing {
namespace {

using platform::Size;
using S = ArrangeSurface;

class RingCaptureArrangeRowsTest : public ArrangeCaptureFixture {
protected:
    RingCaptureGeometry geometry() const { return *RingCapture::modelGeometry(*model); }
    ArrangeRootContext context() const {
        return *RingCapture::arrangeRootContext(*model, geometry());
    }
    ArrangeRootState::Row rootRow(int i, bool withAlt = false,
                                  std::optional<Point> emerged = std::nullopt) const {
        return RingCapture::arrangeRootRow(*model, geometry(), i, emerged, withAlt);
    }
    double shelf() const { return orbit() + pillSize() + 30; }

    static BloomGeom bloomAt(Point center) {
        BloomGeom bloom;
        bloom.center = center;
        bloom.radius = 50;
        for (int i = 0; i < 7; ++i) {
            bloom.petalAngles.push_back(10.0 * i);
            bloom.petalCenters.push_back(center + toward(10.0 * i, 50));
        }
        return bloom;
    }
};

TEST_F(RingCaptureArrangeRowsTest, RootContextComesOutOnlyWithoutAFolder) {
    struct Case {
        const char* name;
        bool folder;
        double t, rootOut, altOut;
    };
    const Case cases[] = {
        {"no folder, still coming out", false, 0.3, 0.8, 0.3},
        {"no folder, past the root's share", false, 0.9, 0.8, 0.8},
        {"a folder open keeps the root's share", true, 0.3, 0.8, 0.8},
    };
    for (const Case& c : cases) {
        model->satelliteParent = c.folder ? std::optional<int>(0) : std::nullopt;
        model->altReveal.t = c.t;
        model->altReveal.rootOut = c.rootOut;
        model->arrangeOuterTarget = 3;
        model->arrangeOuterFrom = 1;
        const ArrangeRootContext ctx = context();
        EXPECT_DOUBLE_EQ(ctx.altOut, c.altOut) << c.name;
        EXPECT_EQ(ctx.outerTarget, c.folder ? std::nullopt : std::optional<int>(3)) << c.name;
        EXPECT_EQ(ctx.outerFrom, c.folder ? std::nullopt : std::optional<int>(1)) << c.name;
    }
}

TEST_F(RingCaptureArrangeRowsTest, RootContextCarriesSizesTableHandPinsAndTheArrangeCouple) {
    fixedEight();
    const Uuid alt = giveAlt(4, 2);
    model->editDragIndex = 1;
    model->editDragAltIndex = 4;
    model->hand.offset = Size(3, -2);
    model->altDragOriginPin = std::unordered_map<Uuid, int>{{alt, 6}};
    ArrangeMotion::shared().coupleBegin(S::root, alt, true);
    ArrangeRootContext ctx = context();
    EXPECT_DOUBLE_EQ(ctx.pillSize, pillSize());
    EXPECT_DOUBLE_EQ(ctx.orbit, orbit());
    EXPECT_EQ(ctx.table, RingMetrics::fixedSlotTable);
    EXPECT_EQ(ctx.heldMain, 1);
    EXPECT_EQ(ctx.heldAlt, 4);
    EXPECT_EQ(ctx.hand, Size(3, -2));
    EXPECT_EQ(ctx.originPins, (std::unordered_map<Uuid, int>{{alt, 6}}));
    EXPECT_EQ(ctx.couple, ArrangeMotion::shared().couple(S::root));
    model->editArrangeMode = false;
    ctx = context();
    EXPECT_EQ(ctx.couple, std::nullopt);
    model->altDragOriginPin = std::nullopt;
    EXPECT_TRUE(context().originPins.empty());
}

TEST_F(RingCaptureArrangeRowsTest, RootRowsTravelWhereTheirAimsHaveBroughtThem) {
    fixedEight();
    ArrangeMotion& motion = ArrangeMotion::shared();
    // Nothing shown yet: the aim's own targets.
    ArrangeRootState::Row r = rootRow(2);
    EXPECT_TRUE(near(r.travel, toward(0, orbit())));
    EXPECT_FALSE(r.final);
    motion.aimAngle(S::root, row(2).id, 30, true);
    motion.aimRadius(S::root, row(2).id, 80, true);
    motion.beginSettle(S::root, row(2).id, {4, 0});
    motion.makeWay(S::root, row(2).id, {0, 6}, true, std::nullopt);
    r = rootRow(2, false, Point(1, 1));
    EXPECT_TRUE(near(r.travel, toward(30, 80)));
    EXPECT_EQ(r.settle, Size(4, 0));
    EXPECT_EQ(r.makeWay, Size(0, 6));
    EXPECT_EQ(r.emerged, Point(1, 1));
    EXPECT_EQ(r.id, row(2).id);

    // Heading for the shelf the travelling point is final.
    preview({{row(5).id, {5, true}}});
    r = rootRow(5);
    EXPECT_TRUE(r.final);
    EXPECT_TRUE(near(r.travel, toward(135, shelf())));

    // Outside arrange mode: the drawn rest, nothing else.
    model->editArrangeMode = false;
    r = rootRow(2);
    EXPECT_TRUE(near(r.travel, toward(0, orbit())));
    EXPECT_FALSE(r.final);
    EXPECT_EQ(r.settle, Size());
    EXPECT_EQ(r.makeWay, Size());
    EXPECT_THROW(rootRow(8), std::out_of_range);
}

TEST_F(RingCaptureArrangeRowsTest, RootRowsCarryTheirAlternateWhenAskedOrHeld) {
    fixedEight();
    const Uuid linked = giveAlt(1);
    const Uuid parked = giveAlt(3, 6);
    EXPECT_EQ(rootRow(1).alt, std::nullopt);
    ArrangeRootState::Row r = rootRow(1, true);
    ASSERT_TRUE(r.alt);
    EXPECT_EQ(r.alt->id, linked);
    EXPECT_EQ(r.alt->slot, std::nullopt);
    EXPECT_EQ(r.alt->parkedTravel, std::nullopt);
    model->editDragAltIndex = 1;
    ASSERT_TRUE(rootRow(1).alt);

    ArrangeMotion::shared().beginSettle(S::root, parked, {2, 2});
    r = rootRow(3, true);
    ASSERT_TRUE(r.alt);
    EXPECT_EQ(r.alt->slot, 6);
    EXPECT_TRUE(near(*r.alt->parkedTravel, toward(180, shelf())));
    EXPECT_EQ(r.alt->settle, Size(2, 2));
    ArrangeMotion::shared().aimAngle(S::root, parked, 170, true);
    EXPECT_TRUE(near(*rootRow(3, true).alt->parkedTravel, toward(170, shelf())));
}

TEST_F(RingCaptureArrangeRowsTest, FolderContextIsRelativeToTheFrameCentre) {
    openFolder(2, 3);
    const auto bloom = bloomAt({260, 180});
    model->editDragSatIndex = 1;
    model->hand.offset = Size(1, 2);
    model->arrangeOuterTarget = 4;
    ArrangeFanContext ctx = RingCapture::arrangeFanContext(*model, bloom, 200, 40);
    EXPECT_EQ(ctx.center, Point(60, -20));
    EXPECT_TRUE(near(ctx.seatPoints[3], Point(60, -20) + toward(30, 50)));
    EXPECT_EQ(ctx.seatAngles, bloom.petalAngles);
    EXPECT_EQ(ctx.radius, 50);
    EXPECT_EQ(ctx.count, 7);
    EXPECT_EQ(ctx.pillSize, 40);
    EXPECT_TRUE(ctx.arranging);
    EXPECT_EQ(ctx.heldMain, 1);
    EXPECT_EQ(ctx.frozen, std::nullopt);
    EXPECT_EQ(ctx.hand, Size(1, 2));
    EXPECT_EQ(ctx.outerTarget, 4);
    model->editDragSatFrozenAnchor = Point(210, 190);
    model->satelliteParent = std::nullopt;
    ctx = RingCapture::arrangeFanContext(*model, bloom, 200, 40);
    EXPECT_EQ(ctx.frozen, Point(10, -10));
    EXPECT_EQ(ctx.outerTarget, std::nullopt);
}

TEST_F(RingCaptureArrangeRowsTest, TheFirstMainToClaimASeatKeepsItsAngle) {
    openFolder(0, 4);
    const auto bloom = bloomAt({0, 0});
    // Petals 1 and 2 both placed on seat 5; petal 3 onto the shelf.
    preview({{petal(1).id, {5, false}}, {petal(2).id, {5, false}}, {petal(3).id, {2, true}}});
    ArrangeMotion::shared().aimAngle(S::satellite, petal(1).id, 44, true);
    ArrangeFanContext ctx = RingCapture::arrangeFanContext(*model, bloom, 0, 40);
    EXPECT_EQ(ctx.shelfMainAngle, (std::unordered_map<int, double>{{0, 0}, {5, 44}}));
    model->editArrangeMode = false;
    EXPECT_TRUE(RingCapture::arrangeFanContext(*model, bloom, 0, 40).shelfMainAngle.empty());
}

TEST_F(RingCaptureArrangeRowsTest, FolderRowsReadPreviewsShiftsAndShownAngles) {
    openFolder(0, 3);
    const std::vector<double> seats{0, 10, 20, 30, 40, 50, 60};
    const Uuid alt = givePetalAlt(1, 4);
    startShift({{alt, 3}, {petal(1).id, 2}});
    ArrangeMotion::shared().makeWay(S::satellite, petal(1).id, {5, 0}, true, std::nullopt);
    ArrangeFanRow r = RingCapture::arrangeFanRow(*model, 1, seats);
    EXPECT_EQ(r.id, petal(1).id);
    EXPECT_EQ(r.rowSeat, RingCapture::fanRowSeat(*model, 1));
    EXPECT_EQ(r.preview, (SeatPreview{2, false}));
    EXPECT_EQ(r.mainShown, 20);  // nothing shown: the aim's target
    EXPECT_EQ(r.makeWay, Size(5, 0));
    ASSERT_TRUE(r.alt);
    EXPECT_EQ(r.alt->preview, std::nullopt);
    EXPECT_EQ(r.alt->shelfPreview, (SeatPreview{3, true}));
    EXPECT_EQ(r.alt->parkedShown, 30);

    preview({{alt, {6, false}}, {petal(1).id, {1, true}}});
    ArrangeMotion::shared().aimAngle(S::satellite, alt, 66, true);
    r = RingCapture::arrangeFanRow(*model, 1, seats);
    EXPECT_EQ(r.preview, (SeatPreview{1, true}));
    EXPECT_EQ(r.mainShown, std::nullopt);  // previewed onto the shelf: no aim
    EXPECT_EQ(r.alt->shelfPreview, (SeatPreview{6, false}));
    EXPECT_EQ(r.alt->parkedShown, std::nullopt);  // promoted: no aim
    EXPECT_EQ(RingCapture::arrangeFanRow(*model, 0, seats).alt, std::nullopt);
    EXPECT_THROW(RingCapture::arrangeFanRow(*model, 3, seats), std::out_of_range);
}

TEST_F(RingCaptureArrangeRowsTest, TheCoupledRowIsPlacedAndDrawnOnTheCouplesFace) {
    fixedEight();
    const Uuid alt = giveAlt(2);
    EXPECT_EQ(RingCapture::coupleRow(*model), std::nullopt);
    EXPECT_EQ(RingCapture::coupleDrawnNow(*model), std::nullopt);

    // The main pill is the couple's partner: drawn at the row's main point.
    ArrangeMotion::shared().coupleBegin(S::root, row(2).id, false);
    std::optional<ArrangeRootRowPlaced> placed = RingCapture::coupleRow(*model);
    ASSERT_TRUE(placed);
    EXPECT_TRUE(near(placed->main, toward(0, orbit())));
    EXPECT_EQ(RingCapture::coupleDrawnNow(*model), placed->main);

    // The alternate is: drawn at the alternate's point, the row found by the alternate's id.
    ArrangeMotion::shared().coupleBegin(S::root, alt, true);
    placed = RingCapture::coupleRow(*model);
    ASSERT_TRUE(placed && placed->alt);
    EXPECT_TRUE(near(*placed->alt, toward(0, shelf())));
    EXPECT_EQ(RingCapture::coupleDrawnNow(*model), placed->alt);

    // A couple of a pill not on the ring, or outside arrange mode, places nothing.
    ArrangeMotion::shared().coupleBegin(S::root, Uuid::random(), true);
    EXPECT_EQ(RingCapture::coupleRow(*model), std::nullopt);
    ArrangeMotion::shared().coupleBegin(S::root, alt, true);
    model->editArrangeMode = false;
    EXPECT_EQ(RingCapture::coupleRow(*model), std::nullopt);
    EXPECT_EQ(RingCapture::coupleDrawnNow(*model), std::nullopt);
}

}  // namespace
}  // namespace kestramond::testing
