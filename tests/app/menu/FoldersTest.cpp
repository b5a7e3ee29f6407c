// Folders on the open ring: going back one drilled level, and the drill's momentum.

#include <gtest/gtest.h>

#include "OpenRingFixture.h"

namespace kestramond {
namespace {

class Folders : public testing::OpenRingFixture {
protected:
    static SliceConfig folder(std::string label, std::vector<SliceConfig> kids) {
        SliceConfig f = pill(std::move(label));
        f.actionType = "submenu";
        f.children = std::move(kids);
        return f;
    }
};

// This test verifies going back: an empty stack still marks and releases the latch but plays no
// haptic; each pop goes up one level and shows its pills, restarting the emergence; two pops
// within 0.12 s give one haptic; the compass forgets its drilled lane at the root.
TEST_F(Folders, PopGoesBackOneLevel) {
    const SliceConfig inner = folder("Inner", pills(2, "i"));
    const SliceConfig outer = folder("Outer", {inner, pill("o1"), pill("o2")});
    openOn({layer("A", {outer, pill("a1")})});
    StandInCalls::clear();
    runUntilIdle();
    journal().clear();
    ring->popSubmenu();
    EXPECT_EQ(StandInCalls::all(),
              std::vector<std::string>{"RadialMenuController.releaseAltLayerLatch"});
    EXPECT_EQ(felt(HapticFeel::folderClose), 0u);

    ring->lane = TriggerStep::Lane::compass;
    ring->picker.drilledLane = GrammarEngine::PickerLane::window;
    ring->submenuPath = {outer, inner};
    ring->refreshModelForCurrentSlices(true);
    ASSERT_EQ(model->slices.peek().size(), 2u);
    const int pulses = model->emergePulse.peek();
    StandInCalls::clear();
    runUntilIdle();
    journal().clear();
    ring->popSubmenu();
    EXPECT_EQ(ring->submenuPath.size(), 1u);
    EXPECT_EQ(model->slices.peek().size(), 3u);
    EXPECT_EQ(model->slices.peek()[1].label, "o1");
    EXPECT_EQ(model->emergeKind.peek(), KestramondModel::EmergeKind::drill);
    EXPECT_EQ(model->emergePulse.peek(), pulses + 1);
    EXPECT_TRUE(ring->picker.drilledLane) << "still inside a folder";
    advance(0.05);
    ring->popSubmenu();
    EXPECT_TRUE(ring->submenuPath.empty());
    EXPECT_EQ(model->slices.peek().size(), 2u);
    EXPECT_FALSE(ring->picker.drilledLane);
    EXPECT_EQ(felt(HapticFeel::folderClose), 1u);
    EXPECT_EQ(logged("[EMERGE] pulse from popSubmenu()").size(), 2u);
}

// This test verifies the drill's momentum: each act's grace after the last drill, and the longer
// window of a crossing commit while the hand has not settled after a lane switch.
TEST_F(Folders, DrillMomentum) {
    using Act = Separation::Act;
    ring->picker.lastFlickDrill = clock().uptime();
    advance(0.28);
    EXPECT_TRUE(ring->stillMomentum(Act::armPill));
    EXPECT_FALSE(ring->stillMomentum(Act::crossingPass));
    EXPECT_TRUE(ring->stillMomentum(Act::parkedFire));
    advance(0.22);
    ring->picker.postSwitchHandSettled = false;
    EXPECT_TRUE(ring->stillMomentum(Act::crossingCommit));
    ring->picker.postSwitchHandSettled = true;
    EXPECT_FALSE(ring->stillMomentum(Act::crossingCommit));
    // A fresh pill may not be armed while the drill still carries the hand.
    ring->picker.lastFlickDrill = clock().uptime();
    EXPECT_FALSE(ring->mayArm(pill("a"), 0));
    advance(0.31);
    EXPECT_TRUE(ring->mayArm(pill("a"), 0));
}

}  // namespace
}  // namespace kestramond
