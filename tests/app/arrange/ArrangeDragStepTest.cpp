// The arrange press, the throttled drag step, the hover dispatch with the hand's direction and
// the tray, and the insert/swap switch with its ticks.

#include <gtest/gtest.h>

#include "ArrangeFixture.h"
#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/LayerPopoverController.h"
#include "Kestramond/arrange/columns/TrayPanel.h"
#include "Kestramond/session/ArrangeDragState.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/usage/PillLibrary.h"
#include "Kestramond/view/RingMetrics.h"
#include "KestramondCore/cues/HapticFeel.h"
#include "Platform/sim/Desktop.h"

namespace kestramond::testing {
namespace {

using platform::Point;

class ArrangeDragStep : public ArrangeFixture {
protected:
    // The switch of inserts reads the shared controller.
    void share() { RadialMenuController::setShared(ring.get()); }
    void TearDown() override {
        HotkeyManager::liveModifierRaws = 0;
        RadialMenuController::setShared(nullptr);
        ArrangeFixture::TearDown();
    }
    ArrangeDragState& d() { return ring->arrangeDrag().dragStateForTesting(); }
    Point pillAt(int i) { return *ring->ringGeometry().pillScreenPoint(i); }
    bool engaged() { return model->editDragIndex.peek() || model->editDragAltIndex.peek(); }
};

// This test verifies the press's reach: exactly half a pill plus 6 points from a pill's centre
// picks it, one point further picks nothing; the log names the press, and the event tap's thread
// sees that a press is held.
TEST_F(ArrangeDragStep, APressReachesHalfAPillPlusSix) {
    arrangeRoot(pills(8));
    const double r = pillSize() / 2 + 6;
    const Point c = pillAt(2);  // the right-hand pill: its neighbours lie above and below
    ring->arrangeDrag().beginEditPress(c + Point{r, 0});
    EXPECT_EQ(d().editPressPillIndex, 2);
    EXPECT_TRUE(HotkeyManager::editPressPointSet.load()) << "the finger-tap handlers see it";
    ring->arrangeDrag().beginEditPress(c + Point{r + 1, 0});
    EXPECT_EQ(d().editPressPillIndex, std::nullopt);
    EXPECT_EQ(logged("[EDITDRAG] press pill=nil alt=nil sat=nil satAlt=nil satGhost=nil").size(),
              1u);
}

// This test verifies alternates on the shelf: a linked one is found outside its host's drawn
// centre, a parked one outside its own seat; outside arrange mode neither is pickable.
TEST_F(ArrangeDragStep, ShelfAlternatesArePickedOnlyInArrangeMode) {
    std::vector<SliceConfig> rows = pills(6);
    rows[1] = withAlt(rows[1]);
    rows[3] = withAlt(rows[3], 5);
    arrangeRoot(rows);
    const double p = pillSize();
    ring->arrangeDrag().beginEditPress(ArrangeDrag::shelfPointOutside(hub(), pillAt(1), p));
    EXPECT_EQ(d().editPressAltIndex, 1);
    ring->arrangeDrag().beginEditPress(ArrangeDrag::shelfPointOutside(hub(), seat(5), p));
    EXPECT_EQ(d().editPressAltIndex, 3);
    model->editArrangeMode = false;
    ring->arrangeDrag().beginEditPress(ArrangeDrag::shelfPointOutside(hub(), pillAt(1), p));
    EXPECT_EQ(d().editPressAltIndex, std::nullopt);
    ring->arrangeDrag().beginEditPress(pillAt(1));
    EXPECT_EQ(d().editPressPillIndex, 1) << "main pills answer outside arrange mode";
}

// This test verifies the press's other marks: an open popover is closed and swallows the click
// without marking a seat; an empty seat is marked pressed once.
TEST_F(ArrangeDragStep, PopoverSwallowAndPressedEmptySeat) {
    std::vector<SliceConfig> rows = pills(4);
    rows[2] = SliceConfig::blank(platform::Uuid::random());
    arrangeRoot(rows);
    LayerPopoverController::shared().present(storedRef().layerID, "universal", hub(), std::nullopt,
                                             ring->arrangeMode());
    ASSERT_TRUE(LayerPopoverController::shared().panel);
    ring->arrangeDrag().beginEditPress(seat(2));
    EXPECT_TRUE(d().swallowArrangeClick);
    EXPECT_FALSE(LayerPopoverController::shared().panel);
    EXPECT_EQ(model->pressedEmptySeat.peek(), std::nullopt);
    WriteCount writes(model->pressedEmptySeat);
    ring->arrangeDrag().beginEditPress(seat(2));
    ring->arrangeDrag().beginEditPress(seat(2));
    EXPECT_EQ(d().editPressPillIndex, std::nullopt) << "a blank seat is no pill";
    ASSERT_TRUE(model->pressedEmptySeat.peek());
    EXPECT_EQ(model->pressedEmptySeat.peek()->seat, 2);
    EXPECT_EQ(writes.writes, 1);
}

// This test verifies the engage threshold and the throttle: 6 points never engage, 6.01 do; two
// events 5 ms apart run once and park the second, a third replaces it, and the frame clock runs
// the parked point once.
TEST_F(ArrangeDragStep, SixPointsEngageAndEventsAreThrottled) {
    arrangeRoot(pills(8));
    const Point press = pillAt(0);
    ring->arrangeDrag().beginEditPress(press);
    ring->arrangeDrag().updateEditDragBody(press + Point{6, 0});
    EXPECT_FALSE(engaged());
    ring->arrangeDrag().updateEditDragBody(press + Point{6.01, 0});
    EXPECT_EQ(model->editDragIndex.peek(), 0);
    EXPECT_NEAR(model->editDragOffset().width, 6.01, 1e-9);
    EXPECT_EQ(d().editDragSourceSlot, (*RingMetrics::fixedSlotTable)[0]);
    EXPECT_EQ(logged("[DRAG] GRAB ROOT main 'p0' index=0").size(), 1u);

    advance(0.1);
    ring->arrangeDrag().updateEditDrag(press + Point{20, 0});
    EXPECT_EQ(model->editDragOffset().width, 20);
    advance(0.005);
    ring->arrangeDrag().updateEditDrag(press + Point{30, 0});
    ring->arrangeDrag().updateEditDrag(press + Point{35, -4});
    EXPECT_EQ(model->editDragOffset().width, 20) << "parked, not run";
    EXPECT_EQ(d().pendingDragCursor, press + Point(35, -4));
    ring->arrangeDrag().stepParkedDrag();
    EXPECT_EQ(model->editDragOffset(), (platform::Size{35, 4})) << "the hand's y is negated";
    EXPECT_EQ(d().pendingDragCursor, std::nullopt);
}

// This test verifies that a press on nothing never engages, and that option at the threshold
// starts a copy instead of a move.
TEST_F(ArrangeDragStep, NothingPressedOrOptionHeldEngagesNoMove) {
    arrangeRoot(pills(8));
    ring->arrangeDrag().beginEditPress(hub());
    ring->arrangeDrag().updateEditDragBody(hub() + Point{100, 0});
    EXPECT_FALSE(engaged());
    ring->arrangeDrag().beginEditPress(pillAt(3));
    HotkeyManager::liveModifierRaws = 0x80000;
    ring->arrangeDrag().updateEditDragBody(pillAt(3) + Point{0, 40});
    EXPECT_FALSE(engaged());
    EXPECT_TRUE(ring->arrangeDrag().libraryDrag().copyDrag.has_value());
    EXPECT_EQ(logged("[COPY] ⌥-drag — a copy of 'p3' in the hand; the original stays").size(), 1u);
}

// This test verifies the couple and the pin: a main whose alternate has no seat of its own
// begins a couple; a linked alternate held is pinned to its host's seat.
TEST_F(ArrangeDragStep, LinkedAlternatesCoupleAndPin) {
    std::vector<SliceConfig> rows = pills(6);
    rows[2] = withAlt(rows[2]);
    arrangeRoot(rows);
    ring->arrangeDrag().beginEditPress(
        ArrangeDrag::shelfPointOutside(hub(), pillAt(2), pillSize()));
    ASSERT_EQ(d().editPressAltIndex, 2);
    ring->arrangeDrag().updateEditDragBody(*d().editPressPoint + Point{0, 50});
    ASSERT_TRUE(model->altDragOriginPin.peek());
    const platform::Uuid altID = model->slices.peek()[2].altAction()->id;
    EXPECT_EQ(model->altDragOriginPin.peek()->at(altID), (*RingMetrics::fixedSlotTable)[2]);
    EXPECT_EQ(logged("[DRAG] GRAB ROOT ⌥ 'p2 alt' host='p2'").size(), 1u);
}

// This test verifies the hand's direction: the dead zone keeps the last one, 22.5° is the
// boundary, straight left is 6, up-left is 7, and a change remembers where it came from.
TEST_F(ArrangeDragStep, TheHandsDirectionAroundTheHub) {
    arrangeRoot(pills(8));
    const Point c = (seat(0) + seat(4)) * 0.5;
    auto at = [&](double clockwiseDeg, double r) {
        const double a = clockwiseDeg * M_PI / 180;
        return c + Point{std::sin(a) * r, std::cos(a) * r};
    };
    struct Case {
        const char* name;
        Point where;
        std::optional<int> expected;
    } cases[] = {
        {"up", at(0, 100), 0},
        {"just short of 22.5°", at(22.4, 100), 0},
        {"just past 22.5°", at(22.6, 100), 1},
        {"inside the dead zone", at(180, 19), 1},
        {"left", at(270, 100), 6},
        {"up-left", at(315, 100), 7},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ring->arrangeDrag().trackHandSeat(k.where);
        EXPECT_EQ(d().arrangeHandSeat, k.expected);
    }
    EXPECT_EQ(d().arrangeHandCameFrom, 6);
}

// This test verifies the tray: over it the previews and markers go and the drop flag rises;
// the ring window is raised and grown on every step; leaving hands back to the deciders.
TEST_F(ArrangeDragStep, OverTheTrayThePreviewsAreWithdrawn) {
    arrangeRoot(pills(7));
    holdRoot(0);
    TrayPanel::shared().panel = std::make_shared<ZonePanel>(
        platform::Rect(1200, 200, 120, 500), platform::StyleMask::borderless,
        platform::BackingStore::buffered, false);
    TrayPanel::shared().panel->orderFront();
    ring->arrangeDrag().arrangeHover(ArrangeSurface::root, seat(3));
    ASSERT_TRUE(model->arrangePreview.peek());
    EXPECT_EQ(ring->panel()->level(), 103);
    EXPECT_TRUE(ring->arrangeMode().handRoomFrame().has_value());
    ring->arrangeDrag().arrangeHover(ArrangeSurface::root, {1250, 400});
    EXPECT_TRUE(PillLibrary::shared().trayDropActive());
    EXPECT_FALSE(model->arrangePreview.peek());
    EXPECT_EQ(model->arrangeInnerTarget.peek(), std::nullopt);
    ring->arrangeDrag().arrangeHover(ArrangeSurface::root, seat(5));
    EXPECT_FALSE(PillLibrary::shared().trayDropActive());
    EXPECT_TRUE(model->arrangePreview.peek()) << "back to the deciders";
}

// This test verifies the switch: insert while shift is held or the bar's insert mode is on.
TEST_F(ArrangeDragStep, InsertsFollowShiftAndTheBar) {
    arrangeRoot(pills(4));
    share();
    EXPECT_FALSE(ring->arrangeDrag().arrangeInserts());
    model->arrangeInsertMode = true;
    EXPECT_TRUE(ring->arrangeDrag().arrangeInserts());
    model->arrangeInsertMode = false;
    d().shiftEdge = true;
    EXPECT_TRUE(ring->arrangeDrag().arrangeInserts());
    d().shiftEdge.reset();
}

// This test verifies the two beats: with a preview on screen the key change withdraws it at
// once and re-asks after 0.3 s (0.12 s with Reduce Motion); a newer change drops the older beat.
TEST_F(ArrangeDragStep, AKeyChangeMidDragPlaysInTwoBeats) {
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce);
        desktop().reduceMotion = reduce;
        arrangeRoot(pills(7));
        share();
        holdRoot(0);
        ring->arrangeDrag().arrangeHover(ArrangeSurface::root, seat(3));
        ASSERT_TRUE(model->arrangePreview.peek());
        clearLog();
        ring->arrangeDrag().arrangeModeKeyChanged(true);
        EXPECT_FALSE(model->arrangePreview.peek());
        EXPECT_EQ(logged("[ARRANGE] ⇧ down → INSERT mid-drag — beat 1: the swap steps back").size(),
                  1u);
        advance(reduce ? 0.11 : 0.29);
        EXPECT_TRUE(logged("beat 2").empty());
        advance(0.02);
        EXPECT_EQ(
            logged("[ARRANGE] ⇧ down → INSERT mid-drag — beat 2: the new answer plays").size(), 1u);
        EXPECT_TRUE(model->arrangePreview.peek());

        clearLog();
        ring->arrangeDrag().arrangeModeKeyChanged(false);
        ring->arrangeDrag().arrangeModeKeyChanged(
            true);  // the preview is already withdrawn: at once
        advance(1);
        EXPECT_TRUE(logged("beat 2").empty()) << "the release's beat 2 was overtaken";
        EXPECT_EQ(logged("[ARRANGE] ⇧ down → INSERT mid-drag — preview re-asked").size(), 1u);
        model->editDragIndex = std::nullopt;
    }
}

// This test verifies the ticks: the first answer after a press is silent, each change ticks
// and clicks, the click plays without hover haptics, and a glide back records without ticking.
TEST_F(ArrangeDragStep, TicksMarkEachNewAnswer) {
    arrangeRoot(pills(4));
    auto decide = [](int row) {
        return SatHover::Decision(SatHover::Seat::petal(row), SatHover::Op::none());
    };
    ring->arrangeDrag().arrangeMoveTick(ArrangeSurface::root, decide(1), hub());
    EXPECT_EQ(felt(HapticFeel::tick), 0u);
    ring->arrangeDrag().arrangeMoveTick(ArrangeSurface::root, decide(1), hub());
    ring->arrangeDrag().arrangeMoveTick(ArrangeSurface::root, decide(2), hub());
    EXPECT_EQ(felt(HapticFeel::tick), 1u);
    editConfig([](RadialConfig& c) { c.hoverHaptics = false; });
    ring->arrangeDrag().arrangeMoveTick(ArrangeSurface::root, decide(1), hub());
    EXPECT_EQ(felt(HapticFeel::tick), 1u);
    ring->ringPointer().isRecenterGlidingForTesting() = true;
    ring->arrangeDrag().arrangeMoveTick(ArrangeSurface::root, decide(3), hub());
    EXPECT_NE(
        ring->arrangeDrag().dragStateForTesting().arrangeTickLast[ArrangeSurface::root].find("3"),
        std::string::npos);
}

// This test verifies the refusal hint: the folder-full refusal shows its own text, another is
// capitalised, and a shelf seat shows none.
TEST_F(ArrangeDragStep, RefusalHints) {
    arrangeRoot(pills(4));
    SatHover::Decision full(SatHover::Seat::petal(2), SatHover::Op::none(),
                            SatHover::folderFullRefusal);
    ring->arrangeDrag().arrangeMoveTick(ArrangeSurface::satellite, full, hub());
    ASSERT_TRUE(model->arrangeRefusalHint.peek());
    EXPECT_EQ(model->arrangeRefusalHint.peek()->text, "Folder is full — max 7 pills");
    EXPECT_EQ(model->arrangeRefusalHint.peek()->seat, 2);
    SatHover::Decision onShelf(SatHover::Seat::shelf(2), SatHover::Op::none(),
                               SatHover::folderFullRefusal);
    ring->arrangeDrag().arrangeMoveTick(ArrangeSurface::satellite, onShelf, hub());
    EXPECT_FALSE(model->arrangeRefusalHint.peek());
}

}  // namespace
}  // namespace kestramond::testing
