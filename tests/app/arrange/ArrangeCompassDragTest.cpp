// Rearranging the compass: lane pills trade places (a disabled mark follows its pill), a fixture
// moves to a free odd seat, a fixture is no candidate for lane pills, a miss snaps back; each
// saved drop is one undo step, at most 50, and undo restores the arrangement.

#include <gtest/gtest.h>

#include "ArrangeFixture.h"
#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingGeometry.h"

namespace kestramond {
namespace {

using platform::Point;

class ArrangeCompassDrag : public testing::ArrangeFixture {
protected:
    // The compass on show in arrange mode: lanes on seats 0, 2, 4, 6, settings on 3, arrange 5.
    void SetUp() override {
        ArrangeFixture::SetUp();
        ring->stateForTesting().lane = TriggerStep::Lane::compass;
        openOn({ring->ringHand().makePickerLayer(ConfigManager::shared().config(), "")});
        model->editArrangeMode = true;
        ring->ringComposition().refreshFixedSlots();
    }
    const RadialConfig& config() const { return ConfigManager::shared().config(); }
    int indexAtSeat(int seat) const {
        const auto& pills = model->slices.peek();
        for (std::size_t i = 0; i < pills.size(); ++i)
            if (pills[i].slot == seat) return static_cast<int>(i);
        return -1;
    }
    Point pillAt(int index) const { return *ring->ringGeometry().pillScreenPoint(index); }
    std::size_t undoDepth() const {
        return ring->arrangeMode().compassHistory().compassUndoStack.size();
    }
};

// This test verifies a lane trade: the two order entries swap, the pills trade seats, the
// disabled mark follows its pill, one undo step is taken, and undo puts the order back.
TEST_F(ArrangeCompassDrag, LaneTradeAndUndo) {
    const std::vector<std::string> order = config().compassOrder;
    ring->ringHand().pickerForTesting().disabledIndices = {1};
    model->editDragIndex = 0;
    ring->arrangeDrag().dropCompassDrag(0, pillAt(1) + Point(4, 3));
    std::vector<std::string> swapped = order;
    std::swap(swapped[0], swapped[1]);
    EXPECT_EQ(config().compassOrder, swapped);
    EXPECT_EQ(model->slices.peek()[0].slot, 0) << "the list position keeps its seat";
    EXPECT_EQ(model->disabledRootIndices.peek(), (std::set<int>{0}));
    EXPECT_EQ(model->editDragIndex.peek(), std::nullopt);
    EXPECT_EQ(undoDepth(), 1u);
    EXPECT_TRUE(model->arrangeCanUndo.peek());
    EXPECT_EQ(logged("[ARRANGE] compass trade 0 ⇄ 1 → compassOrder").size(), 1u);

    ring->arrangeMode().arrangeUndoStep();
    EXPECT_EQ(config().compassOrder, order);
    EXPECT_EQ(ring->arrangeMode().compassHistory().compassRedoStack.size(), 1u);
    EXPECT_EQ(logged("[ARRANGE] compass undo → order").size(), 1u);
}

// This test verifies the fixtures: a lane pill is no candidate for a fixture (a miss snaps back
// and saves nothing); a fixture dropped near the free seat 7 moves there.
TEST_F(ArrangeCompassDrag, FixtureMovesAndMisses) {
    const int settings = indexAtSeat(3);
    ASSERT_GE(settings, 0);
    const RadialConfig before = config();
    ring->arrangeDrag().dropCompassDrag(settings, pillAt(indexAtSeat(2)));
    EXPECT_EQ(
        logged("[ARRANGE] compass drop missed or crossed groups (ARRANGE §4b) — snap back").size(),
        1u);
    EXPECT_EQ(config().compassFixtureSlots, before.compassFixtureSlots);
    EXPECT_EQ(undoDepth(), 0u);

    ring->arrangeDrag().dropCompassDrag(settings,
                                        *ring->ringGeometry().ringScreenPoint(7 * 45.0 - 90, 1.0));
    EXPECT_EQ(config().compassFixtureSlots.at("settings"), 7);
    EXPECT_EQ(model->slices.peek()[static_cast<std::size_t>(settings)].slot, 7);
    EXPECT_EQ(logged("[ARRANGE] compass fixture move settings 3 → 7").size(), 1u);
}

// This test verifies the history's cap: the 51st saved drop drops the oldest step, 50 remain,
// and the redo stack is empty.
TEST_F(ArrangeCompassDrag, TheFiftyFirstDrop) {
    ring->arrangeMode().compassHistoryForTesting().compassRedoStack.push_back({});
    for (int n = 0; n < 51; ++n) ring->arrangeDrag().dropCompassDrag(0, pillAt(1));
    EXPECT_EQ(undoDepth(), 50u);
    EXPECT_TRUE(ring->arrangeMode().compassHistory().compassRedoStack.empty());
}

// This test verifies that the compass ring is rebuilt only on the compass lane.
TEST_F(ArrangeCompassDrag, RebuildOnlyOnTheCompassLane) {
    ring->stateForTesting().lane = TriggerStep::Lane::main;
    const auto pills = model->slices.peek();
    editConfig([](RadialConfig& c) { std::swap(c.compassOrder[0], c.compassOrder[1]); });
    ring->arrangeDrag().rebuildPickerRing();
    EXPECT_EQ(model->slices.peek(), pills);
}

}  // namespace
}  // namespace kestramond
