// The sides swap under the hand on the root ring: a couple's main held over its own shelf swaps
// sides at once, one save, the held pill drawn where it was; the same frame again swaps nothing;
// the hand leaving the seat takes the swap back; a drag ending elsewhere takes back its saves.

#include <gtest/gtest.h>

#include <limits>

#include "ArrangeFixture.h"
#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "KestramondCore/arrange/ArrangeSurface.h"

namespace kestramond {
namespace {

using platform::Point;
using platform::Size;

class ArrangeSidesSwap : public testing::ArrangeFixture {
protected:
    // Seat 2 holds the couple "p2" with its riding alternative "p2 alt"; its main is held.
    void SetUp() override {
        ArrangeFixture::SetUp();
        std::vector<SliceConfig> rows = pills(7);
        rows[2] = withAlt(rows[2]);
        arrangeRoot(rows);
        original = model->slices.peek();
        holdRoot(2);
    }
    // Each committed swap is one saved write of the layer.
    std::size_t engineRuns() { return logged("[LIVEEDIT] menu editor saved ").size(); }
    std::string faces(int index) const {
        const SliceConfig& row = model->slices.peek()[static_cast<std::size_t>(index)];
        const std::optional<SliceConfig> alt = row.altAction();
        return row.label + " / " + (alt ? alt->label : "-");
    }
    // Held at its own shelf: one sides swap.
    void swapAtOwnShelf() {
        ring->arrangeDrag().arrangeMainHover(ArrangeSurface::root, shelf(2), 2);
    }
    std::vector<SliceConfig> original;
};

// This test verifies the swap itself: one commit at the own shelf, the faces traded, the latch
// set, the held pill (now the alternative) drawn at the same point as before, and a second frame
// at the same place committing nothing more.
TEST_F(ArrangeSidesSwap, OneSwapPerLatchAndNoJump) {
    const Point drawnBefore = seat(2);  // the main under a hand with no offset
    swapAtOwnShelf();
    EXPECT_EQ(engineRuns(), 1u);
    EXPECT_EQ(faces(2), "p2 alt / p2");
    EXPECT_EQ(ring->arrangeDrag().dragState().dragSidesSwaps, 1);
    EXPECT_EQ(ring->arrangeDrag().dragState().swapUnderHandSeat, 2);
    EXPECT_TRUE(ring->arrangeDrag().dragState().swapCommittedUnderHand);
    EXPECT_EQ(ring->arrangeMode().arrangeHistoryForTesting().arrangeUndoPushSerial, 1);
    EXPECT_EQ(model->editDragIndex.peek(), std::nullopt);
    EXPECT_EQ(model->editDragAltIndex.peek(), 2) << "re-grabbed as the alternative";
    EXPECT_EQ(model->altDragOriginPin.peek(),
              (std::unordered_map<platform::Uuid, int>{{original[2].id, 2}}))
        << "pinned to its seat";
    const Size hand = model->hand.offset();
    EXPECT_NEAR(shelf(2).x + hand.width, drawnBefore.x, 0.5);
    EXPECT_NEAR(shelf(2).y - hand.height, drawnBefore.y, 0.5);

    swapAtOwnShelf();
    EXPECT_EQ(engineRuns(), 1u) << "latched: no second swap";
    EXPECT_EQ(faces(2), "p2 alt / p2");
}

// This test verifies the latch: while the hand stays within 1.2 pill of the seat nothing goes
// back; once it leaves, the swap is taken back and the faces are as they were.
TEST_F(ArrangeSidesSwap, LeavingTheSeatTakesTheSwapBack) {
    const double p = pillSize();
    const double far = std::numeric_limits<double>::infinity();
    swapAtOwnShelf();
    ASSERT_EQ(faces(2), "p2 alt / p2");

    EXPECT_FALSE(ring->arrangeDrag().releaseSwapLatch(ArrangeSurface::root, 2, 1.0 * p, 2, 1.1 * p,
                                                      seat(2)));
    EXPECT_EQ(ring->arrangeDrag().dragState().swapUnderHandSeat, 2);

    EXPECT_TRUE(ring->arrangeDrag().releaseSwapLatch(ArrangeSurface::root, 6, 0.2 * p, std::nullopt,
                                                     far, seat(6)));
    EXPECT_EQ(faces(2), "p2 / p2 alt");
    EXPECT_EQ(ring->arrangeDrag().dragState().dragSidesSwaps, 2);
    EXPECT_EQ(ring->arrangeDrag().dragState().swapUnderHandSeat, std::nullopt);
    EXPECT_FALSE(ring->arrangeDrag().dragState().swapCommittedUnderHand);
    EXPECT_EQ(logged("[ARRANGE] the sides swap under the hand goes back").size(), 1u);
}

// This test verifies the take-back of a drag that ends elsewhere (a tray drop): the saves the
// drag made come off the undo stack at once, the menu is restored and `then` runs on a later
// turn of the main queue — also when there was nothing to take back.
TEST_F(ArrangeSidesSwap, TrayStyleTakeBackRestoresMenuAndUndo) {
    ring->arrangeMode().arrangeHistoryForTesting().dragUndoSerial =
        ring->arrangeMode().arrangeHistoryForTesting().arrangeUndoPushSerial;
    swapAtOwnShelf();
    ASSERT_EQ(ring->arrangeMode().arrangeHistoryForTesting().arrangeUndoStack.size(), 1u);
    int ran = 0;
    ring->arrangeMode().takeBackDragSaves("tray drop", [&ran] { ++ran; });
    EXPECT_EQ(ran, 0) << "not in the same turn";
    EXPECT_TRUE(ring->arrangeMode().arrangeHistoryForTesting().arrangeUndoStack.empty());
    EXPECT_EQ(ring->arrangeMode().arrangeHistoryForTesting().dragUndoSerial,
              ring->arrangeMode().arrangeHistoryForTesting().arrangeUndoPushSerial);
    EXPECT_EQ(logged("[ARRANGE] tray drop:"),
              std::vector<std::string>{"[ARRANGE] tray drop: the drag saved 1 change(s) on the "
                                       "way (a sides swap) — taken back"});
    runUntilIdle();
    EXPECT_EQ(ran, 1);
    // The menu as it was, its free seat held by a blank row while arranging.
    std::vector<std::string> shown = labels(model->slices.peek());
    EXPECT_EQ(shown.back(), "");
    shown.pop_back();
    EXPECT_EQ(shown, labels(original));
    EXPECT_EQ(labels(stored()), labels(model->slices.peek())) << "and saved so";
    EXPECT_EQ(faces(2), "p2 / p2 alt");

    ring->arrangeMode().takeBackDragSaves("tray drop", [&ran] { ++ran; });
    EXPECT_EQ(ran, 1);
    runUntilIdle();
    EXPECT_EQ(ran, 2) << "nothing to take back: `then` still runs, later";
    EXPECT_EQ(logged("[ARRANGE] tray drop:").size(), 1u);
}

}  // namespace
}  // namespace kestramond
