// The arrange aim capture: the aim state's rows, seat angles and shelf from the model, what the
// aim pass hears through its tracking, and one frame end to end through the motion and layout.

#include <gtest/gtest.h>

#include <stdexcept>

#include "ArrangeCaptureFixture.h"
#include "Kestramond/session/RingClock.h"
#include "KestramondCore/arrange/ArrangeLayout.h"
#include "KestramondCore/input/GrammarEngine.h"
#include "KestramondCore/layout/SatelliteGeometry.h"
#include "Platform/ui/HostingView.h"

namespace kestramond::testing {
namespace {

class RingCaptureArrangeAimsTest : public ArrangeCaptureFixture {};

// Outside arrange mode there is no state at all, while an empty ring in arrange mode still has
// one: no rows, but the orbit and a shelf at orbit plus pill size plus 30.
TEST_F(RingCaptureArrangeAimsTest, NoneOutsideArrangeAndAnEmptyRingKeepsItsShelf) {
    model->editArrangeMode = false;
    EXPECT_EQ(RingCapture::arrangeAimState(*model), std::nullopt);
    model->editArrangeMode = true;
    model->slices = std::vector<SliceConfig>{};
    model->satelliteParent = 0;  // no pill can be a folder
    const std::optional<ArrangeAimState> state = RingCapture::arrangeAimState(*model);
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->root.empty());
    EXPECT_TRUE(state->fan.empty());
    EXPECT_TRUE(state->fanSeatAngles.empty());
    EXPECT_DOUBLE_EQ(state->orbit, orbit());
    EXPECT_DOUBLE_EQ(state->rootShelfRadius, orbit() + pillSize() + 30);
}

// The open folder has seven seats 45 degrees apart even with no pills in it. Centred on 90 they
// run from 90 - 3 * 45 = -45 to 90 + 3 * 45 = 225, and 225 is not wrapped to -135.
TEST_F(RingCaptureArrangeAimsTest, CentredSeatsFanAroundTheFolderAngleUnwrapped) {
    setStyle("centered");
    fixedEight();
    openFolder(4, 0);  // seat 4 lies at 90°
    const ArrangeAimState state = *RingCapture::arrangeAimState(*model);
    EXPECT_TRUE(state.fan.empty());
    EXPECT_EQ(state.fanSeatAngles, (std::vector<double>{-45, 0, 45, 90, 135, 180, 225}));
    EXPECT_FALSE(state.rootAltsShown);
}

// Two tables are in play. The rows read the override, where row 0 has seat 2 at -90 + 2 * 45 = 0
// degrees. The folder's angle reads the fixed table, where row 1 has seat 1 at -45; by the
// override it would be 45.
TEST_F(RingCaptureArrangeAimsTest, RootSeatsFollowTheOverrideTheFolderTheFixedTable) {
    fixedEight();
    model->seatTableOverride = std::vector<int>{2, 3, 4, 5, 6, 7, 0, 1};
    openFolder(1, 3);
    const ArrangeAimState state = *RingCapture::arrangeAimState(*model);
    ASSERT_EQ(state.root.size(), 8u);
    EXPECT_DOUBLE_EQ(state.root[0].seatDeg, 0);   // seat 2 by the override
    EXPECT_DOUBLE_EQ(state.root[1].seatDeg, 45);  // seat 3
    const double folderAngle = -45;               // seat 1 by the fixed table
    const double chord = RingCapture::rootChord();
    EXPECT_EQ(state.fanSeatAngles, SatelliteGeometry::angles(7, folderAngle, 2 * orbit(), chord));
    ASSERT_EQ(state.fan.size(), 3u);
    EXPECT_EQ(state.fan[2].row, 2);
    model->seatTableOverride.reset();
}

// The flag depends on whether a parent is set, the seat angles on whether it names a row, so 42
// leaves both off.
TEST_F(RingCaptureArrangeAimsTest, RootAlternatesShowOnlyWithoutAFolderOrPortals) {
    EXPECT_TRUE(RingCapture::arrangeAimState(*model)->rootAltsShown);
    model->arrangePortalsOnly = true;
    EXPECT_FALSE(RingCapture::arrangeAimState(*model)->rootAltsShown);
    model->arrangePortalsOnly = false;
    model->satelliteParent = 42;  // out of range still hides them, and shows no folder
    const ArrangeAimState state = *RingCapture::arrangeAimState(*model);
    EXPECT_FALSE(state.rootAltsShown);
    EXPECT_TRUE(state.fanSeatAngles.empty());
}

// Spreads the features over different rows, so a value that lands on the wrong row shows up. A
// preview holds a seat and a flag that is true for the shelf.
TEST_F(RingCaptureArrangeAimsTest, RootRowsCarrySeatOrbitPreviewDragAndParkedAlternates) {
    fixedEight();
    model->flipScale = 0.5;
    const Uuid parked = giveAlt(2, 6);
    giveAlt(3);  // linked: no parked record
    preview({{row(1).id, {5, true}}, {parked, {4, false}}});
    model->editDragIndex = 1;
    model->editDragAltIndex = 2;
    const ArrangeAimState state = *RingCapture::arrangeAimState(*model);
    EXPECT_DOUBLE_EQ(state.root[0].seatOrbit, orbit() * 0.5);
    EXPECT_EQ(state.root[1].preview, (SeatPreview{5, true}));
    EXPECT_TRUE(state.root[1].dragged);
    EXPECT_FALSE(state.root[0].dragged);
    EXPECT_EQ(state.root[0].preview, std::nullopt);
    // The record keeps the stored seat 6 beside the previewed seat 4, so a preview does not
    // overwrite where the alternate is parked. The last flag is set because editDragAltIndex names
    // this row.
    EXPECT_EQ(state.root[2].parked, (RootParkedAlt{parked, 6, SeatPreview{4, false}, true}));
    EXPECT_EQ(state.root[3].parked, std::nullopt);
    EXPECT_EQ(state.root[4].parked, std::nullopt);
}

// A trade angle needs portals only, a dragged compass pill and this row as the displaced one, and
// it is gone as soon as portals are off.
TEST_F(RingCaptureArrangeAimsTest, OnlyTheDisplacedRowTradesWhileACompassPillIsDragged) {
    fixedEight();
    model->arrangePortalsOnly = true;
    model->compassPreviewDisplaced = 2;
    EXPECT_EQ(RingCapture::arrangeAimState(*model)->root[2].tradeDeg, std::nullopt);
    model->compassPreviewDragged = 5;
    const ArrangeAimState state = *RingCapture::arrangeAimState(*model);
    // The displaced row is sent to the dragged pill's seat: 5, at -90 + 5 * 45 = 135 degrees.
    EXPECT_EQ(state.root[2].tradeDeg, 135);
    for (int i : {0, 1, 3, 5})
        EXPECT_EQ(state.root[static_cast<std::size_t>(i)].tradeDeg, std::nullopt);
    model->arrangePortalsOnly = false;
    EXPECT_EQ(RingCapture::arrangeAimState(*model)->root[2].tradeDeg, std::nullopt);
}

// A folder row's place is picked in order: its preview, its start shift, its seat. Petal 0 has
// both a preview and a shift and takes the preview, shelf flag included; petal 1 has just a shift
// and petal 2 has neither.
TEST_F(RingCaptureArrangeAimsTest, FolderRowsArePlacedByPreviewShiftOrSeatTable) {
    openFolder(0, 4);
    preview({{petal(0).id, {6, true}}});
    startShift({{petal(1).id, 3}, {petal(0).id, 1}});
    model->editDragSatIndex = 2;
    const ArrangeAimState state = *RingCapture::arrangeAimState(*model);
    EXPECT_EQ(state.fan[0].placed, (SeatPreview{6, true}));  // the preview wins
    EXPECT_EQ(state.fan[1].placed, (SeatPreview{3, false}));
    EXPECT_EQ(state.fan[2].placed, (SeatPreview{RingCapture::fanRowSeat(*model, 2), false}));
    EXPECT_TRUE(state.fan[2].dragged);
    EXPECT_FALSE(state.fan[3].dragged);
}

// A parked alternate's seat is picked in the same order, ending with the seat it was parked on:
// for a2 the shift to 1 hides the stored 6 until preview and shift are cleared.
TEST_F(RingCaptureArrangeAimsTest, FolderParkedAlternatesSeatPromotionAndTheHand) {
    openFolder(0, 3);
    const Uuid a0 = givePetalAlt(0, 5);
    const Uuid a1 = givePetalAlt(1, 4);
    const Uuid a2 = givePetalAlt(2, 6);
    preview({{a0, {2, true}}, {a1, {3, false}}});
    startShift({{a2, 1}});
    // The index names row 1, but the id is not that of its alternate, so the row does not count as
    // dragged until the id is a1.
    model->editDragSatAltIndex = 1;
    model->editDragSatAltID = Uuid::random();  // someone else's alternate
    ArrangeAimState state = *RingCapture::arrangeAimState(*model);
    EXPECT_EQ(state.fan[0].parked, (FanParkedAlt{a0, 2, false, false}));  // on the shelf
    EXPECT_EQ(state.fan[1].parked, (FanParkedAlt{a1, 3, false, true}));   // onto a petal
    EXPECT_EQ(state.fan[2].parked, (FanParkedAlt{a2, 1, false, false}));
    model->editDragSatAltID = a1;
    state = *RingCapture::arrangeAimState(*model);
    EXPECT_TRUE(state.fan[1].parked->dragged);
    model->arrangePreview = std::nullopt;
    model->satStartShiftOrds = std::nullopt;
    EXPECT_EQ(RingCapture::arrangeAimState(*model)->fan[2].parked->seat, 6);
}

// Index 8 is one past the last of eight rows and -1 lies before the first. The folder row fails
// even at 0, because no folder is open.
TEST_F(RingCaptureArrangeAimsTest, RowBuildersFailLoudlyOnAWrongIndex) {
    EXPECT_THROW(RingCapture::rootAimRow(*model, 8, 8, std::nullopt, 100), std::out_of_range);
    EXPECT_THROW(RingCapture::rootAimRow(*model, -1, 8, std::nullopt, 100), std::out_of_range);
    EXPECT_THROW(RingCapture::fanAimRow(*model, 0), std::out_of_range);
}

// The writes stay in the model, so a case runs on top of the ones before it and their order is
// part of the test.
TEST_F(RingCaptureArrangeAimsTest, TheAimPassHearsWhatTheCaptureReads) {
    fixedEight();
    openFolder(1, 2);
    const auto read = [this] { (void)RingCapture::arrangeAimState(*model); };
    struct Case {
        const char* name;
        std::function<void()> write;
        bool heard;
    };
    const Uuid id = row(0).id;
    // Being used and being heard are separate: the seat table override shapes the root angles, yet
    // a write to it is not reported.
    const Case cases[] = {
        {"the preview",
         [&] {
             preview({{id, {3, false}}});
         },
         true},
        {"the ring kind", [&] { model->menuKind = RingKind::compass; }, true},
        {"the flip scale", [&] { model->flipScale = 0.9; }, true},
        {"a folder pill in the hand", [&] { model->editDragSatIndex = 0; }, true},
        {"the folder's pills", [&] { model->satelliteSlices = std::vector<SliceConfig>{}; }, true},
        {"the hover", [&] { model->hoveredSlice = 3; }, false},
        {"the seat table override", [&] { model->seatTableOverride = std::vector<int>{1}; }, false},
        // The trade's later tests are not read once portals are off.
        {"the displaced compass pill", [&] { model->compassPreviewDisplaced = 0; }, false},
    };
    for (const Case& c : cases) EXPECT_EQ(changesHeard(read, c.write) > 0, c.heard) << c.name;
    model->seatTableOverride.reset();
}

TEST_F(RingCaptureArrangeAimsTest, OneFrameEndToEndMovesARowTowardItsPreviewedSeat) {
    fixedEight();
    const std::optional<RingCaptureGeometry> geometry = RingCapture::modelGeometry(*model);
    ASSERT_TRUE(geometry);
    const auto placed = [&](int i) {
        const ArrangeRootContext context = *RingCapture::arrangeRootContext(*model, *geometry);
        const ArrangeRootState::Row r =
            RingCapture::arrangeRootRow(*model, *geometry, i, std::nullopt, false);
        return ArrangeLayout::placeRootRow(context, i, r).main;
    };
    // A first aim has no earlier angle to glide from, so row 1 is at once on seat 1, at -45
    // degrees.
    EXPECT_FALSE(aimAndStep(1.0 / 60));  // first aims show where they belong
    EXPECT_TRUE(near(placed(1), toward(-45, orbit())));

    // Previewed half a lap away, to seat 5: it glides the clockwise way, past seat 2.
    preview({{row(1).id, {5, false}}});
    // Seat 5 lies at -90 + 5 * 45 = 135 degrees, exactly 180 from the start. Both ways round are
    // equally long, so the direction needs its own check.
    const Point target = toward(135, orbit());
    double last = placed(1).distance(target);
    bool passedSeat2 = false;
    for (int frame = 0; frame < 40; ++frame) {
        aimAndStep(1.0 / 60);
        const Point now = placed(1);
        // The distance may not grow from frame to frame, which rules out an overshoot. The
        // constant length below rules out a straight cut across the ring.
        EXPECT_LE(now.distance(target), last + 1e-9) << frame;
        EXPECT_NEAR(now.length(), orbit(), 1e-9) << frame;
        last = now.distance(target);
        // Seat 2 is at 0 degrees, where x equals the orbit. The other way round passes x = -orbit
        // and would leave this false.
        if (now.x > orbit() * 0.9) passedSeat2 = true;
    }
    EXPECT_TRUE(passedSeat2);
    EXPECT_TRUE(near(placed(1), target, 1e-6));
    // The other rows never moved.
    EXPECT_TRUE(near(placed(0), toward(-90, orbit())));
}

// The controller's own frame clock does the stepping here: the test starts it and moves time,
// without calling aimAndStep.
TEST_F(RingCaptureArrangeAimsTest, TheArrangeFrameStepsTheMotionAndRebasesALandingCouple) {
    fixedEight();
    const Uuid alt = giveAlt(3);
    controller.panel()->setContentView(
        std::make_shared<platform::ui::HostingView>(platform::ui::View()));
    controller.ringClock().startFrameClock();
    ASSERT_TRUE(controller.ringClock().frameLink());
    ArrangeMotion& motion = ArrangeMotion::shared();
    // The first aim places the row at 0 and the second gives it 30 to glide to, so a single frame
    // has to show an angle above 0.
    motion.aimAngle(ArrangeSurface::root, row(2).id, 0, true);
    motion.aimAngle(ArrangeSurface::root, row(2).id, 30, true);
    const int before = model->editDragPreviewTick.peek();
    advance(1.0 / 60);
    EXPECT_GT(*motion.shownAngle(ArrangeSurface::root, row(2).id), 0);
    EXPECT_GT(model->editDragPreviewTick.peek(), before);

    // A couple let go at (5, 5) is re-based on its row's place after one frame has armed it.
    motion.coupleBegin(ArrangeSurface::root, alt, true);
    motion.coupleLand(ArrangeSurface::root, Point(5, 5));
    // Short steps stop right after the re-base, before the couple can glide far from (5, 5). The
    // cap of 20 steps, about 0.04 seconds, ends the loop if the flag stays set, and the check
    // below then fails.
    for (int i = 0; i < 20 && motion.couple(ArrangeSurface::root)->rebasePending; ++i)
        advance(1.0 / 480);
    const std::optional<ArrangeMotion::Couple> couple = motion.couple(ArrangeSurface::root);
    ASSERT_TRUE(couple);
    EXPECT_FALSE(couple->rebasePending);
    const std::optional<ArrangeRootRowPlaced> placed = RingCapture::coupleRow(*model);
    ASSERT_TRUE(placed && placed->coupleTarget);
    // Re-basing changes the place the couple is measured from, and the drawn point has to stay at
    // (5, 5) through it. coupleDrawnNow, which takes just the model, has to agree.
    EXPECT_TRUE(near(ArrangeMotion::coupleDrawn(*couple, *placed->coupleTarget), Point(5, 5)));
    EXPECT_TRUE(near(*RingCapture::coupleDrawnNow(*model), Point(5, 5)));
}

}  // namespace
}  // namespace kestramond::testing
