// A new pill's ghost over the open folder: the hover previews the petal under it moving out to
// the free seat the ghost stands for, only when the target changes; the drop trades the ghost
// with that petal in one save, and a drop on nothing misses.

#include <gtest/gtest.h>

#include "ArrangeFixture.h"
#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/view/SatSeat.h"
#include "KestramondCore/arrange/ArrangeSurface.h"

namespace kestramond {
namespace {

using platform::Point;

class ArrangeGhost : public testing::ArrangeFixture {
protected:
    // Three petals on seats 0 to 2 under root pill 1; the ghost stands after the last petal.
    void SetUp() override {
        ArrangeFixture::SetUp();
        std::vector<SliceConfig> petals = {pill("s0", 0), pill("s1", 1), pill("s2", 2)};
        openFolder(4, 1, petals);
        model->satRevealGhost = true;
        model->editDragSatGhost = 3;
    }
    Point petal(int i) const {
        return *ring->ringFolders().satellitePillScreenPoint(i, std::nullopt, std::nullopt);
    }
    std::optional<int> seatOf(const std::string& label) const {
        for (const SliceConfig& row : model->satelliteSlices.peek())
            if (row.label == label) return row.slot;
        return std::nullopt;
    }
};

// This test verifies the ghost hover: over petal 1 the preview sends it to seat 3 (the free seat
// of ghost 3), moving within the petal writes nothing more, leaving every petal clears the
// preview once.
TEST_F(ArrangeGhost, HoverPreviewsThePetalMovingOut) {
    WriteCount preview(model->arrangePreview);
    ring->arrangeDrag().satGhostHover(petal(1) + Point(2, -1), 3);
    ASSERT_TRUE(model->arrangePreview.peek());
    const auto& rows = model->satelliteSlices.peek();
    EXPECT_EQ(model->arrangePreview.peek()->at(rows[1].id), (SatSeat{3, false}));
    EXPECT_EQ(model->arrangePreview.peek()->at(rows[0].id), (SatSeat{0, false}));
    EXPECT_EQ(ring->arrangeDrag().dragState().satPetalPreviewTarget, 1);
    const int writes = preview.writes;

    ring->arrangeDrag().satGhostHover(petal(1) + Point(-3, 3), 3);
    EXPECT_EQ(preview.writes, writes);

    ring->arrangeDrag().satGhostHover(hub() + Point(0, -150), 3);
    EXPECT_EQ(model->arrangePreview.peek(), std::nullopt);
    EXPECT_EQ(ring->arrangeDrag().dragState().satPetalPreviewTarget, std::nullopt);
    const int cleared = preview.writes;
    ring->arrangeDrag().satGhostHover(hub() + Point(5, -150), 3);
    EXPECT_EQ(preview.writes, cleared);
}

// This test verifies the ghost drop on a petal: one save, the petal moved to the free seat, the
// trade's log lines, the live state of the folder drag ended; and a drop on nothing: a miss with
// nothing saved.
TEST_F(ArrangeGhost, DropTradesOrMisses) {
    ring->arrangeDrag().arrangeMainDrop(ArrangeSurface::satellite, 9,
                                        petal(1));  // out of range: nothing
    EXPECT_EQ(ring->arrangeMode().arrangeHistoryForTesting().arrangeUndoPushSerial, 0);

    ring->arrangeDrag().satGhostDrop(3, petal(1));
    EXPECT_EQ(ring->arrangeMode().arrangeHistoryForTesting().arrangeUndoPushSerial, 1);
    EXPECT_EQ(seatOf("s1"), 3);
    EXPECT_EQ(
        logged("[ARRANGE] sat ghost"),
        std::vector<std::string>{"[ARRANGE] sat ghost 3 ⇄ petal 1 (engine rotate → 3, R7 absorb)"});
    EXPECT_EQ(logged("[ARRANGE-CELL]"),
              std::vector<std::string>{"[ARRANGE-CELL] empty seat ⇄ petal · trade"});
    EXPECT_EQ(model->editDragSatGhost.peek(), std::nullopt);
    EXPECT_EQ(model->arrangePreview.peek(), std::nullopt);
    EXPECT_FALSE(model->satRevealGhost.peek());

    model->satRevealGhost = true;
    ring->arrangeDrag().satGhostDrop(4, hub() + Point(0, -150));
    EXPECT_EQ(ring->arrangeMode().arrangeHistoryForTesting().arrangeUndoPushSerial, 1);
    EXPECT_EQ(logged("[ARRANGE-CELL]").back(), "[ARRANGE-CELL] empty seat → nothing · missed");
    EXPECT_EQ(logged("[ARRANGE] sat ghost drop missed"),
              std::vector<std::string>{"[ARRANGE] sat ghost drop missed — snap back"});
}

}  // namespace
}  // namespace kestramond
