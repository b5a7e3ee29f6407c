// Clicks over the open folder in arrange mode and the boxes of empty seats: a petal and its
// alternative's box open the editor, a blank has no badges and is filled, an empty seat and its
// shelf box add a pill, the revealed seat exists only with six pills or fewer; the pressed-box
// keys; the root ring's shelf boxes.

#include <gtest/gtest.h>

#include "ArrangeFixture.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/view/EmptySeatKey.h"

namespace kestramond {
namespace {

using platform::Point;
using Box = ArrangeMode::EmptySeatBox;
using SeatBoxKind = ArrangeMode::EmptySeatBox::Kind;

class ArrangeFolderClick : public testing::ArrangeFixture {
protected:
    // Root pill 0 is a folder of `petals`, open.
    void open(std::vector<SliceConfig> petals) { openFolder(3, 0, std::move(petals)); }
    Point petal(int i) const {
        return *ring->ringFolders().satellitePillScreenPoint(i, std::nullopt, std::nullopt);
    }
    Point folderPoint() const { return *ring->ringGeometry().pillScreenPoint(0); }
    // The spot `pill + 30` beyond petal `i`, away from the folder pill.
    Point altBox(int i) const {
        const Point p = petal(i);
        const Point f = folderPoint();
        const double l = p.distance(f);
        return p + (p - f) * ((pillSize() + 30) / l);
    }
    // The route the pill editor was opened on, if it was.
    std::optional<EditorRoute> editorRoute() const { return ring->editMode().liveEditRouteNow(); }
};

// This test verifies the petal rules: a click on a petal opens its editor (a blank one is
// claimed first), a click on its alternative's box opens the alternative's route even without
// an alternative yet; a blank petal's badge positions fall through to its seat box.
TEST_F(ArrangeFolderClick, PetalsAndTheirBoxes) {
    std::vector<SliceConfig> petals = pills(3, "f");
    petals[2] = SliceConfig::blank(platform::Uuid::random());
    open(petals);
    ring->arrangeMode().arrangeEmptySliceIDsForTesting() = {petals[2].id};

    ring->arrangeMode().handleSatArrangeClick(petal(0));
    EXPECT_EQ(editorRoute(), EditorRoute::main(petals[0].id));
    EXPECT_EQ(logged("[ARRANGE] sat petal click → editor (.main), pill " + petals[0].id.toString())
                  .size(),
              1u);

    ring->arrangeMode().handleSatArrangeClick(altBox(1));
    EXPECT_EQ(editorRoute(), EditorRoute::alt(petals[1].id));

    const double b = 0.42 * pillSize();
    ring->arrangeMode().handleSatArrangeClick(petal(2) + Point(-b, b) * 0.5);
    EXPECT_TRUE(logged("[ARRANGE] sat blank seat").size() == 1u) << "no badge on a blank";
    EXPECT_EQ(ring->arrangeMode().pendingArrangeAddIDForTesting(), petals[2].id);
    EXPECT_FALSE(model->arrangeDeleteAsk.peek());
}

// This test verifies the empty seat boxes of the open folder and their keys: an empty seat and
// an empty shelf spot, a blank's seat, and the revealed seat only with six pills or fewer.
TEST_F(ArrangeFolderClick, FolderBoxesAndKeys) {
    open(pills(3, "f"));
    const Point seat5 = *ring->ringFolders().satSeatScreenPoint(5);
    const std::optional<Box> empty = ring->arrangeMode().emptySeatBox(seat5);
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, (Box{SeatBoxKind::satSeat, 5}));
    EXPECT_EQ(ring->arrangeMode().emptySeatKey(*empty),
              (EmptySeatKey{ArrangeSurface::satellite, 5, false}));

    struct Case {
        Box box;
        EmptySeatKey key;
    } keys[] = {
        {{SeatBoxKind::revealed, 0, true}, {ArrangeSurface::satellite, 0, false}},
        {{SeatBoxKind::revealed, 0, false}, {ArrangeSurface::satellite, 3, false}},
        {{SeatBoxKind::satShelf, 4}, {ArrangeSurface::satellite, 4, true}},
        {{SeatBoxKind::rootShelf, 6}, {ArrangeSurface::root, 6, true}},
        {{SeatBoxKind::rootSeat, 2}, {ArrangeSurface::root, 2, false}},
    };
    for (const Case& c : keys) EXPECT_EQ(ring->arrangeMode().emptySeatKey(c.box), c.key);

    ring->arrangeMode().handleSatArrangeClick(seat5);
    EXPECT_EQ(logged("[ARRANGE] sat empty seat 5 click → add pill").size(), 1u);

    for (const int count : {6, 7}) {
        SCOPED_TRACE(count);
        open(pills(count, "g"));
        model->satRevealGhost = true;
        model->satRevealAtStart = false;
        const auto bloom = ring->ringFolders().satBloomScreen(true, std::nullopt, std::nullopt);
        ASSERT_TRUE(bloom);
        const std::size_t at = static_cast<std::size_t>(count);
        const Point reveal = at < bloom->g.petalCenters.size()
                                 ? bloom->toScreen(bloom->g.petalCenters[at])
                                 : bloom->toScreen(bloom->g.center);
        const std::optional<Box> box = ring->arrangeMode().emptySeatBox(reveal);
        EXPECT_EQ(box && box->kind == SeatBoxKind::revealed, count == 6);
    }
}

// This test verifies the root ring's shelf boxes: seats 0 to 7 only, and none on a shelf seat an
// alternative already uses.
TEST_F(ArrangeFolderClick, RootShelfBoxes) {
    std::vector<SliceConfig> rows = pills(4);
    rows[1] = withAlt(rows[1], 6);
    rows[2] = withAlt(rows[2]);
    arrangeRoot(rows);
    EXPECT_EQ(ring->arrangeMode().emptySeatBox(shelf(0)), (Box{SeatBoxKind::rootShelf, 0}));
    EXPECT_EQ(ring->arrangeMode().emptySeatBox(shelf(6)), std::nullopt)
        << "the parked alternative's";
    EXPECT_EQ(ring->arrangeMode().emptySeatBox(shelf(2)), std::nullopt)
        << "the riding alternative's";
    EXPECT_EQ(ring->arrangeMode().emptySeatBox(shelf(7)), (Box{SeatBoxKind::rootShelf, 7}));
    EXPECT_EQ(ring->arrangeMode().emptySeatBox(hub()), std::nullopt);
}

}  // namespace
}  // namespace kestramond
