// Trackpad lifts and the pending lift, the hub's lean, compass swaps finished or refused, the
// compass hub following the lean, and the step keys walking the ring.

#include <gtest/gtest.h>

#include <cmath>

#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/session/RingPointer.h"
#include "KestramondCore/layout/CompassSwap.h"
#include "KestramondCore/layout/HubLean.h"
#include "OpenRingFixture.h"

namespace kestramond {
namespace {

using Seat = RingHand::CompassSeat;
using LiftPending = RingHand::LiftPending;

class PadLiftAndLean : public testing::OpenRingFixture {
protected:
    void SetUp() override {
        OpenRingFixture::SetUp();
        openOn({layer("One", pills(4))});
    }
    void fresh() {
        TearDown();
        SetUp();
        forgetLogged();
    }
    // A compass ring open long enough to switch.
    void onCompass() {
        ring->stateForTesting().lane = TriggerStep::Lane::compass;
        ring->ringHand().pickerForTesting().openedAt = clock().uptime() - 1;
    }
    static LiftPending drill(const SliceConfig& pill) {
        LiftPending p;
        p.kind = LiftPending::Kind::drill;
        p.pill = pill;
        return p;
    }
    static LiftPending compass(Seat seat, int index, double t) {
        LiftPending p;
        p.kind = LiftPending::Kind::compass;
        p.seat = seat;
        p.index = index;
        p.t = t;
        return p;
    }
};

// This test verifies the pending lift's log: one line per change, the lean t taking part in
// equality, and none for the same value or a clear of a clear field.
TEST_F(PadLiftAndLean, ThePendingLiftLogsEachChange) {
    const SliceConfig folder = pill("Docs");
    const Seat window{Seat::Kind::lane, GrammarEngine::PickerLane::window};
    for (const auto& next :
         {std::optional<LiftPending>(), std::optional(drill(folder)), std::optional(drill(folder)),
          std::optional(compass(window, 2, 0.3)), std::optional(compass(window, 2, 0.5)),
          std::optional<LiftPending>(), std::optional<LiftPending>()})
        ring->ringHand().setLiftPending(next);
    EXPECT_EQ(logged("[LIFT] pending"),
              (std::vector<std::string>{
                  "[LIFT] pending → drill 'Docs'", "[LIFT] pending → compass lane(window)",
                  "[LIFT] pending → compass lane(window)", "[LIFT] pending → nil"}));
}

// This test verifies what a lift does: nothing but release the hand outside a lift-commit
// session or on a hidden ring; an armed tether wins over a pending drill; a pending drill drills
// once, and a pending compass seat finishes its lean first.
TEST_F(PadLiftAndLean, WhatALiftDoes) {
    struct Case {
        const char* name;
        TriggerStage stage;
        bool visible;
        std::optional<int> armed;
        std::optional<LiftPending> pending;
        std::vector<std::string> calls;
        std::vector<std::string> switched;
    };
    const SliceConfig folder = pill("Docs");
    const Seat main{Seat::Kind::lane, GrammarEngine::PickerLane::main};
    const std::vector<Case> cases = {
        {"no lift commit",
         TriggerStage::swipePast,
         true,
         std::nullopt,
         drill(folder),
         {"[CATCH] hand released — finger lifted"},
         {}},
        {"a hidden ring",
         TriggerStage::click,
         false,
         std::nullopt,
         drill(folder),
         {"[CATCH] hand released — finger lifted"},
         {}},
        {"a drill",
         TriggerStage::click,
         true,
         std::nullopt,
         drill(folder),
         {"[CATCH] hand released — finger lifted", "[FLICK-DRILL] lift → enter 'Docs'"},
         {}},
        {"a compass seat",
         TriggerStage::click,
         true,
         std::nullopt,
         compass(main, 1, 0.99),
         {"[CATCH] hand released — finger lifted"},
         {"[COMPASS] switchToLane arrivedBySwap=true leanIdx=1 leanT=0.99"}},
    };
    for (const auto& c : cases) {
        fresh();
        editConfig([&](RadialConfig& config) { config.triggerStage = c.stage; });
        if (c.pending && c.pending->kind == LiftPending::Kind::compass) {
            onCompass();
            model->compassTransition = CompassTransition::leaning(1, 0.99);
        }
        ring->setVisible(c.visible);
        ring->ringHand().setLiftPending(c.pending);
        ring->ringPointer().handCatchForTesting().handCaught = true;
        ring->ringHand().padLifted();
        ring->ringHand().padLifted();
        // The caught hand is let go once; the second lift finds it free.
        std::vector<std::string> calls = logged("[CATCH] hand released — ");
        for (const auto& line : logged("[FLICK-DRILL]")) calls.push_back(line);
        EXPECT_EQ(calls, c.calls) << c.name;
        EXPECT_EQ(logged("[COMPASS] switchToLane"), c.switched) << c.name;
    }
}

// This test verifies the armed tether winning: the lift commits it and clears the pending drill
// without drilling.
TEST_F(PadLiftAndLean, AnArmedTetherWinsOverAPendingDrill) {
    editConfig([](RadialConfig& config) { config.triggerStage = TriggerStage::click; });
    ring->ringHand().stickyFlickSelectionForTesting() = 2;
    ring->ringHand().setLiftPending(drill(pill("Docs")));
    ring->ringHand().padLifted();
    EXPECT_EQ(logged("[LIFT] fingers up").back(), "[LIFT] fingers up → commit armed tether 2");
    EXPECT_EQ(ring->ringHand().liftPending(), std::nullopt);
    EXPECT_TRUE(logged("[FLICK-DRILL]").empty());
}

// This test verifies finishing a compass swap: from 0.97 it commits at once with that lean; from
// 0.4 it ramps over 0.15 s (0.925 halfway) and commits with 1, unless the compass may no longer
// switch.
TEST_F(PadLiftAndLean, FinishingACompassSwap) {
    const Seat seat{Seat::Kind::lane, GrammarEngine::PickerLane::window};
    onCompass();
    model->compassTransition = CompassTransition::leaning(2, 0.97);
    ring->ringHand().finishLeanThenSwitch(seat, 2);
    EXPECT_EQ(
        logged("[COMPASS] switchToLane"),
        std::vector<std::string>{"[COMPASS] switchToLane arrivedBySwap=true leanIdx=2 leanT=0.97"});
    EXPECT_FALSE(ring->ringHand().compassLean().compassFinish);

    for (bool mayStill : {true, false}) {
        fresh();
        onCompass();
        model->compassTransition = CompassTransition::leaning(2, 0.4);
        ring->ringHand().finishLeanThenSwitch(seat, 2);
        ASSERT_TRUE(ring->ringHand().compassLean().compassFinish);
        const double start = ring->ringHand().compassLean().compassFinish->startedAt;
        ring->ringHand().stepCompassFinish(start + 0.075);
        EXPECT_NEAR(model->compassTransition.peek().t, 0.925, 1e-9);
        if (!mayStill) ring->ringHand().awaitingHubReentryForTesting() = true;
        ring->ringHand().stepCompassFinish(start + 0.15);
        EXPECT_FALSE(ring->ringHand().compassLean().compassFinish);
        EXPECT_EQ(logged("[COMPASS] switchToLane"),
                  mayStill ? std::vector<std::string>{"[COMPASS] switchToLane arrivedBySwap=true "
                                                      "leanIdx=2 leanT=1.00"}
                           : std::vector<std::string>{});
    }
}

// This test verifies a refused seat: the toast once at 0.12 s (not at once), the lean released
// at 0.38 s, the hand gated until it re-enters the hub, and the noun of the lane.
TEST_F(PadLiftAndLean, ARefusedSeatBouncesBack) {
    struct Case {
        GrammarEngine::PickerLane lane;
        const char* message;
    } cases[] = {
        {GrammarEngine::PickerLane::window, "No window under the cursor"},
        {GrammarEngine::PickerLane::switcher, "No app under the cursor"},
    };
    for (const auto& c : cases) {
        fresh();
        onCompass();
        const std::size_t before = FiredToast::shownInfos().size();
        ring->ringHand().refuseFadedPortal(c.lane, 1);
        ASSERT_TRUE(ring->ringHand().compassLean().compassRefusal);
        const double start = ring->ringHand().compassLean().compassRefusal->startedAt;
        EXPECT_TRUE(ring->ringHand().awaitingHubReentry());
        for (double a : {0.0, 0.11, 0.12, 0.2, 0.37})
            ring->ringHand().stepCompassRefusal(start + a);
        const auto shown = FiredToast::shownInfos();
        ASSERT_EQ(shown.size(), before + 1) << c.message;
        EXPECT_EQ(shown.back(), (FiredToast::Info{c.message, shown.back().hold, false}));
        EXPECT_TRUE(ring->ringHand().compassLean().compassRefusal);
        EXPECT_EQ(model->compassTransition.peek().index, 1);
        ring->ringHand().stepCompassRefusal(start + 0.38);
        EXPECT_FALSE(ring->ringHand().compassLean().compassRefusal);
        EXPECT_EQ(model->compassTransition.peek().leanIndex(), std::nullopt);
    }
}

// This test verifies the compass hub following the lean: no move on the first frame, and a 1 s
// pause moves as if 0.05 s had passed.
TEST_F(PadLiftAndLean, TheCompassHubFollowsTheLean) {
    onCompass();
    model->compassTransition = CompassTransition::leaning(0, 1);  // pill 0 points up
    ring->ringHand().stepCompassHubFollow(10);
    EXPECT_EQ(model->compassHubLean.peek(), platform::Size{});
    ring->ringHand().stepCompassHubFollow(11);
    EXPECT_NEAR(model->compassHubLean.peek().height, -(1 - std::exp(-0.5)), 1e-9);
}

// This test verifies the hub's lean: tilt off sets a left-over tilt back to zero; the compass's
// own ring never leans; a drilled folder on the compass does.
TEST_F(PadLiftAndLean, TheHubLeansOnlyWhereItMay) {
    const auto seat = HubLean::Target::seat(0);
    ring->ringHand().applyHubLean(*model, seat, false, "test");
    EXPECT_NE(model->hubLean.tilt(), platform::Size{});
    editConfig([](RadialConfig& config) { config.hubTilt = false; });
    ring->ringHand().applyHubLean(*model, seat, false, "test");
    EXPECT_EQ(model->hubLean.tilt(), platform::Size{});

    fresh();
    onCompass();
    ring->ringHand().applyHubLean(*model, seat, false, "test");
    EXPECT_EQ(model->hubLean.tilt(), platform::Size{});
    ring->ringFolders().submenuPathForTesting().push_back(pill("Folder"));
    ring->ringHand().applyHubLean(*model, seat, false, "test");
    EXPECT_NE(model->hubLean.tilt(), platform::Size{});
}

// This test verifies the step keys: from nothing hovered the next key hovers the first pill and
// the previous key the last; disabled seats are skipped, all disabled clears the hover; an armed
// tether is cut and its origin hovered first; the hub leans only with tilt on.
TEST_F(PadLiftAndLean, StepKeysWalkTheRing) {
    ring->ringHand().navigateNext(*model);
    EXPECT_EQ(model->hoveredSlice.peek(), 0);
    EXPECT_NE(model->hubLean.tilt(), platform::Size{});
    fresh();
    ring->ringHand().navigatePrev(*model);
    EXPECT_EQ(model->hoveredSlice.peek(), 3);

    std::vector<SliceConfig> row = pills(4);
    row[1].label.clear();
    openOn({layer("Gap", row)});
    model->hoveredSlice = 0;
    ring->ringHand().navigateNext(*model);
    EXPECT_EQ(model->hoveredSlice.peek(), 2);
    for (auto& p : row) p.label.clear();
    openOn({layer("Empty", row)});
    ring->ringHand().navigateNext(*model);
    EXPECT_EQ(model->hoveredSlice.peek(), std::nullopt);

    fresh();
    editConfig([](RadialConfig& config) { config.hubTilt = false; });
    ring->ringHand().stickyFlickSelectionForTesting() = 1;
    ring->ringHand().tetherForTesting().originIndex = 2;
    ring->ringHand().navigateNext(*model);
    EXPECT_EQ(model->hoveredSlice.peek(), 3);
    EXPECT_EQ(ring->ringHand().stickyFlickSelection(), std::nullopt);
    EXPECT_EQ(model->hubLean.tilt(), platform::Size{});
}

// This test verifies the folder lean writes nothing when the frame equals the current tilt.
TEST_F(PadLiftAndLean, AnEqualFolderLeanWritesNothing) {
    int writes = 0;
    auto watch = model->folderLean.sinkTilt([&] { ++writes; });
    ring->ringHand().applyFolderLean(*model, HubLean::Target::seat(0.5));
    EXPECT_EQ(writes, 2);
    ring->ringHand().applyFolderLean(*model, HubLean::Target::seat(0.5));
    EXPECT_EQ(writes, 2);
}

}  // namespace
}  // namespace kestramond
