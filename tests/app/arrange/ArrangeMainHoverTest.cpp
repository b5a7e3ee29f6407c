// The main pill's hover on the root ring: nothing without the drag's seat table, the preview
// published only when the petal target changes, cleared once when the hand leaves every petal,
// none over the held pill's own seat, and a shelf target leaving the petal markers and preview
// alone.

#include <gtest/gtest.h>

#include "ArrangeFixture.h"
#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/view/SatSeat.h"
#include "KestramondCore/arrange/ArrangeSurface.h"

namespace kestramond {
namespace {

using platform::Point;

class ArrangeMainHover : public testing::ArrangeFixture {
protected:
    void SetUp() override {
        ArrangeFixture::SetUp();
        arrangeRoot(pills(7));
        holdRoot(0);
    }
    void hover(Point at) { ring->arrangeDrag().arrangeMainHover(ArrangeSurface::root, at, 0); }
};

// This test verifies that a root hover without the drag's seat table does nothing at all.
TEST_F(ArrangeMainHover, NoSeatTableNoHover) {
    ring->arrangeDrag().dragStateForTesting().editDragBaseTable.reset();
    WriteCount preview(model->arrangePreview);
    WriteCount inner(model->arrangeInnerTarget);
    hover(seat(3));
    EXPECT_EQ(preview.writes + inner.writes, 0);
    EXPECT_EQ(ring->arrangeDrag().dragState().satPetalPreviewTarget, std::nullopt);
}

// This test verifies the edge-triggered petal preview: published on entering seat 3, nothing
// written while the hand moves within it, republished for seat 5, cleared once when the hand
// leaves every petal and then quiet; the held pill's own seat is no target.
TEST_F(ArrangeMainHover, PreviewOnlyWhenTheTargetChanges) {
    WriteCount preview(model->arrangePreview);
    WriteCount dst(model->editDragPreviewDst);
    WriteCount inner(model->arrangeInnerTarget);
    WriteCount held(model->satPreviewHeldSeat);

    hover(seat(3) + Point(2, 1));
    ASSERT_TRUE(model->arrangePreview.peek());
    EXPECT_EQ(model->arrangePreview.peek()->at(model->slices.peek()[3].id), (SatSeat{0, false}));
    EXPECT_EQ(model->editDragPreviewDst.peek(), 3);
    EXPECT_EQ(model->satPreviewHeldSeat.peek(), (SatSeat{3, false}));
    EXPECT_EQ(model->arrangeInnerTarget.peek(), 3);
    const int writes = preview.writes + dst.writes + inner.writes + held.writes;

    for (const Point wiggle : {Point(-3, 2), Point(4, -4), Point(0, 0)}) hover(seat(3) + wiggle);
    EXPECT_EQ(preview.writes + dst.writes + inner.writes + held.writes, writes)
        << "same target: no write";
    EXPECT_EQ(model->satPreviewHeldSeat.peek(), (SatSeat{3, false})) << "the held seat stays";

    hover(seat(5));
    EXPECT_EQ(model->editDragPreviewDst.peek(), 5);
    EXPECT_EQ(model->arrangePreview.peek()->at(model->slices.peek()[5].id), (SatSeat{0, false}));

    hover(hub());  // 108 points from every seat: no petal
    EXPECT_EQ(model->arrangePreview.peek(), std::nullopt);
    EXPECT_EQ(model->editDragPreviewDst.peek(), std::nullopt);
    EXPECT_EQ(model->arrangeInnerTarget.peek(), std::nullopt);
    const int cleared = preview.writes + dst.writes + inner.writes;
    hover(hub() + Point(3, 3));
    EXPECT_EQ(preview.writes + dst.writes + inner.writes, cleared) << "cleared once, then quiet";

    hover(seat(0) + Point(1, 1));
    EXPECT_EQ(ring->arrangeDrag().dragState().satPetalPreviewTarget, std::nullopt)
        << "its own seat";
    EXPECT_EQ(model->arrangePreview.peek(), std::nullopt);
}

// This test verifies a frame with a shelf target: the outer marker goes up on that shelf and the
// petal preview on show is left as it was.
TEST_F(ArrangeMainHover, ShelfTargetLeavesThePetalPreviewAlone) {
    hover(seat(3));
    const auto shown = model->arrangePreview.peek();
    ASSERT_TRUE(shown);
    WriteCount dst(model->editDragPreviewDst);

    hover(shelf(4));
    EXPECT_EQ(model->arrangeOuterTarget.peek(), 4);
    EXPECT_EQ(model->arrangeInnerTarget.peek(), std::nullopt);
    EXPECT_EQ(dst.writes, 0);
    EXPECT_EQ(model->editDragPreviewDst.peek(), 3);
}

}  // namespace
}  // namespace kestramond
