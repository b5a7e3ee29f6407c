// The compass under the hand: the nudge beyond 10 points, the lean's arrival, the lift style's
// parked arrival and its clearing, the refusal that holds the lean off, and touches (lanes only).

#include <gtest/gtest.h>

#include "HoverFixture.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/session/RingGeometry.h"
#include "KestramondCore/kinds/Pomodoro.h"

namespace kestramond {
namespace {

using PickerLane = GrammarEngine::PickerLane;

class CompassHover : public testing::HoverFixture {
protected:
    // Eight seats: lanes at 0, 2, 4, 6, the settings fixture at 3 and arrange at 5.
    void openCompass(const std::string& style) {
        editConfig([style](RadialConfig& c) { c.compassPillStyle = style; });
        std::vector<SliceConfig> rows;
        for (int i = 0; i < 8; ++i) rows.push_back(pill("seat" + std::to_string(i), i));
        open(rows);
        ring->stateForTesting().lane = TriggerStep::Lane::compass;
        ring->ringHand().pickerForTesting().openedAt = clock().uptime() - 1;
        const PickerLane lanes[] = {PickerLane::main, PickerLane::context, PickerLane::window,
                                    PickerLane::switcher};
        for (int k = 0; k < 4; ++k)
            ring->ringHand().pickerForTesting().pillLanes[rows[2 * k].id] = lanes[k];
    }
};

// This test verifies the nudge: 10 points from the centre commits nothing, 12 points up switches
// to the lane on seat 0 with its line.
TEST_F(CompassHover, NudgeBeyondTenPoints) {
    openCompass("nudge");
    move({hub().x, hub().y + 10});
    EXPECT_TRUE(logged("[COMPASS] nudge").empty());
    move({hub().x, hub().y + 12});
    const std::vector<std::string> nudges = logged("[COMPASS] nudge");
    ASSERT_EQ(nudges.size(), 1u);
    EXPECT_EQ(nudges[0], "[COMPASS] nudge → lane(" +
                             std::string(PickerLane(PickerLane::main).displayName()) +
                             ") (idx 0, d=(0,12))");
}

// This test verifies the lean in the switch style: a small lean toward a lane only leans; a lean
// that arrives switches; under the lift style the arrival is parked instead, and a later move
// without arrival clears a parked compass commit but leaves a parked drill.
TEST_F(CompassHover, LeanArrivesOrParks) {
    openCompass("switch");
    const Point seat2 = *ring->ringGeometry().pillScreenPoint(2);
    const Point toward{hub().x + (seat2.x - hub().x) * 0.3, hub().y + (seat2.y - hub().y) * 0.3};
    move(toward);
    EXPECT_EQ(model->compassTransition.peek().leanIndex(), 2);
    EXPECT_TRUE(logged("[COMPASS] arrival").empty());
    move(seat2);
    ASSERT_EQ(logged("[COMPASS] arrival → lane(").size(), 1u) << allLines();

    stage(TriggerStage::click);  // the click stage commits on the lift
    openCompass("switch");
    ASSERT_TRUE(ring->ringHand().liftCommits());
    move(toward);
    move(seat2);
    ASSERT_TRUE(ring->ringHand().liftPending());
    EXPECT_EQ(ring->ringHand().liftPending()->kind, RingHand::LiftPending::Kind::compass);
    EXPECT_EQ(ring->ringHand().liftPending()->index, 2);
    move(toward);
    EXPECT_FALSE(ring->ringHand().liftPending()) << "no arrival: the parked compass commit goes";

    RingHand::LiftPending drill;
    drill.kind = RingHand::LiftPending::Kind::drill;
    drill.pill = folder("F");
    ring->ringHand().setLiftPending(drill);
    move({toward.x + 1, toward.y});
    EXPECT_EQ(ring->ringHand().liftPending(), drill) << "a parked drill stays";
}

// This test verifies a refusal: while a seat is refused the lean is off; it clears when the hand
// comes within max(5, hub radius / 2) of the centre, or after entering the hub and leaving it.
TEST_F(CompassHover, RefusalHoldsTheLeanUntilHome) {
    struct Case {
        const char* name;
        std::vector<double> path;  // distances from the centre toward seat 2
        bool cleared;
    };
    const Case cases[] = {
        {"never home", {60, 50}, false},
        {"home within the dead zone", {60, 10}, true},
        {"through the hub and out", {60, 30, 45}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openCompass("switch");
        ring->ringHand().compassLeanForTesting().compassRefusedIndex = 2;
        ring->ringHand().compassLeanForTesting().compassRefusedHandWasInsideHub = false;
        const std::size_t before = logged("[COMPASS] refusal cleared").size();
        for (const double d : c.path) move({hub().x + d, hub().y});
        EXPECT_EQ(ring->ringHand().compassLean().compassRefusedIndex.has_value(), !c.cleared);
        EXPECT_EQ(logged("[COMPASS] refusal cleared").size() - before, c.cleared ? 1u : 0u);
        if (!c.cleared) {
            EXPECT_EQ(model->compassTransition.peek().leanIndex(), std::nullopt) << "no lean";
        }
        ring->dismiss(false, "test");
        ring->ringHand().compassLeanForTesting().compassRefusedIndex.reset();
    }
}

// This test verifies touches: a fixture's pill never commits by touch, a lane's pill does; under
// the lift style the touch is parked.
TEST_F(CompassHover, OnlyLanesCommitByTouch) {
    for (const bool lift : {false, true}) {
        SCOPED_TRACE(lift ? "lift style" : "crossing style");
        stage(lift ? TriggerStage::click : TriggerStage::swipePast);
        openCompass("switch");
        // A refused seat keeps the lean off, so the touch decides.
        ring->ringHand().compassLeanForTesting().compassRefusedIndex = 7;
        const std::size_t before = logged("[COMPASS] touch").size();
        move(*ring->ringGeometry().pillScreenPoint(3));
        EXPECT_EQ(logged("[COMPASS] touch").size(), before);
        EXPECT_FALSE(ring->ringHand().liftPending());
        move(*ring->ringGeometry().pillScreenPoint(4));
        if (lift) {
            ASSERT_TRUE(ring->ringHand().liftPending());
            EXPECT_EQ(ring->ringHand().liftPending()->index, 4);
            EXPECT_EQ(logged("[COMPASS] touch").size(), before);
        } else {
            EXPECT_EQ(logged("[COMPASS] touch → lane(").size() - before, 1u) << allLines();
        }
        ring->dismiss(false, "test");
        ring->ringHand().setLiftPending(std::nullopt);
    }
}

}  // namespace
}  // namespace kestramond
