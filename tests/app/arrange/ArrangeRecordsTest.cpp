// Drop records: the shadow verdict a mark writes against the recorded scene, the mark consuming
// the record, and the release motion report of a drop where two other pills move.

#include <gtest/gtest.h>

#include "ArrangeFixture.h"
#include "Kestramond/arrange/ArrangeDrag.h"
#include "KestramondCore/arrange/ArrangeSurface.h"
#include "KestramondCore/arrange/SatHover.h"

namespace kestramond {
namespace {

class ArrangeRecords : public testing::ArrangeFixture {
protected:
    void SetUp() override {
        ArrangeFixture::SetUp();
        arrangeRoot(pills(7));
        holdRoot(0);
    }
};

// This test verifies the verdicts: a live op equal to what the engine alone decided agrees, a
// different one disagrees, none declared says so; a mark without a record writes no shadow line.
TEST_F(ArrangeRecords, ShadowVerdicts) {
    const SatHover::Op engine = SatHover::Op::swapMains(0, 3);
    struct Case {
        const char* name;
        std::optional<SatHover::Op> live;
        std::string verdict;
    };
    const Case cases[] = {
        {"agree", engine, "[ARRANGE-SHADOW] AGREE live=\"x\" liveOp=swapMains(0, 3) | ring=root"},
        {"disagree", SatHover::Op::swapMains(0, 4),
         "[ARRANGE-SHADOW] DISAGREE live=\"x\" liveOp=swapMains(0, 4) | ring=root"},
        {"undeclared", std::nullopt,
         "[ARRANGE-SHADOW] (live op not declared) live=\"x\" liveOp=— | ring=root"},
    };
    std::size_t lines = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ring->arrangeDrag().recordArrangeScene(ArrangeSurface::root, SatHover::Held::main(0), false,
                                               false, seat(3));
        ASSERT_EQ(ring->arrangeDrag().dragState().satShadowOp, engine);
        ring->arrangeDrag().arrangeMark("x", c.live);
        const std::vector<std::string> shadow = logged("[ARRANGE-SHADOW]");
        ASSERT_EQ(shadow.size(), ++lines);
        EXPECT_EQ(shadow.back().substr(0, c.verdict.size()), c.verdict);
        EXPECT_EQ(ring->arrangeDrag().dragState().satShadowPending, std::nullopt) << "consumed";
    }
    ring->arrangeDrag().arrangeMark("y", engine);
    EXPECT_EQ(logged("[ARRANGE-SHADOW]").size(), lines);
    EXPECT_EQ(logged("[ARRANGE-CELL]").back(), "[ARRANGE-CELL] y");
}

// This test verifies a DIRTY report with two pills flying in (sorted entries, alternatives named
// as such) and that the held ids are left out.
TEST_F(ArrangeRecords, DirtyReportNamesEveryMovedPill) {
    std::vector<SliceConfig> rows = model->slices.peek();
    rows[5] = withAlt(rows[5], 6);
    model->slices = rows;
    ArrangeDrag::DrawnSeats before = ring->arrangeDrag().rootDrawnSlots(false);
    before[rows[1].id] = 4;               // drawn elsewhere: flies in
    before[rows[5].altAction()->id] = 2;  // the parked alternative too
    before[rows[0].id] = 7;               // held: never reported
    ring->arrangeDrag().reportReleaseMotion(before, {rows[0].id}, true);
    EXPECT_EQ(logged("[MOTION]"),
              std::vector<std::string>{
                  "[MOTION] release DIRTY — 2 element(s) fly in: M'p1' 4→1, ⌥'p5 alt' 2→6"});
    EXPECT_EQ(ring->arrangeDrag().dragState().satMotionDirty, 2);
}

}  // namespace
}  // namespace kestramond
