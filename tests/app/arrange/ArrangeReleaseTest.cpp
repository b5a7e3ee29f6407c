// The mouse-up that ends an arrange press: no session passes the release on; a held pill is
// dropped and nothing of the drag survives; a press that held nothing is a click only when it
// did not travel, and then goes where the mode sends it; a sides swap is heard once.

#include <gtest/gtest.h>

#include "ArrangeFixture.h"
#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "KestramondCore/arrange/ArrangeSurface.h"
#include "KestramondCore/cues/HapticFeel.h"

namespace kestramond {
namespace {

using platform::Point;

class ArrangeRelease : public testing::ArrangeFixture {
protected:
    void SetUp() override {
        ArrangeFixture::SetUp();
        arrangeRoot(pills(5));
    }
    void press(Point at) { ring->arrangeDrag().dragStateForTesting().editPressPoint = at; }
};

// This test verifies a release without a press session: answered false, nothing written.
TEST_F(ArrangeRelease, NoSessionPassesTheReleaseOn) {
    WriteCount preview(model->arrangePreview);
    EXPECT_FALSE(ring->arrangeDrag().endEditPress(hub()));
    EXPECT_EQ(logged("[EDITDRAG] up with NO press session").size(), 1u);
    EXPECT_EQ(preview.writes, 0);
    EXPECT_TRUE(StandInCalls::all().empty());
}

// This test verifies the outcome table of a press that held nothing: travel over 6 points is
// no click; otherwise the click goes, at the press point, to the badge click, the arrange click
// or the delete answer, by the mode (a hub pen's badge click takes the pen off the hub, an
// arrange click on the hub leaves arrange mode).
TEST_F(ArrangeRelease, APressWithoutAPillIsAClickOnlyWhenItStayed) {
    struct Case {
        const char* name;
        double travel;
        bool arrange;
        bool badge;
        std::vector<std::string> calls;
        bool travelledLine;
    } cases[] = {
        {"7 points travelled", 7, true, false, {}, true},
        {"6 points: arrange, no badge", 6, true, false, {}, false},
        {"arrange, a badge showing", 0, true, true, {}, false},
        {"edit mode", 0, false, false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearLog();
        model->editArrangeMode = c.arrange;
        model->editBadgeHub = c.badge;
        press(hub());
        StandInCalls::clear();
        EXPECT_TRUE(ring->arrangeDrag().endEditPress(hub() + Point(c.travel, 0)));
        std::vector<std::string> calls;
        for (const std::string& call : StandInCalls::all())
            if (call.starts_with("RadialMenuController.") &&
                call.find("cancelSpring") == std::string::npos)
                calls.push_back(call);
        if (c.travelledLine) {
            EXPECT_EQ(logged("[EDITDRAG] up — press travelled, no click").size(), 1u);
            EXPECT_TRUE(calls.empty());
        } else {
            EXPECT_EQ(calls, c.calls);
            // In arrange mode the click on the hub leaves it.
            // The hub pen's badges take the click first (here it only ends the hub pen); else in
            // arrange mode the click on the hub leaves it.
            EXPECT_FALSE(model->editBadgeHub.peek());
            if (c.arrange && !c.badge) {
                EXPECT_EQ(logged("[EDIT] arrange mode → ring (hub click)").size(), 1u);
            }
        }
        EXPECT_FALSE(ring->arrangeDrag().dragState().editPressPoint);
        EXPECT_FALSE(HotkeyManager::editPressPointSet.load());
    }
}

// This test verifies a drop: the held pill goes through the dispatch (here the main-ring drop),
// a sides swap made on the way plays the fire cue once, and no drag index, press index, preview,
// preview target or marker survives.
TEST_F(ArrangeRelease, ADropLeavesNothingOfTheDrag) {
    holdRoot(0);
    ring->arrangeDrag().dragStateForTesting().editPressPillIndex = 0;
    press(seat(0));
    ring->arrangeDrag().arrangeMainHover(ArrangeSurface::root, seat(3), 0);
    ASSERT_TRUE(model->arrangePreview.peek());
    ring->arrangeDrag().dragStateForTesting().swapCommittedUnderHand = true;
    const std::size_t fired = felt(HapticFeel::fire);

    EXPECT_TRUE(ring->arrangeDrag().endEditPress(seat(3)));
    EXPECT_EQ(felt(HapticFeel::fire), fired + 1);
    EXPECT_FALSE(ring->arrangeDrag().dragState().swapCommittedUnderHand);
    for (const SliceConfig& row : stored()) {
        if (row.label != "p0") continue;
        EXPECT_EQ(row.slot, 3) << "the drop went through the main-ring drop";
    }
    EXPECT_FALSE(model->editDragIndex.peek());
    EXPECT_FALSE(model->arrangePreview.peek());
    EXPECT_FALSE(model->satPreviewHeldSeat.peek());
    EXPECT_FALSE(model->arrangeInnerTarget.peek());
    EXPECT_EQ(model->hand.offset(), platform::Size(0, 0));
    EXPECT_FALSE(ring->arrangeDrag().dragState().editPressPillIndex);
    EXPECT_FALSE(ring->arrangeDrag().dragState().satPetalPreviewTarget);
    EXPECT_FALSE(ArrangeMotion::shared().makeWayID(ArrangeSurface::root));
    EXPECT_TRUE(logged("[EDITDRAG] up — press travelled").empty()) << "a drop is no click";

    ring->arrangeDrag().dragStateForTesting().editPressPoint = seat(3);
    ring->arrangeDrag().endEditPress(seat(3));
    EXPECT_EQ(felt(HapticFeel::fire), fired + 1) << "heard once";
}

}  // namespace
}  // namespace kestramond
