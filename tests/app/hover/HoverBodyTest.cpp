// The hover body's order on scripted pointer paths: the alarm, the settle after a switch, the
// panel's edge in the two selection styles, the hub's faces, the hub cutting a tether, the gate
// after a drill, the edit badge outside arrange mode, and the lean parked at calm pace.

#include <gtest/gtest.h>

#include "HoverFixture.h"
#include "Kestramond/config/SettingsEnums.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/view/clocks/PaceClock.h"
#include "KestramondCore/kinds/Pomodoro.h"
#include "KestramondCore/layout/HubLean.h"
#include "Platform/appkit/AppKitTypes.h"

namespace kestramond {
namespace {

class HoverBody : public testing::HoverFixture {};

// This test verifies that a ringing alarm owns the ring: the hover already set is cleared and a
// move onto a pill selects nothing; the alarm in the automatic mode leaves hover alone.
TEST_F(HoverBody, RingingAlarmTakesTheRing) {
    open(pills(8));
    move(at(seat(2), orbit()));
    ASSERT_EQ(model->hoveredSlice.peek(), 2);
    Pomodoro ringing = model->pomodoro.peek();
    ringing.run = Pomodoro::Run::ringing;
    model->pomodoro = ringing;
    model->satelliteHovered = 1;
    move(at(seat(3), orbit()));
    EXPECT_EQ(model->hoveredSlice.peek(), std::nullopt);
    EXPECT_EQ(model->satelliteHovered.peek(), std::nullopt);
    move(at(seat(4), orbit()));
    EXPECT_EQ(model->hoveredSlice.peek(), std::nullopt);

    editConfig([](RadialConfig& c) { c.pomodoroMode = PomodoroMode::auto_; });
    move(at(seat(4), orbit()));
    EXPECT_EQ(model->hoveredSlice.peek(), 4) << "only the manual alarm takes the ring";
}

// This test verifies the settle after a lane switch: a hand moving faster than 250 pt/s keeps
// crossings off, the first slower move turns them on with one line.
TEST_F(HoverBody, HandSettlesBelow250PointsPerSecond) {
    open(pills(8));
    // 10 points every 20 ms: 500 pt/s.
    glide(hub(), {hub().x + 50, hub().y}, 5);
    ring->ringHand().pickerForTesting().postSwitchHandSettled = false;
    glide({hub().x + 50, hub().y}, {hub().x + 100, hub().y}, 5);
    EXPECT_FALSE(ring->ringHand().picker().postSwitchHandSettled);
    ring->ringPointer().isRecenterGlidingForTesting() = true;
    move({hub().x + 100, hub().y}, 0.2);
    EXPECT_FALSE(ring->ringHand().picker().postSwitchHandSettled) << "not while the ring glides";
    ring->ringPointer().isRecenterGlidingForTesting() = false;
    move({hub().x + 101, hub().y}, 0.05);
    EXPECT_TRUE(ring->ringHand().picker().postSwitchHandSettled);
    EXPECT_EQ(logged("[FLICK-FIRE]"),
              std::vector<std::string>{"[FLICK-FIRE] hand settled — crossings live"});
}

// This test verifies the panel's edge: outside the panel the precise style clears the hover and
// the hub's faces; the wedge style keeps selecting there.
TEST_F(HoverBody, OutsideThePanelPreciseClearsWedgeKeeps) {
    open(pills(8));
    move(at(seat(2), orbit()));
    ASSERT_EQ(model->hoveredSlice.peek(), 2);
    model->isBackState = true;
    // The first move out crosses the arc (the crossing ends that move); the next is outside.
    move(at(seat(2), 230));
    move(at(seat(2), 235));
    EXPECT_EQ(model->hoveredSlice.peek(), std::nullopt);
    EXPECT_FALSE(model->isBackState.peek());
    EXPECT_EQ(logged("[HOVER] outside panel"),
              std::vector<std::string>{"[HOVER] outside panel — clearing hovered (was 2)"});

    style(SelectionStyle::wedge);
    move(at(seat(2), 230));
    EXPECT_EQ(model->hoveredSlice.peek(), 2) << "the wedge reaches beyond the panel";
}

// This test verifies the hub's faces: the first moves on the hub show neither face, leaving it
// arms the close (once, with its line), and coming back shows cancel at the top level and back
// inside a drilled folder; a suppressed arming keeps both faces off.
TEST_F(HoverBody, HubShowsCancelOrBackOnlyAfterTheHandLeftIt) {
    struct Case {
        const char* name;
        bool drilled;
        bool suppressed;
        bool back;
        bool cancel;
    };
    const Case cases[] = {
        {"top level", false, false, false, true},
        {"inside a folder", true, false, true, false},
        {"arming suppressed", false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(pills(8));
        ring->ringHand().setHubXArmed(false);
        model->hubXArmingSuppressed = c.suppressed;
        model->submenuParent =
            c.drilled ? std::optional<SliceConfig>(folder("F")) : std::optional<SliceConfig>();
        model->isBackState = false;
        model->isCancelState = false;
        const std::size_t armedLines = logged("[HUBX] ARMED").size();
        move(hub());
        move({hub().x + 3, hub().y});
        EXPECT_FALSE(model->isBackState.peek());
        EXPECT_FALSE(model->isCancelState.peek());
        EXPECT_FALSE(model->cursorOverHub.peek());
        move(at(seat(2), orbit()));
        EXPECT_EQ(ring->ringHand().hubXArmed(), !c.suppressed);
        move(hub());
        EXPECT_EQ(model->isBackState.peek(), c.back);
        EXPECT_EQ(model->isCancelState.peek(), c.cancel);
        EXPECT_EQ(model->cursorOverHub.peek(), !c.suppressed);
        move(at(seat(2), orbit()));
        EXPECT_FALSE(model->isCancelState.peek()) << "off the hub the cancel face goes";
        EXPECT_EQ(logged("[HUBX] ARMED").size() - armedLines, c.suppressed ? 0u : 1u);
        model->hubXArmingSuppressed = false;
        ring->dismiss(false, "test");
    }
}

// This test verifies that an armed tether whose hand reaches the hub is cut with its reason
// before the hub path, for a root tether and a petal's.
TEST_F(HoverBody, HubTouchCutsTheTether) {
    for (const bool satellite : {false, true}) {
        SCOPED_TRACE(satellite ? "petal tether" : "root tether");
        open(pills(8));
        move(at(seat(1), orbit()));
        ring->ringHand().stickyFlickSelectionForTesting() = 1;
        ring->ringHand().tetherForTesting().originIndex = 1;
        model->stickyIsSatellite = satellite;
        ring->ringHand().satTransitPetalForTesting() = 2;
        ring->ringHand().suppressReArmIndexForTesting() = 5;
        move({hub().x + 2, hub().y + 2});
        EXPECT_FALSE(ring->ringHand().stickyFlickSelection());
        const std::vector<std::string> cuts = logged("[FLICK-SELECT]");
        ASSERT_FALSE(cuts.empty());
        EXPECT_EQ(cuts.back(), satellite ? "[FLICK-SELECT] hub touch (satellite) → goo reabsorbed "
                                           "(cut), menu stays"
                                         : "[FLICK-SELECT] hub touch → goo reabsorbed (cut), "
                                           "menu stays");
        EXPECT_EQ(ring->ringHand().satTransitPetal().has_value(), !satellite);
        // The hub path then forgets the cut pill as well.
        EXPECT_FALSE(ring->ringHand().suppressReArmIndex());
        ring->dismiss(false, "test");
    }
}

// This test verifies the gate after a drill: off the hub the hover stays cleared and no crossing
// counts until the hand has entered the hub once.
TEST_F(HoverBody, ReentryGateHoldsHoverUntilTheHub) {
    open(pills(8));
    ring->ringHand().awaitingHubReentryForTesting() = true;
    model->hoveredSlice = 3;
    model->isBackState = true;
    move(at(seat(3), orbit()));
    EXPECT_EQ(model->hoveredSlice.peek(), std::nullopt);
    EXPECT_FALSE(model->isBackState.peek());
    glide(at(seat(3), orbit()), at(seat(3), arcR() + 20), 4);
    EXPECT_TRUE(logged("[FLICK-FIRE]").empty()) << "no crossing behind the gate";
    EXPECT_FALSE(ring->ringHand().stickyFlickSelection());
    move(hub());
    EXPECT_FALSE(ring->ringHand().awaitingHubReentry());
    EXPECT_EQ(logged("[SUBMENU]"),
              std::vector<std::string>{"[SUBMENU] hub re-entry gate released"});
    move(at(seat(3), orbit()));
    EXPECT_EQ(model->hoveredSlice.peek(), 3);
}

// This test verifies the edit branch: an edit badge outside arrange mode leaves hover alone (the
// pointer only feeds the samples); in arrange mode the plus hover is cleared.
TEST_F(HoverBody, EditBadgeOutsideArrangeOnlyRecordsTheSample) {
    open(pills(8));
    model->editBadgeHub = true;
    const std::size_t samples = ring->ringPointer().cursorSamples().size();
    move(at(seat(2), orbit()));
    EXPECT_EQ(model->hoveredSlice.peek(), std::nullopt);
    EXPECT_EQ(ring->ringPointer().cursorSamples().size(), samples + 1);
    EXPECT_EQ(ring->ringPointer().cursorSamples().back().point, at(seat(2), orbit()));

    model->editArrangeMode = true;
    model->satPlusHover = 2;
    move(at(seat(3), orbit()));
    EXPECT_EQ(model->satPlusHover.peek(), std::nullopt);
    EXPECT_EQ(model->hoveredSlice.peek(), std::nullopt);
}

// This test verifies the leans: at calm pace the cursor lean waits for the frame clock, with the
// hand beyond arm reach told; at a fast pace none is parked.
TEST_F(HoverBody, CalmPaceParksTheCursorLean) {
    open(pills(8));
    editConfig([](RadialConfig& c) {
        c.armReach = 100;
        c.triggerStage = TriggerStage::swipePast;
    });
    PaceClock::shared().pace = FramePace::Pace::calm;
    move(at(seat(2), 120));
    ASSERT_TRUE(ring->ringHand().pendingCursorLean());
    EXPECT_EQ(ring->ringHand().pendingCursorLean()->target.kind, HubLean::Target::Kind::cursor);
    EXPECT_TRUE(ring->ringHand().pendingCursorLean()->handHasLeft)
        << "120 points is beyond a reach of 100";
    ring->ringHand().pendingCursorLeanForTesting().reset();
    PaceClock::shared().pace = FramePace::Pace::fast;
    move(at(seat(2), 60));
    EXPECT_FALSE(ring->ringHand().pendingCursorLean());
}

}  // namespace
}  // namespace kestramond
