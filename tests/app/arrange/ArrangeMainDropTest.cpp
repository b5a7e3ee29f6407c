// The release of a held main pill: the roads by their stories and log lines — a move onto an
// empty seat, a swap whose partner flies in (and the drop stamp), a miss that settles back from
// the hand, a demotion onto a shelf and its refusal hint; every root road ends with the previews,
// markers and the drag's seats cleared.

#include <gtest/gtest.h>

#include "ArrangeFixture.h"
#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/ArrangeStampBus.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/AppPaths.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/view/RingMetrics.h"
#include "Kestramond/view/SatSeat.h"
#include "KestramondCore/arrange/ArrangeSurface.h"
#include "Platform/foundation/Bundle.h"

namespace kestramond {
namespace {

using platform::Point;
using platform::Size;

class ArrangeMainDrop : public testing::ArrangeFixture {
protected:
    void TearDown() override {
        platform::Bundle::main().setDeveloperBuild(false);
        ArrangeFixture::TearDown();
    }
    // Seven plain pills on seats 0 to 6, seat 7 empty; pill 0 held with the hand 10 points
    // right of its seat, previews and markers on show.
    void holdFirst(std::vector<SliceConfig> rows = pills(7)) {
        arrangeRoot(std::move(rows));
        holdRoot(0);
        model->hand.offset = Size(10, 0);
        model->arrangeInnerTarget = 3;
        model->editDragPreviewDst = 3;
        model->arrangePreview =
            std::unordered_map<platform::Uuid, SatSeat>{{model->slices.peek()[0].id, {3, false}}};
    }
    int seatOf(const std::string& label) const {
        for (const SliceConfig& row : model->slices.peek())
            if (row.label == label) return row.slot.value_or(-1);
        return -1;
    }
    // What every root road leaves behind.
    void expectRootDragEnded() {
        EXPECT_EQ(model->editDragPreviewDst.peek(), std::nullopt);
        EXPECT_EQ(model->arrangePreview.peek(), std::nullopt);
        EXPECT_EQ(model->arrangeInnerTarget.peek(), std::nullopt);
        EXPECT_EQ(ring->arrangeDrag().dragState().editDragBaseTable, std::nullopt);
        EXPECT_EQ(ring->arrangeDrag().dragState().editDragSourceSlot, std::nullopt);
        EXPECT_EQ(logged("[MOTION] release").size(), 1u) << "one root motion report";
    }
};

// This test verifies the move onto an empty seat: its story and log line, one saved step, only
// the held pill moving, and the pill settling from under the hand to its new seat.
TEST_F(ArrangeMainDrop, MoveOntoAnEmptySeat) {
    holdFirst();
    const platform::Uuid held = model->slices.peek()[0].id;
    const int saves = ring->arrangeMode().arrangeHistoryForTesting().arrangeUndoPushSerial;
    ring->arrangeDrag().arrangeMainDrop(ArrangeSurface::root, 0, seat(7) + Point(3, 2));

    EXPECT_EQ(seatOf("p0"), 7);
    EXPECT_EQ(ring->arrangeMode().arrangeHistoryForTesting().arrangeUndoPushSerial, saves + 1);
    EXPECT_EQ(logged("[ARRANGE-CELL]"),
              std::vector<std::string>{
                  "[ARRANGE-CELL] [root] main → empty petal · MOVE (a swap with nobody)"});
    EXPECT_EQ(logged("[ARRANGE] main"),
              std::vector<std::string>{"[ARRANGE] main 0 → 7 (MOVE to an empty seat, resolver)"});
    EXPECT_EQ(logged("[DRAG] RELEASE"),
              std::vector<std::string>{"[DRAG] RELEASE main ring=root → committed=true"});
    EXPECT_EQ(logged("[MOTION]"),
              std::vector<std::string>{"[MOTION] release CLEAN — only the held pill moves (M1)"});
    EXPECT_EQ(model->editDragIndex.peek(), std::nullopt);
    EXPECT_EQ(model->hand.offset(), Size());
    // Drawn where the hand left it: seat 0 plus the hand, seen from seat 7.
    const Size settle = ArrangeMotion::shared().settleOffset(ArrangeSurface::root, held);
    EXPECT_NEAR(seat(7).x + settle.width, seat(0).x + 10, 1e-6);
    EXPECT_NEAR(seat(7).y - settle.height, seat(0).y, 1e-6);
    expectRootDragEnded();
}

// A developer build, from the start: the build's kind is read once.
class ArrangeMainDropDev : public ArrangeMainDrop {
protected:
    void beforeLoad() override { platform::Bundle::main().setDeveloperBuild(true); }
};

// This test verifies a swap whose partner has to fly in: the DIRTY report names it; in a
// developer build the drop's stamp shows for 5 s, the next mark's stamp carries the warning
// (the root reports its motion after its mark), the one after that none, and a stamp is
// cleared only by its own timer.
TEST_F(ArrangeMainDropDev, SwapReportsThePartnerFlyingIn) {
    ASSERT_TRUE(AppPaths::isDevBuild());
    holdFirst();
    ring->arrangeDrag().arrangeMainDrop(ArrangeSurface::root, 0, seat(3));

    EXPECT_EQ(seatOf("p0"), 3);
    EXPECT_EQ(seatOf("p3"), 0);
    EXPECT_EQ(logged("[ARRANGE-CELL]"),
              std::vector<std::string>{"[ARRANGE-CELL] [root] main → petal · SWAP (L21 default)"});
    EXPECT_EQ(logged("[MOTION]"),
              std::vector<std::string>{"[MOTION] release DIRTY — 1 element(s) fly in: M'p3' 3→0"});
    EXPECT_EQ(ArrangeStampBus::shared().cell(), "[root] main → petal · SWAP (L21 default)");

    advance(3);
    ring->arrangeDrag().arrangeMark("next", std::nullopt);
    EXPECT_EQ(ArrangeStampBus::shared().cell(), "⚠︎ next · 1 flew in");
    advance(1);
    ring->arrangeDrag().arrangeMark("later", std::nullopt);
    advance(2.5);
    EXPECT_EQ(ArrangeStampBus::shared().cell(), "later") << "older timers leave a newer stamp";
    advance(3);
    EXPECT_EQ(ArrangeStampBus::shared().cell(), std::nullopt);
}

// This test verifies the misses: nothing within reach, the compass lane, and no fixed seat
// table all snap back with the same story, the pills unchanged and nothing saved; the pill
// settles back from where the hand left it.
TEST_F(ArrangeMainDrop, MissesSnapBack) {
    struct Case {
        const char* name;
        Point at;  // from the hub
        bool compass;
        bool noTable;
        std::string missLine;
    };
    const Case cases[] = {
        {"nothing within reach",
         {0, 20},
         false,
         false,
         "[ARRANGE] main drop missed — snap back | rel=(700,520) petal=0@88 shelf=0@180 "
         "reveal=off thresh=74"},
        {"the compass lane",
         {0, 108},
         true,
         false,
         "[ARRANGE] main drop missed — snap back | rel=(700,608) petal=0@0 shelf=0@92 "
         "reveal=off thresh=74"},
        {"no fixed seat table",
         {0, 108},
         false,
         true,
         "[ARRANGE] main drop missed — snap back | rel=(700,608) petal=0@0 shelf=0@92 "
         "reveal=off thresh=74"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        holdFirst();
        holdRoot(3);
        const std::vector<SliceConfig> before = model->slices.peek();
        const platform::Uuid held = before[3].id;
        if (c.compass) ring->stateForTesting().lane = TriggerStep::Lane::compass;
        if (c.noTable) RingMetrics::fixedSlotTable.reset();
        const std::size_t cells = logged("[ARRANGE-CELL]").size();
        const std::size_t misses = logged("[ARRANGE] main drop missed").size();
        const std::size_t reports = logged("[MOTION] release").size();
        ring->arrangeDrag().arrangeMainDrop(ArrangeSurface::root, 3, hub() + c.at);

        EXPECT_EQ(labels(model->slices.peek()), labels(before));
        EXPECT_EQ(ring->arrangeMode().arrangeHistoryForTesting().arrangeUndoPushSerial, 0);
        EXPECT_EQ(logged("[ARRANGE-CELL]").size(), cells + 1);
        EXPECT_EQ(logged("[ARRANGE-CELL]").back(), "[ARRANGE-CELL] main → nothing · missed");
        EXPECT_EQ(logged("[ARRANGE] main drop missed").size(), misses + 1);
        EXPECT_EQ(logged("[ARRANGE] main drop missed").back(), c.missLine);
        EXPECT_EQ(ArrangeMotion::shared().settleOffset(ArrangeSurface::root, held), Size(10, 0));
        EXPECT_EQ(model->hand.offset(), Size());
        EXPECT_EQ(model->arrangePreview.peek(), std::nullopt);
        EXPECT_EQ(model->arrangeInnerTarget.peek(), std::nullopt);
        EXPECT_EQ(ring->arrangeDrag().dragState().editDragBaseTable, std::nullopt);
        EXPECT_EQ(logged("[MOTION] release").size(), reports + 1);
        ring->stateForTesting().lane = TriggerStep::Lane::main;
    }
}

// This test verifies the shelf road: a plain main dropped on a free shelf is demoted there,
// parked on that shelf in another row's box; nothing is lost.
TEST_F(ArrangeMainDrop, ShelfDropDemotesOrShowsTheHint) {
    holdFirst();
    ring->arrangeDrag().arrangeMainDrop(ArrangeSurface::root, 0, shelf(4));
    EXPECT_EQ(logged("[ARRANGE-CELL]"),
              std::vector<std::string>{"[ARRANGE-CELL] [root] main → shelf · demote"});
    // Parked on shelf 4 in another row's box; nothing lost.
    std::optional<SliceConfig> parked;
    for (const SliceConfig& row : model->slices.peek())
        if (const std::optional<SliceConfig> alt = row.altAction(); alt && alt->label == "p0")
            parked = alt;
    ASSERT_TRUE(parked);
    EXPECT_EQ(parked->slot, 4);
    // Six rows with a face; the two seats left free hold blank rows while arranging.
    const std::vector<SliceConfig>& rows = model->slices.peek();
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                            [](const SliceConfig& row) { return !row.isFaceless(); }),
              6);
    EXPECT_EQ(rows.size(), 8u);
    EXPECT_EQ(stored(), rows) << "saved as shown";
    expectRootDragEnded();
}

// This test verifies the refusal road: a main dropped on the shelf of a linked couple is refused
// by the engine; the story and log line carry its text, nothing is saved, and the root drag ends.
TEST_F(ArrangeMainDrop, RefusalRoad) {
    std::vector<SliceConfig> rows = pills(7);
    rows[4] = withAlt(rows[4]);
    holdFirst(rows);
    ring->arrangeDrag().arrangeMainDrop(ArrangeSurface::root, 0, shelf(4));
    EXPECT_EQ(logged("[ARRANGE-CELL]"),
              std::vector<std::string>{
                  "[ARRANGE-CELL] main → … · REFUSED (that row is a LINKED couple)"});
    EXPECT_EQ(logged("[ARRANGE] main drop refused"),
              std::vector<std::string>{
                  "[ARRANGE] main drop refused by resolver: that row is a LINKED couple"});
    EXPECT_EQ(labels(model->slices.peek()), labels(rows));
    EXPECT_EQ(ring->arrangeMode().arrangeHistoryForTesting().arrangeUndoPushSerial, 0);
    expectRootDragEnded();
}

// This test verifies a miss over the open folder: the folder drag's live state ends as cancelled
// (the seat log follows), and the pill settles back from under the hand to the seat it left,
// measured from the frozen anchor where there is one.
TEST_F(ArrangeMainDrop, FolderMissSettlesBackFromTheAnchor) {
    openFolder(4, 1, {pill("s0", 0), pill("s1", 1), pill("s2", 2)});
    const platform::Uuid held = model->satelliteSlices.peek()[2].id;
    model->editDragSatIndex = 2;
    model->editDragSatID = held;
    model->hand.offset = Size(12, -5);
    const auto bloom = ring->ringFolders().satBloomScreen(std::nullopt, std::nullopt, std::nullopt);
    ASSERT_TRUE(bloom);
    const Point frozen = bloom->g.petalCenters[0];
    model->editDragSatFrozenAnchor = frozen;
    const Point anchor = bloom->toScreen(frozen);
    const Point origin =
        *ring->ringFolders().satellitePillScreenPoint(2, std::nullopt, std::nullopt);

    ring->arrangeDrag().arrangeMainDrop(ArrangeSurface::satellite, 2, hub() + Point(0, -150));
    EXPECT_EQ(logged("[ARRANGE-CELL]"),
              std::vector<std::string>{"[ARRANGE-CELL] main → nothing · missed"});
    EXPECT_EQ(model->editDragSatIndex.peek(), std::nullopt);
    EXPECT_EQ(model->editDragSatID.peek(), std::nullopt);
    EXPECT_EQ(model->editDragSatFrozenAnchor.peek(), std::nullopt);
    EXPECT_EQ(model->hand.offset(), Size());
    const Size settle = ArrangeMotion::shared().settleOffset(ArrangeSurface::satellite, held);
    EXPECT_NEAR(settle.width, 12 - (origin.x - anchor.x), 1e-9);
    EXPECT_NEAR(settle.height, -5 + (origin.y - anchor.y), 1e-9);
    EXPECT_EQ(ring->arrangeMode().arrangeHistoryForTesting().arrangeUndoPushSerial, 0);
    advance(0.4);
    EXPECT_EQ(logged("[SEATS] after-cancel").size(), 1u);
}

}  // namespace
}  // namespace kestramond
