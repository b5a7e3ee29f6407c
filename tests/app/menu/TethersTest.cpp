// Tethers and armed pills: arming a petal, its hover steps, the drain beyond arm's reach, the
// commit and the cut, what a click hits while something is armed, and the session facts.

#include <gtest/gtest.h>

#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/session/RingGeometry.h"
#include "OpenRingFixture.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"

namespace kestramond {
namespace {

using platform::Point;
using Target = GrammarEngine::ArmedClickTarget;

class Tethers : public testing::OpenRingFixture {
protected:
    // Root pill 0 of eight open with three petals.
    void openBloom() {
        openOn({layer("A", pills(8))});
        model->satelliteParent = 0;
        model->fanOpen = true;
        model->satelliteSlices = pills(3, "s");
    }
    void stage(TriggerStage value) {
        editConfig([value](RadialConfig& config) { config.triggerStage = value; });
    }
    void fluid(bool on) {
        editConfig([on](RadialConfig& config) { config.researchReselection = on; });
    }
    void arm(int root) {
        ring->ringHand().stickyFlickSelectionForTesting() = root;
        ring->ringHand().tetherForTesting().originIndex = root;
        model->stickySelection = root;
    }
    // Whether the trackpad played the cancel feel's pulse since the journal was cleared.
    bool cancelFelt() {
        runUntilIdle();
        for (const auto& p : journal().effects<platform::sim::HapticActuated>())
            if (p.pulse == 2) return true;
        return false;
    }
};

// This test verifies the drain with a reach of 300: full within 210 points of the hub, half at
// 255, gone at 300 with one cut; never for a reach of 0, a held trigger or a lift-commit session.
TEST_F(Tethers, DrainBeyondReach) {
    openBloom();
    stage(TriggerStage::swipePast);
    editConfig([](RadialConfig& config) { config.armReach = 300; });
    arm(2);
    const auto at = [&](double d) {
        ring->ringHand().updateArmDrain({700 + d, 500});
        return model->armDrain.peek();
    };
    EXPECT_EQ(at(210), 1);
    EXPECT_DOUBLE_EQ(at(255), 0.5);
    EXPECT_EQ(at(300), 0);
    EXPECT_EQ(at(350), 0);
    EXPECT_EQ(logged("[FLICK-SELECT]"),
              std::vector<std::string>{
                  "[FLICK-SELECT] out of arm reach → goo reabsorbed (cut), menu stays"});
    EXPECT_FALSE(ring->ringHand().stickyFlickSelection());
    EXPECT_EQ(ring->ringHand().suppressReArmIndex(), 2);
    EXPECT_TRUE(cancelFelt());
    EXPECT_TRUE(ring->isVisible());

    struct Case {
        const char* name;
        double reach;
        bool held;
        TriggerStage stage;
    };
    const Case never[] = {
        {"a reach of 0", 0, false, TriggerStage::swipePast},
        {"the trigger held", 300, true, TriggerStage::swipePast},
        {"lifting commits (the click stage)", 300, false, TriggerStage::click},
    };
    for (const Case& c : never) {
        SCOPED_TRACE(c.name);
        editConfig([&](RadialConfig& config) { config.armReach = c.reach; });
        stage(c.stage);
        ring->stateForTesting().isTriggerActivelyHeld = c.held;
        model->armDrain = 0.3;
        EXPECT_EQ(at(500), 1);
        EXPECT_EQ(ring->ringHand().armDrains(), !c.held && c.stage != TriggerStage::click);
    }
}

// This test verifies arming a petal: refused while hidden, while something is armed or by the
// gate; armed, it fills the sticky fields, tells the trigger engine, shows the rope, hovers the
// petal and shows the hint.
TEST_F(Tethers, ArmingAPetal) {
    openBloom();
    std::vector<SliceConfig> petals = pills(3, "s");
    petals[2].actionType = "submenu";
    model->satelliteSlices = petals;
    ring->setVisible(false);
    ring->ringHand().armSatelliteTether(1);
    ring->setVisible(true);
    arm(4);
    ring->ringHand().armSatelliteTether(1);
    ring->ringHand().clearSticky();
    ring->ringHand().armSatelliteTether(2);
    ring->ringHand().armSatelliteTether(7);
    ring->ringHand().armSatelliteTether(1);
    EXPECT_EQ(logged("[SAT-TETHER]"),
              (std::vector<std::string>{"[SAT-TETHER] arm(1) refused — not visible",
                                        "[SAT-TETHER] arm(1) refused — sticky already 4",
                                        "[SAT-TETHER] arm(2) refused — gate (suppressed=nil)",
                                        "[SAT-TETHER] armed petal 1 's1' (tether)"}));
    EXPECT_EQ(ring->ringHand().stickyFlickSelection(), 1);
    EXPECT_EQ(ring->ringHand().tether().originIndex, 1);
    EXPECT_TRUE(engine.stickyArmed.load());
    EXPECT_TRUE(model->stickyIsSatellite.peek());
    EXPECT_EQ(model->stickySelection.peek(), 1);
    EXPECT_EQ(model->stickyPillScreen.peek(),
              ring->ringFolders().satellitePillScreenPoint(1, std::nullopt, std::nullopt));
    EXPECT_EQ(model->stickyHubScreen.peek(), ring->ringGeometry().pillScreenPoint(0));
    EXPECT_EQ(model->satelliteHovered.peek(), 1);
    EXPECT_TRUE(ring->ringHand().tetherWindow().shown());
    EXPECT_TRUE(FiredToast::armHintUp());

    ring->ringHand().clearSticky();
    EXPECT_FALSE(engine.stickyArmed.load());
    EXPECT_FALSE(model->stickyIsSatellite.peek());
    EXPECT_FALSE(model->stickyPillScreen.peek());
    EXPECT_FALSE(ring->ringHand().tetherWindow().shown());
}

// This test verifies the armed petal's hover steps: resting on the origin does nothing, leaving
// and coming back cuts; in the fluid mode another leaf re-arms there and the bloom's hub drops it.
TEST_F(Tethers, ArmedSteps) {
    openBloom();
    const std::vector<Point> centers{{0, 0}, {100, 0}, {200, 0}};
    const Point bloom(100, 100);
    const auto step = [&](Point cursor) {
        return ring->ringHand().armedSatelliteStep(cursor, centers, bloom, std::nullopt, 37,
                                                   cursor);
    };
    EXPECT_FALSE(step({100, 0})) << "nothing armed";
    ring->ringHand().armSatelliteTether(1);
    model->gooBusy = false;
    EXPECT_TRUE(step({100, 0}));
    EXPECT_TRUE(model->gooBusy.peek());
    EXPECT_EQ(ring->ringHand().stickyFlickSelection(), 1);
    EXPECT_EQ(model->stickyCursorScreen.peek(), Point(100, 0));
    step({150, 50});
    EXPECT_TRUE(ring->ringHand().tether().hasLeftOrigin);
    step({100, 10});
    EXPECT_FALSE(ring->ringHand().stickyFlickSelection());
    EXPECT_EQ(ring->ringHand().suppressReArmIndex(), 1);
    EXPECT_FALSE(model->satelliteHovered.peek());

    fluid(true);
    ring->ringHand().suppressReArmIndexForTesting().reset();
    ring->ringHand().armSatelliteTether(1);
    step({0, 5});
    EXPECT_EQ(ring->ringHand().stickyFlickSelection(), 0);
    step({100, 95});
    EXPECT_FALSE(ring->ringHand().stickyFlickSelection());
    EXPECT_EQ(logged("[RESELECT]"), std::vector<std::string>{"[RESELECT] satellite tether 1 → 0"});
    EXPECT_EQ(logged("[FLICK-SELECT]"),
              (std::vector<std::string>{
                  "[FLICK-SELECT] returned to origin petal → goo reabsorbed (cut), menu stays",
                  "[FLICK-SELECT] fluid: bloom touch drops armed petal 0 → goo reabsorbed "
                  "(cut), menu stays"}));
}

// This test verifies the commit: a drained parked tether closes the ring with the cancel feel;
// held, it fires; a petal is clicked, a root pill fired at once.
TEST_F(Tethers, Commit) {
    openBloom();
    stage(TriggerStage::swipePast);
    ring->ringHand().armSatelliteTether(1);
    ring->stateForTesting().isTriggerActivelyHeld = true;
    model->armDrain = 0.0;
    ring->ringHand().commitArmedTether(1);
    EXPECT_EQ(logged("[SATELLITE] fires"),
              std::vector<std::string>{"[SATELLITE] fires 's1' viaClick=false"});
    EXPECT_EQ(logged("[SAT-TETHER] commit"),
              std::vector<std::string>{"[SAT-TETHER] commit petal 1"});
    EXPECT_FALSE(ring->ringHand().stickyFlickSelection());

    // The petal fired for real: a fresh ring without the bloom.
    openOn({layer("A", pills(8))});
    ring->ringFiring().sessionCommittedForTesting() = false;
    ring->ringFiring().pendingKeySendForTesting().reset();
    ring->stateForTesting().isTriggerActivelyHeld = true;
    ring->stateForTesting().sessionOpen = {"control", "flick"};
    arm(3);
    ring->ringHand().commitArmedTether(3);
    EXPECT_EQ(logged("[FLICKFIRE] 'p3' (3)").size(), 1u) << "fired directly";

    arm(3);
    ring->stateForTesting().isTriggerActivelyHeld = false;
    StandInCalls::clear();
    runUntilIdle();
    journal().clear();
    ring->ringHand().commitArmedTether(3);
    EXPECT_EQ(logged("[ARM-REACH]"),
              std::vector<std::string>{"[ARM-REACH] parked commit 3 refused — out of reach"});
    EXPECT_TRUE(cancelFelt());
    EXPECT_EQ(logged("[FLICKFIRE] 'p3' (3)").size(), 1u) << "nothing fired";
    EXPECT_FALSE(ring->isVisible());
}

// This test verifies what a click hits while a pill is armed.
TEST_F(Tethers, ClicksWhileArmed) {
    openBloom();
    const Point root3 = *ring->ringGeometry().pillScreenPoint(3);
    const Point folder = *ring->ringGeometry().pillScreenPoint(0);
    const Point petal1 =
        *ring->ringFolders().satellitePillScreenPoint(1, std::nullopt, std::nullopt);
    const Point petal2 =
        *ring->ringFolders().satellitePillScreenPoint(2, std::nullopt, std::nullopt);
    struct Case {
        const char* name;
        bool petal;
        int armed;
        Point at;
        Target target;
    };
    const Case cases[] = {
        {"the armed root pill", false, 3, root3 + Point(20, 0), Target::armedPill},
        {"an armed pill that cannot be found", false, 12, {10, 10}, Target::armedPill},
        {"the hub", false, 3, {700 + 30, 500}, Target::cancelSurface},
        {"the open folder's own pill", false, 3, folder, Target::cancelSurface},
        {"another root pill", true, 1, root3, Target::otherPill},
        {"another petal", true, 1, petal2, Target::otherPill},
        {"the armed petal", true, 1, petal1, Target::armedPill},
        {"nothing", false, 3, {520, 320}, Target::empty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model->stickyIsSatellite = c.petal;
        EXPECT_EQ(ring->ringHand().classifyArmedClick(c.at, c.armed), c.target);
    }
    EXPECT_EQ(RadialMenuController().ringHand().classifyArmedClick({0, 0}, 0), Target::empty);
}

// This test verifies the session facts: the commit style from the trigger stage and the opening
// gesture (a trackpad opening changes nothing), and the lane and app a commit counts for.
TEST_F(Tethers, SessionFacts) {
    struct Style {
        const char* name;
        TriggerStage stage;
        const char* source;
        const char* gesture;
        const char* style;
    };
    const Style styles[] = {
        {"the click stage lifts", TriggerStage::click, "hotkey", "", "lift"},
        {"a pad opening lifts the same", TriggerStage::click, "pad", "", "lift"},
        {"swipe past crosses", TriggerStage::swipePast, "pad", "", "crossing"},
        {"swipe toward without a flick crosses", TriggerStage::swipeToward, "hotkey", "",
         "crossing"},
        {"swipe toward opened by a flick strokes", TriggerStage::swipeToward, "control", "flick",
         "stroke"},
    };
    for (const Style& s : styles) {
        SCOPED_TRACE(s.name);
        stage(s.stage);
        ring->stateForTesting().sessionOpen = {s.source, s.gesture};
        EXPECT_EQ(ring->ringHand().sessionCommitStyle(), s.style);
        EXPECT_EQ(ring->ringHand().liftCommits(), std::string(s.style) == "lift");
    }
    using Lane = TriggerStep::Lane;
    using Kind = GrammarEngine::FireTargetLane::Kind;
    ring->stateForTesting().contextualBundleId = "com.apple.Mail";
    ring->stateForTesting().lane = Lane::compass;
    ring->ringHand().pickerForTesting().drilledLane = GrammarEngine::PickerLane::window;
    EXPECT_EQ(ring->ringHand().currentFireLane(),
              GrammarEngine::FireTargetLane::picker(GrammarEngine::PickerLane::window));
    EXPECT_EQ(ring->ringHand().contextFireTarget(), "com.apple.Mail");
    ring->ringHand().pickerForTesting().drilledLane = GrammarEngine::PickerLane::main;
    EXPECT_EQ(ring->ringHand().contextFireTarget(), std::nullopt);
    ring->stateForTesting().lane = Lane::context;
    EXPECT_EQ(ring->ringHand().currentFireLane(), GrammarEngine::FireTargetLane::of(Kind::context));
    EXPECT_EQ(ring->ringHand().contextFireTarget(), "com.apple.Mail");
    ring->stateForTesting().contextualBundleId.clear();
    EXPECT_EQ(ring->ringHand().contextFireTarget(), std::nullopt);
    ring->stateForTesting().lane = Lane::switcher;
    EXPECT_EQ(ring->ringHand().currentFireLane(),
              GrammarEngine::FireTargetLane::of(Kind::switcher));
}

}  // namespace
}  // namespace kestramond
