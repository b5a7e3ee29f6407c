/*
 * Drives the goo's springs step by step and checks what they leave in the spring states of the
 * root ring and the folder, and in the model. Each state holds two bridges: the active one follows
 * the current target, and a released strand is handed to the fading one to shrink. A step changes
 * the springs at once but queues model writes such as the blur and the landing, so a test has to
 * let the main queue run before it reads those. Tests that call stepBridgePair directly bypass the
 * model and fill the bridges themselves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "Kestramond/view/layers/GooPicture.h"
#include "tests/app/goo/GooScene.h"

namespace kestramond::testing {
namespace {

using GooPhysicsTest = GooFixture;

TEST_F(GooPhysicsTest, WithNothingHoveredTheGooSettlesIdleAfterTheLeanQuietens) {
    root.present = 1;
    model->gooBusy = true;
    // Stamps the lean as happening now. The 0.2 s advance below takes it past the 0.12 s window,
    // and one more frame is then needed to clear the busy flag.
    model->hubLean.movedAt = platform::Clock::shared().mediaTime();
    frames(3);
    EXPECT_TRUE(model->gooBusy()) << "within 0.12 s of a lean the goo stays busy";
    advance(0.2);
    frames(1);
    EXPECT_FALSE(model->gooBusy());
    EXPECT_EQ(root.active.shown, 0);
    EXPECT_EQ(root.fading.shown, 0);
}

TEST_F(GooPhysicsTest, AHoveredPillGrowsItsStrandAndSwells) {
    model->hoveredSlice = 2;
    frames(60);
    EXPECT_EQ(root.active.targetIndex, 2);
    EXPECT_NEAR(root.active.shown, 1, 0.01);
    // Eight pills sit 45 degrees apart starting at the top, so pill 2 is a quarter turn on, level
    // with the centre and one ring radius of 120 away.
    EXPECT_NEAR(root.active.angle, 0, 1e-9) << "pill 2 sits right of the centre";
    EXPECT_NEAR(root.active.len, 120, 1e-9);
    ASSERT_TRUE(root.hoverSwell.count(2));
    EXPECT_EQ(root.hoverSwell[2].first, 1.08) << "a settled swell is stored exactly";
    EXPECT_EQ(root.hoverSwell[2].second, 0);
    // This is the first request for the cell, so none of the 60 frames before it had a cell to
    // publish into.
    EXPECT_NEAR(model->swell.cell(false, 2).v(), 1, 1e-12) << "cells created later start at 1";
    // Let go: the swell returns and its entry disappears.
    model->hoveredSlice = std::nullopt;
    frames(120);
    EXPECT_FALSE(root.hoverSwell.count(2));
    EXPECT_EQ(root.fading.targetIndex, 2);
    EXPECT_LT(root.fading.shown, 0.01);
}

// Frames 0.05 s apart (a slow machine, a busy X server): the hovered pill's swell and strand
// still settle where 60 Hz frames take them, never ringing ever wider.
TEST_F(GooPhysicsTest, SlowFramesSettleTheSwellAndStrandAsFastOnesDo) {
    model->hoveredSlice = 2;
    double now = 100;
    // Starts the tick's own clock at the same base as now, so the first tick already covers a full
    // 0.05 s.
    root.lastTime = now;
    double widest = 0;
    for (int i = 0; i < 60; ++i) {
        now += 0.05;
        tickGooPhysics(*model, {root, sat, hubSwallowT}, reads, now);
        runUntilIdle();
        if (root.hoverSwell.count(2))
            widest = std::max(widest, std::abs(root.hoverSwell[2].first - 1));
    }
    // The swell rests 0.08 above 1. The limit of 0.2 leaves room for some overshoot but catches a
    // swing that grows from frame to frame.
    EXPECT_LT(widest, 0.2) << "the swell rings";
    ASSERT_TRUE(root.hoverSwell.count(2));
    EXPECT_EQ(root.hoverSwell[2].first, 1.08);
    EXPECT_NEAR(root.active.shown, 1, 0.01);
    EXPECT_NEAR(root.active.shownVel, 0, 0.05);
}

TEST_F(GooPhysicsTest, TheSwellPublishesIntoExistingCellsWhileMovingAndOnceAfter) {
    // The cell must exist before the hover starts, because the physics publishes into cells it
    // finds and makes none.
    SwellCell& cell = model->swell.cell(false, 3);
    model->hoveredSlice = 3;
    frames(10);
    EXPECT_GT(cell.v(), 1.0);
    frames(80);
    // The cell may trail the spring by up to the publishing step, hence a tolerance here where the
    // stored swell is compared exactly.
    EXPECT_NEAR(cell.v(), 1.08, 0.0005) << "a cell moves only by more than 0.0005";
    EXPECT_FALSE(root.hoverSwellBusy);
    EXPECT_FALSE(root.swellWasMoving);
}

TEST_F(GooPhysicsTest, ACutPillGetsNoBridgeAndItsBridgeDropsAtOnce) {
    model->hoveredSlice = 1;
    frames(30);
    ASSERT_GT(root.active.shown, 0.5);
    // The strand is more than half out at this point. A plain release would hand it to the fading
    // bridge and leave it visible while it shrinks, so the cut has to clear both bridges in the
    // same step.
    model->strandCut = 1;
    step();
    EXPECT_EQ(root.active.shown, 0);
    EXPECT_EQ(root.fading.shown, 0) << "the handed-over copy is cut too";
    frames(10);
    EXPECT_EQ(root.active.shown, 0);
    EXPECT_EQ(root.active.targetIndex, -1);
}

TEST_F(GooPhysicsTest, MutedHoverStrandsReleaseButTheOpenFolderKeepsItsStrand) {
    model->gooMuted = true;
    model->hoveredSlice = 4;
    frames(30);
    EXPECT_EQ(root.active.targetIndex, -1);
    // Hover and folder are both pill 4 and the goo is still muted, so only the folder's claim can
    // bring the strand back.
    model->satelliteParent = 4;
    frames(30);
    EXPECT_EQ(root.active.targetIndex, 4);
    EXPECT_NEAR(root.active.buried, 30, 1e-9) << "the strand ends half a pill inside the folder";
    EXPECT_EQ(root.active.tipToCenter, 0);
}

TEST_F(GooPhysicsTest, AFacelessAddSeatGetsNoStrandButOneWithAFaceDoes) {
    auto pills = model->slices();
    // Pill 5 is replaced whole and so loses its face; pill 6 keeps the fixture's content and
    // merely gains the flag.
    pills[5] = SliceConfig{};
    pills[5].isAddSeat = true;
    pills[6].isAddSeat = true;
    model->slices = pills;
    model->hoveredSlice = 5;
    frames(10);
    EXPECT_EQ(root.active.targetIndex, -1);
    model->hoveredSlice = 6;
    frames(10);
    EXPECT_EQ(root.active.targetIndex, 6);
}

TEST_F(GooPhysicsTest, ArrangeModeDropsRootAndPetalStrandsButKeepsTheFolderStrand) {
    model->editArrangeMode = true;
    model->hoveredSlice = 2;
    frames(10);
    EXPECT_EQ(root.active.targetIndex, -1);
    model->satelliteParent = 0;
    std::vector<SliceConfig> petals{pill("a"), pill("b"), pill("c")};
    model->satelliteSlices = petals;
    model->satelliteHovered = 1;
    frames(10);
    // The hover is still on pill 2, yet the root strand goes to the folder at pill 0.
    EXPECT_EQ(root.active.targetIndex, 0);
    EXPECT_EQ(sat.active.targetIndex, -1);
}

TEST_F(GooPhysicsTest, AMidTurnFlipReleasesAsAFastBreak) {
    struct Case {
        double radiusFraction;
        bool released;
    };
    // Half way through the turn the strand lets go; at 0.15 and 0.85, near either end, it holds
    // on.
    for (const Case& c : {Case{0.5, true}, Case{0.15, false}, Case{0.85, false}}) {
        SCOPED_TRACE(c.radiusFraction);
        // Each case needs fresh springs: the first one leaves fastBreak set on the fading bridge,
        // which would fail the two cases that expect it clear.
        root = GooSpringState{};
        reads.rootFlips.clear();
        model->hoveredSlice = 2;
        frames(30);
        reads.rootFlips[2].radiusFraction = c.radiusFraction;
        step();
        EXPECT_EQ(root.active.targetIndex, c.released ? -1 : 2);
        EXPECT_EQ(root.fading.fastBreak, c.released);
    }
    // The fast fading copy decays 4.5 times faster: 18 per second against 4.
    GooSpringState slow;
    slow.fading.shown = 1;
    GooSpringState fast;
    fast.fading.shown = 1;
    fast.fading.fastBreak = true;
    GooPhysics::stepBridgePair(slow, -1, std::nullopt, 0.01, false);
    GooPhysics::stepBridgePair(fast, -1, std::nullopt, 0.01, false);
    // One step of 0.01 s from full width loses 4 × 0.01 = 0.04 here and 18 × 0.01 = 0.18 with the
    // fast break.
    EXPECT_NEAR(1 - slow.fading.shown, 0.04, 1e-12);
    EXPECT_NEAR(1 - fast.fading.shown, 0.18, 1e-12);
}

TEST_F(GooPhysicsTest, MovingTheHoverRetractsTheOldStrandFirst) {
    model->hoveredSlice = 2;
    frames(40);
    const double angle = root.active.angle;
    const double len = root.active.len;
    model->hoveredSlice = 6;
    step();
    EXPECT_EQ(root.active.targetIndex, 2) << "still the old target while retracting";
    EXPECT_EQ(root.active.angle, angle);
    EXPECT_EQ(root.active.len, len);
    EXPECT_LT(root.active.shown, 1);
    // Hides the fixture's frames for the rest of this test. It bounds the loop, so a strand that
    // never lets go fails the check below instead of hanging.
    int frames = 0;
    while (root.active.targetIndex == 2 && frames++ < 200) step();
    EXPECT_EQ(root.active.targetIndex, 6);
    EXPECT_GT(root.active.shown, 0) << "it grows from what was left";
    EXPECT_LT(root.active.shown, 0.2);
    EXPECT_NEAR(root.active.angle, M_PI, 1e-9);
}

TEST_F(GooPhysicsTest, ReturningToAFadingPillResumesFromItsWidth) {
    GooSpringState s;
    s.fading.targetIndex = 3;
    s.fading.shown = 0.4;
    // With a time step of 0 nothing grows or decays, so the widths seen are just what the handover
    // moved: 0.4 goes to the active bridge and leaves the fading one empty, so the strand is not
    // there twice.
    GooPhysics::stepBridgePair(s, 3, GooBridgeTarget{1, 50}, 0, false);
    EXPECT_EQ(s.active.shown, 0.4);
    EXPECT_EQ(s.fading.shown, 0);
    GooSpringState low;
    low.fading.targetIndex = 3;
    low.fading.shown = 0.02;
    GooPhysics::stepBridgePair(low, 3, GooBridgeTarget{1, 50}, 0, false);
    EXPECT_EQ(low.active.shown, 0) << "a fading strand at 0.02 is not resumed";
}

TEST_F(GooPhysicsTest, LettingGoHandsTheStrandToTheFadingBridge) {
    GooSpringState s;
    // The values follow the bridge's field order: angle, len, shown, shownVel, targetIndex,
    // buried, tipToCenter, fastBreak.
    s.active = {0.5, 80, 0.3, 0.1, 4, 10, 20, false};
    GooPhysics::stepBridgePair(s, -1, std::nullopt, 0, true);
    EXPECT_EQ(s.fading.targetIndex, 4);
    EXPECT_EQ(s.fading.len, 80);
    EXPECT_EQ(s.fading.buried, 10);
    EXPECT_TRUE(s.fading.fastBreak);
    EXPECT_EQ(s.active.shown, 0);
    EXPECT_EQ(s.active.targetIndex, -1);
    GooSpringState thin;
    thin.active = {0.5, 80, 0.04, 0, 4, 0, 0, false};
    GooPhysics::stepBridgePair(thin, -1, std::nullopt, 0, false);
    EXPECT_EQ(thin.fading.targetIndex, -1) << "a strand at 0.04 is not handed over";
}

TEST(GooBlurTest, FollowsTheFlightAndTheEntrance) {
    // In flight the blur fits 7 × (scale − 0.7) / 0.3: a scale of 0.85 gives 3.5, and 0.6, which
    // would come out negative, is held at 0.
    EXPECT_EQ(GooPhysics::blurFor(true, 0.7, 0, true, 1), 0);
    EXPECT_EQ(GooPhysics::blurFor(true, 0.6, 0, true, 1), 0);
    EXPECT_DOUBLE_EQ(GooPhysics::blurFor(true, 0.85, 0, true, 1), 3.5);
    EXPECT_EQ(GooPhysics::blurFor(false, 1, 2, false, 1), 0);
    EXPECT_DOUBLE_EQ(GooPhysics::blurFor(false, 1, 2, true, 0.85), 3.5);
    EXPECT_EQ(GooPhysics::blurFor(false, 1, 0, false, 0), 7);
}

TEST(GooBlurTest, PublishesEndValuesAndLargeChangesOnly) {
    // Moving from 6.98 to 7 is a change of only 0.02, yet it is published, or the model would rest
    // just short of the end value. In between, 0.04 is held back and 0.06 goes through.
    EXPECT_TRUE(GooPhysics::publishesBlur(6.98, 7));
    EXPECT_TRUE(GooPhysics::publishesBlur(0.02, 0));
    EXPECT_FALSE(GooPhysics::publishesBlur(3.00, 3.04));
    EXPECT_TRUE(GooPhysics::publishesBlur(3.00, 3.06));
    EXPECT_FALSE(GooPhysics::publishesBlur(7, 7));
}

TEST_F(GooPhysicsTest, TheFlightBlurIsPublishedUnderItsPulse) {
    model->flipScale = 0.85;
    root.present = 1;
    step();
    EXPECT_DOUBLE_EQ(root.blurNow, 3.5);
    runUntilIdle();
    EXPECT_DOUBLE_EQ(model->emergence.gooBlur(), 3.5);
    // A write queued under an old pulse is dropped.
    model->flipScale = 0.7;
    step();
    model->emergePulse = model->emergePulse() + 1;
    runUntilIdle();
    // A scale of 0.7 would have published a blur of 0, so 3.5 shows that the late write was
    // dropped.
    EXPECT_DOUBLE_EQ(model->emergence.gooBlur(), 3.5);
}

TEST_F(GooPhysicsTest, PresenceDrivesBodyTAndLandsAnOpen) {
    model->emergeKind = KestramondModel::EmergeKind::open;
    model->emergeLanded = false;
    int landedAt = -1;
    for (int i = 0; i < 200 && landedAt < 0; ++i) {
        step();
        // Read between the step and the queue's turn, because the landing shows only once the
        // queue has run. It must come from a step that left presence within 0.001 of 1 and its
        // speed below 0.02.
        const bool settled = std::abs(root.present - 1) < 0.001 && std::abs(root.presentVel) < 0.02;
        runUntilIdle();
        if (model->emergeLanded()) {
            EXPECT_TRUE(settled);
            landedAt = i;
        } else {
            EXPECT_TRUE(model->gooBusy());
        }
    }
    // A ring that never lands leaves −1 here, so this catches a missing landing as well as one
    // that comes too early.
    EXPECT_GT(landedAt, 10);
    EXPECT_NEAR(model->emergence.bodyT(), 1, 0.005);
}

// This test verifies that what the physics queued for a model that is gone by the next turn of
// the main queue (an off-screen copy whose window closed) is dropped, not written.
TEST_F(GooPhysicsTest, WritesQueuedForAModelThatIsGoneAreDropped) {
    model->emergeKind = KestramondModel::EmergeKind::open;
    model->emergeLanded = false;
    step();
    model.reset();
    // Nothing is left to compare: the test passes if the queue drains without touching the model
    // that is gone.
    runUntilIdle();
}

TEST_F(GooPhysicsTest, ALandingQueuedUnderAnOldPulseIsDropped) {
    model->emergeKind = KestramondModel::EmergeKind::open;
    model->emergeLanded = false;
    // Starting at full presence lets this single step settle and queue the landing; the pulse then
    // changes before the queue runs.
    root.present = 1;
    step();
    model->emergePulse = 7;
    runUntilIdle();
    EXPECT_FALSE(model->emergeLanded());
}

TEST_F(GooPhysicsTest, AClosingRingSwallowsItsHubOnceThePresenceFalls) {
    // r = 120 − 30 = 90, q = 32 + 20 = 52: threshold 52 / 90 × 0.7.
    EXPECT_DOUBLE_EQ(GooPhysics::hubSwallowThreshold(120, 60, 64), 52.0 / 90 * 0.7);
    // Here r = 70 − 30 = 40 is smaller than q = 52, so the threshold is 0 and not 52 / 40 × 0.7 =
    // 0.91.
    EXPECT_EQ(GooPhysics::hubSwallowThreshold(70, 60, 64), 0);
    model->isPresented = false;
    model->emergeKind = KestramondModel::EmergeKind::close;
    root.present = 1;
    hubSwallowT = 1;
    int gone = -1;
    for (int i = 0; i < 120 && gone < 0; ++i) {
        step();
        // Taken before the queue runs, so it is the presence of the very step that led to the
        // swallow; it must be at or below about 0.404.
        const double present = root.present;
        runUntilIdle();
        if (hubGone > 0) {
            EXPECT_LE(present, 52.0 / 90 * 0.7);
            gone = i;
        }
    }
    EXPECT_GT(gone, 0);
    hubSwallowT = 0;
    hubGone = 0;
    step();
    runUntilIdle();
    EXPECT_EQ(hubGone, 0) << "no swallow once the hub is gone";
}

TEST_F(GooPhysicsTest, TheFolderChargeRisesAndSpringsBack) {
    model->folderShrinkIndex = 3;
    model->folderShrinkProgress = 0.5;
    step(0.05);
    EXPECT_EQ(root.chargeIndex, 3);
    EXPECT_DOUBLE_EQ(root.chargeFull, 1.06);
    // Each 0.05 s step covers 45 % of what is left to 1: from 0 to 0.45, then to 0.45 + 0.55 ×
    // 0.45 = 0.6975.
    EXPECT_DOUBLE_EQ(root.charge, 0.45);
    EXPECT_EQ(root.chargeVel, 0);
    step(0.05);
    EXPECT_DOUBLE_EQ(root.charge, 0.45 + 0.45 * 0.55);
    runUntilIdle();
    // The full size of 1.06 lies above 1, so the charge enlarges the pill: 1 + 0.6975 × 0.06 is
    // about 1.042.
    EXPECT_DOUBLE_EQ(model->swell.cell(false, 3).charge(), 1 - root.charge * (1 - 1.06));
    model->folderShrinkIndex = std::nullopt;
    frames(240);
    EXPECT_EQ(root.charge, 0);
    EXPECT_EQ(root.chargeIndex, -1);
    EXPECT_EQ(model->swell.cell(false, 3).charge(), 1);
}

TEST_F(GooPhysicsTest, APetalStrandAimsFromTheFolderAtTheHoveredPetal) {
    model->satelliteParent = 0;
    std::vector<SliceConfig> petals{pill("a"), pill("b"), pill("c")};
    model->satelliteSlices = petals;
    model->satelliteHovered = 2;
    frames(60);
    EXPECT_EQ(sat.active.targetIndex, 2);
    EXPECT_NEAR(sat.active.shown, 1, 0.01);
    // Folder at (200, 80), petal 2 at (270, 0): the aim moves 12 points toward the folder.
    const double d = std::hypot(70, 80);
    // The full distance is about 106.3, which leaves a strand of about 94.3. The 18 buried points
    // and the 12 from tip to centre add up to 30, half a 60-point petal.
    EXPECT_NEAR(sat.active.len, d - 12, 1e-9);
    EXPECT_NEAR(sat.active.buried, 18, 1e-9);
    EXPECT_NEAR(sat.active.tipToCenter, 12, 1e-9);
    reads.cardPetals.insert(2);
    frames(60);
    EXPECT_EQ(sat.active.targetIndex, -1);
}

// The swell springs stand for a map in a flat list: through any mix of springs made, changed
// and taken out during a walk, they hold what a map would, in the same order.
TEST(SwellSpringsTest, HoldWhatAMapWouldThroughAnyMixOfChanges) {
    SwellSprings springs;
    std::map<int, std::pair<double, double>> map;
    unsigned state = 12345;
    // A fixed seed gives the same run each time, and unsigned arithmetic may wrap freely. Indices
    // stay within 0 to 8, so the steps hit springs that exist as well as ones that do not.
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) % 9);
    };
    for (int step = 0; step < 600; ++step) {
        const int i = next();
        switch (next() % 3) {
            case 0:
                springs[i] = {step, -step};
                map[i] = {step, -step};
                break;
            case 1:
                // Indexing a missing spring has to create it at zero, as a map does, before the 1
                // is added.
                springs[i].second += 1;
                map[i].second += 1;
                break;
            default:
                // Erasing during the walk relies on erase returning the element after the removed
                // one; advancing a second time would skip a spring.
                for (auto it = springs.begin(); it != springs.end();)
                    it = it->first >= i ? springs.erase(it) : std::next(it);
                std::erase_if(map, [i](const auto& e) { return e.first >= i; });
        }
        const std::vector<std::pair<int, std::pair<double, double>>> flat(springs.begin(),
                                                                          springs.end());
        ASSERT_EQ(flat,
                  (std::vector<std::pair<int, std::pair<double, double>>>(map.begin(), map.end())))
            << "step " << step;
        ASSERT_EQ(springs.count(i), map.count(i));
    }
}

TEST_F(GooPhysicsTest, ResetPutsEveryBridgeAtRestButKeepsItsGeometry) {
    root.active = {0.5, 80, 0.3, 0.1, 4, 10, 20, true};
    sat.fading = {0.5, 80, 0.3, 0.1, 4, 10, 20, true};
    GooPhysics::resetBridges(root, sat);
    // One bridge is taken from each state, an active and a fading one, to show that the reset
    // reaches both kinds.
    for (const GooBridge* b : {&root.active, &sat.fading}) {
        EXPECT_EQ(b->shown, 0);
        EXPECT_EQ(b->shownVel, 0);
        EXPECT_EQ(b->targetIndex, -1);
        EXPECT_EQ(b->len, 80);
        EXPECT_TRUE(b->fastBreak);
    }
}

}  // namespace
}  // namespace kestramond::testing
