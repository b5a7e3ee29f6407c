// Folder drops and folder mode's wrap: into a folder up to its seventh pill, never onto itself,
// a new folder keeping a parked alternative outside and a riding one inside, the alternative
// wrapped in a folder of its own, and no wrap on the compass.

#include <gtest/gtest.h>

#include "ArrangeFixture.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "KestramondCore/arrange/ArrangeFolderWrap.h"
#include "KestramondCore/arrange/ArrangeSurface.h"
#include "KestramondCore/arrange/SatHover.h"

namespace kestramond {
namespace {

using Op = SatHover::Op;
using Take = SatHover::Take;

class ArrangeFolders : public testing::ArrangeFixture {
protected:
    static Op folderOp(Op::Kind kind, int from, int to) {
        Op op = Op::none();
        op.kind = kind;
        op.from = from;
        op.to = to;
        op.take = Take::whole;
        return op;
    }
    static std::vector<SliceConfig> seated(std::vector<SliceConfig> rows) {
        for (std::size_t i = 0; i < rows.size(); ++i) rows[i].slot = static_cast<int>(i);
        return rows;
    }
};

// This test verifies drops into a folder: six children take a seventh, seven refuse as full,
// and a pill dropped on its own seat does nothing.
TEST_F(ArrangeFolders, IntoAFolderUpToSeven) {
    for (const int kids : {6, 7}) {
        SCOPED_TRACE(kids);
        std::vector<SliceConfig> rows = seated(pills(3));
        rows[2].actionType = "submenu";
        rows[2].children = pills(kids, "k");
        const bool applied =
            ring->arrangeMode().applyFolderDrop(folderOp(Op::Kind::intoFolder, 0, 2), rows, 8);
        EXPECT_EQ(applied, kids == 6);
        if (applied) {
            ASSERT_EQ(rows.size(), 2u);
            EXPECT_EQ(rows[1].children->size(), 7u);
        }
    }
    EXPECT_EQ(logged("[FOLDER-DROP] intoFolder refused — folder full").size(), 1u);
    std::vector<SliceConfig> rows = seated(pills(3));
    const auto before = rows;
    EXPECT_FALSE(
        ring->arrangeMode().applyFolderDrop(folderOp(Op::Kind::makeFolder, 1, 1), rows, 8));
    EXPECT_EQ(rows, before);
}

// This test verifies a new folder of two pills: "New" on the target's seat holding the target
// and the mover; a parked alternative of the target leaves with the folder, a riding one stays
// inside on its pill.
TEST_F(ArrangeFolders, MakeFolderAndTheAlternatives) {
    struct Case {
        const char* name;
        std::optional<int> altSlot;
        bool outside;
    } cases[] = {{"parked", 6, true}, {"riding", std::nullopt, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SliceConfig> rows = seated(pills(3));
        rows[2] = withAlt(rows[2], c.altSlot);
        ASSERT_TRUE(
            ring->arrangeMode().applyFolderDrop(folderOp(Op::Kind::makeFolder, 0, 2), rows, 8));
        ASSERT_EQ(rows.size(), 2u);
        const SliceConfig& folder = rows[1];
        EXPECT_EQ(folder.label, "New");
        EXPECT_EQ(folder.actionType, "submenu");
        EXPECT_EQ(folder.slot, 2);
        EXPECT_EQ(labels(*folder.children), (std::vector<std::string>{"p2", "p0"}));
        EXPECT_EQ(folder.altAction().has_value(), c.outside);
        EXPECT_EQ((*folder.children)[0].altAction().has_value(), !c.outside);
        EXPECT_EQ((*folder.children)[0].slot, std::nullopt);
    }
}

// This test verifies folder mode's wrap of an alternative: the row keeps its main; the
// alternative becomes "New" on its seat holding the old alternative; and on the compass lane
// nothing wraps.
TEST_F(ArrangeFolders, WrapTheAlternativeAndNotOnTheCompass) {
    std::vector<SliceConfig> rows = pills(3);
    rows[1] = withAlt(rows[1], 5);
    arrangeRoot(rows);
    model->arrangeFolderMode = true;
    const platform::Uuid id = model->slices.peek()[1].id;
    ring->stateForTesting().lane = TriggerStep::Lane::compass;
    EXPECT_FALSE(
        ring->arrangeMode().folderModeWrap(id, ArrangeFolderWrap::Face::alt, ArrangeSurface::root));
    ring->stateForTesting().lane = TriggerStep::Lane::main;
    EXPECT_TRUE(
        ring->arrangeMode().folderModeWrap(id, ArrangeFolderWrap::Face::alt, ArrangeSurface::root));
    const SliceConfig row = stored()[1];
    EXPECT_EQ(row.label, "p1");
    const SliceConfig alt = *row.altAction();
    EXPECT_EQ(alt.label, "New");
    EXPECT_EQ(alt.slot, 5);
    ASSERT_TRUE(alt.children);
    EXPECT_EQ((*alt.children)[0].label, "p1 alt");
    EXPECT_EQ((*alt.children)[0].slot, std::nullopt);
    EXPECT_EQ(logged("[FOLDERMODE] click ⌥ 'p1 alt' on the root → wrapped in a new folder").size(),
              1u);
}

}  // namespace
}  // namespace kestramond
