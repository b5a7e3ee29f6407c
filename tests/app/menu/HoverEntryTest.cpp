// Hover entry: the door every pointer position takes, timed against the frame budget; the one
// hover writer with its pins and followers; the seat emptiness rules; the view points; the hand
// inside a pill; and the torn pill's drift.

#include <gtest/gtest.h>

#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/log/FrameMeter.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingPointer.h"
#include "KestramondCore/arrange/ArrangeSurface.h"
#include "OpenRingFixture.h"
#include "Platform/appkit/Window.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"

namespace kestramond {
namespace {

using platform::Point;

class HoverEntry : public testing::OpenRingFixture {
protected:
    void SetUp() override {
        OpenRingFixture::SetUp();
        ring->ringHand().hoverCallsForTesting() = 0;
        ring->ringHand().hoverOverBudgetForTesting() = 0;
        ring->ringHand().hoverTotalMsForTesting() = 0;
        ring->ringHand().hoverWorstMsForTesting() = 0;
    }
    void hover(Point p) {
        ring->ringHand().handlePanelHover(p, clock().now().secondsSince1970, "real");
    }
    // A pill with neither face nor action: an empty seat unless its alternative shows.
    static SliceConfig blank(std::optional<SliceConfig> alt = std::nullopt) {
        SliceConfig p;
        if (alt) p.altActionBox = std::vector<SliceConfig>{*alt};
        return p;
    }
};

// This test verifies the door: the first step of the process is 0, the next is measured from the
// last position (also across a close), bloom travel adds up only while a bloom is open and no
// glide runs, and a slow body is reported once, not cut short.
TEST_F(HoverEntry, StepsTravelAndTheFrameBudget) {
    openOn({layer("A", pills(8))});
    hover({700, 500});
    EXPECT_EQ(ring->ringHand().hoverEntry().probeHoverStep, 0);
    EXPECT_EQ(ring->ringHand().probeHoverSource(), "real");
    hover({703, 504});
    EXPECT_DOUBLE_EQ(ring->ringHand().hoverEntry().probeHoverStep, 5);
    EXPECT_EQ(ring->ringPointer().bloomHandTravel(), 0);

    model->satelliteParent = 2;
    hover({706, 508});
    ring->ringPointer().isRecenterGlidingForTesting() = true;
    hover({709, 512});
    EXPECT_DOUBLE_EQ(ring->ringPointer().bloomHandTravel(), 5);
    ring->ringPointer().isRecenterGlidingForTesting() = false;

    ring->dismiss(false, "test");
    ring->ringHand().handlePanelHover({709, 500}, clock().now().secondsSince1970, "landing");
    EXPECT_DOUBLE_EQ(ring->ringHand().hoverEntry().probeHoverStep, 12);
    EXPECT_EQ(ring->ringHand().probeHoverSource(), "landing");

    // A body of 9 ms against the 8.33 ms budget no screen measured: lighting the pill costs it.
    const std::optional<Point> seat = ring->ringGeometry().pillScreenPoint(0);
    ASSERT_TRUE(seat);
    ring->setVisible(true);
    const auto slow =
        model->hoveredSlice.subscribe([this] { clock().setUptime(clock().uptime() + 0.009); });
    hover(*seat);
    EXPECT_EQ(model->hoveredSlice.peek(), 0);
    EXPECT_EQ(logged("[HOVER-SLOW]"), std::vector<std::string>{"[HOVER-SLOW] 9.0ms (budget 8.3)"});
    EXPECT_EQ(ring->ringHand().hoverOverBudgetForTesting(), 1);
    EXPECT_EQ(ring->ringHand().hoverCallsForTesting(), 6);
    EXPECT_NEAR(ring->ringHand().hoverWorstMsForTesting(), 9, 1e-6);
    ASSERT_FALSE(ring->ringPointer().cursorSamples().empty());
    EXPECT_EQ(ring->ringPointer().cursorSamples().back().point, *seat) << "the body took the move";
}

// This test verifies the writer: an empty petal seat never holds the hover, an equal result calls
// no follower, a change lets the followers run and tells the trigger engine, and a petal hovered
// with feedback ticks and clicks.
TEST_F(HoverEntry, TheWriterAndItsFollowers) {
    openOn({layer("A", pills(4))});
    const SliceConfig withAlt = blank(pill("under"));
    model->satelliteParent = 1;
    model->satelliteSlices = std::vector<SliceConfig>{pill("a"), withAlt, blank()};

    StandInCalls::clear();
    ring->ringHand().setHovered(ArrangeSurface::root, std::nullopt, false);
    EXPECT_TRUE(StandInCalls::all().empty()) << "an equal result calls no follower";

    ring->ringHand().setHovered(ArrangeSurface::satellite, 1, true);
    EXPECT_EQ(model->satelliteHovered.peek(), std::nullopt) << "alternates off: an empty seat";
    model->altLayerActive = true;
    ring->ringHand().setHovered(ArrangeSurface::satellite, 2, true);
    EXPECT_EQ(model->satelliteHovered.peek(), std::nullopt) << "no alternative: still empty";
    StandInCalls::clear();
    runUntilIdle();
    journal().clear();
    ring->ringHand().setHovered(ArrangeSurface::satellite, 1, true);
    EXPECT_EQ(model->satelliteHovered.peek(), 1);
    EXPECT_TRUE(HotkeyManager::pillHoveredForTap.load());
    EXPECT_EQ(logged("[SOUND] hover click from pill ").size(), 1u);
    runUntilIdle();
    EXPECT_EQ(journal().effects<platform::sim::HapticActuated>(),
              (std::vector<platform::sim::HapticActuated>{{1, 4, 0, 0, 0}}))
        << "the tick on the trackpad";

    StandInCalls::clear();
    journal().clear();
    ring->ringHand().setHovered(ArrangeSurface::satellite, std::nullopt, true);
    EXPECT_FALSE(HotkeyManager::pillHoveredForTap.load());
    runUntilIdle();
    EXPECT_TRUE(journal().effects<platform::sim::HapticActuated>().empty()) << "no petal: no cue";

    // Without a model nothing happens.
    RadialMenuController bare;
    bare.ringHand().setHovered(ArrangeSurface::root, 3, true);
}

// This test verifies the pins: the pill waiting for confirmation (or its host seat) keeps the hover
// on its own surface only; a refused folder stays unhovered outside its disc and takes the hover
// once the hand is back inside it.
TEST_F(HoverEntry, ConfirmPinAndRefusedFolder) {
    std::vector<SliceConfig> rows = pills(8);
    rows[2] = withAlt(rows[2]);
    openOn({layer("A", rows)});
    model->confirmFlankPillID = rows[2].altActionBox->front().id;
    ring->ringFiring().confirmFlowForTesting().flankSlice = rows[2].altActionBox->front();
    ring->ringHand().setHovered(ArrangeSurface::root, 5, false);
    EXPECT_EQ(model->hoveredSlice.peek(), 2);
    model->satelliteSlices = pills(3, "s");
    ring->ringHand().setHovered(ArrangeSurface::satellite, 1, false);
    EXPECT_EQ(model->satelliteHovered.peek(), 1) << "the pin holds its own surface only";
    // A retract lets go of the waiting pill.
    ring->ringFiring().confirmRetractingForTesting() = true;
    ring->ringFiring().confirmFlowForTesting().flankSlice.reset();
    ring->ringHand().setHovered(ArrangeSurface::root, 5, false);
    EXPECT_EQ(model->hoveredSlice.peek(), 5) << "retracting flanks pin nothing";
    ring->ringFiring().confirmRetractingForTesting() = false;
    model->confirmFlankPillID = std::nullopt;

    ring->ringHand().tearRefusedFolderForTesting() = rows[1].id;
    const Point centre = *ring->ringGeometry().pillScreenPoint(1);
    pointerAt({centre.x + 40, centre.y + 5});
    ring->ringHand().setHovered(ArrangeSurface::root, 1, false);
    EXPECT_EQ(model->hoveredSlice.peek(), std::nullopt);
    EXPECT_TRUE(ring->ringHand().tearRefusedFolder());
    pointerAt({centre.x + 20, centre.y});
    ring->ringHand().setHovered(ArrangeSurface::root, 1, false);
    EXPECT_EQ(model->hoveredSlice.peek(), 1);
    EXPECT_FALSE(ring->ringHand().tearRefusedFolder());
    EXPECT_EQ(logged("[TEAR]"),
              std::vector<std::string>{
                  "[TEAR] 'p1' — the hand is back on the pill; it opens again (hover)"});
}

// This test verifies the seat rules: a face is never empty; a faceless seat is empty unless its
// alternative shows there (the layer on, or latched on this pill) on this very seat.
TEST_F(HoverEntry, SeatEmptiness) {
    struct Case {
        const char* name;
        SliceConfig pill;
        bool layerOn;
        bool latched;
        bool empty;
    };
    const Case cases[] = {
        {"a pill with a face", pill("x"), false, false, false},
        {"faceless, no alternative", blank(), true, false, true},
        {"alternative not shown", blank(pill("alt", 1)), false, false, true},
        {"latched, on another seat", blank(pill("alt", 4)), false, true, true},
        {"layer on, on this seat", blank(pill("alt", 1)), true, false, false},
        {"layer on, no seat of its own", blank(pill("alt")), true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SliceConfig> rows = pills(3);
        rows[1] = c.pill;
        model->slices = rows;
        model->altLayerActive = c.layerOn;
        model->altLatchedPillID =
            c.latched ? std::optional<platform::Uuid>(rows[1].id) : std::nullopt;
        EXPECT_EQ(ring->ringHand().rootSeatIsEmpty(rows[1], 1, rows), c.empty);
    }
    EXPECT_FALSE(ring->ringHand().satSeatIsEmpty(pill("x")));
    EXPECT_TRUE(RadialMenuController().ringHand().satSeatIsEmpty(blank(pill("alt"))));
    EXPECT_FALSE(ring->ringHand().satSeatIsEmpty(blank(pill("alt"))));
}

// This test verifies the view points: the ring's square centred in the panel, y down, its side
// from the raised orbit, and back again; none without a panel.
TEST_F(HoverEntry, ViewPoints) {
    openOn({layer("A", pills(8))});
    const double orbit = std::max(108.0, 70 / (2 * std::sin(M_PI / 8)));
    const double side = 62 + 2 * orbit + 40;
    const double inset = (400 - side) / 2;
    const auto centre = ring->ringHand().viewPoint({700, 500});
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->x, side / 2, 1e-9);
    EXPECT_NEAR(centre->y, side / 2, 1e-9);
    const auto corner = ring->ringHand().viewPoint({500 + inset, 700 - inset});
    EXPECT_NEAR(corner->x, 0, 1e-9);
    EXPECT_NEAR(corner->y, 0, 1e-9);
    const auto back = ring->ringHand().screenPoint({12, 30});
    const auto again = ring->ringHand().viewPoint(*back);
    EXPECT_NEAR(again->x, 12, 1e-9);
    EXPECT_NEAR(again->y, 30, 1e-9);
    ring->stateForTesting().panel.reset();
    EXPECT_FALSE(ring->ringHand().viewPoint({700, 500}));
    EXPECT_FALSE(ring->ringHand().screenPoint({0, 0}));
}

// This test verifies the drift: the hand's offset from the grab point, screen y turned down, only
// while a tear is under way and the model pulls a pill out.
TEST_F(HoverEntry, TearDrift) {
    openOn({layer("A", pills(4))});
    ring->ringHand().tearFoldForTesting() = Point(600, 400);
    ring->ringHand().tearFoldHandForTesting() = Point(630, 390);
    ring->ringHand().stepTearDrift();
    EXPECT_FALSE(model->tearPullOut.peek());
    model->tearPullOut = KestramondModel::TearPullOut{2, {5, 5}, 0.5, {}};
    ring->ringHand().stepTearDrift();
    EXPECT_EQ(model->tearPullOut.peek()->drift, platform::Size(30, 10));
    EXPECT_EQ(model->tearPullOut.peek()->offset, Point(5, 5));
    ring->ringHand().tearFoldHandForTesting().reset();
    ring->ringHand().tearFoldForTesting() = Point(0, 0);
    ring->ringHand().stepTearDrift();
    EXPECT_EQ(model->tearPullOut.peek()->drift, platform::Size(30, 10));
}

}  // namespace
}  // namespace kestramond
