// The one commit path of arrange edits: refusals change nothing, rigid commits pin the new
// seats, the satellite saves into whichever folder it shows, and the rows' log text.

#include <gtest/gtest.h>

#include "ArrangeFixture.h"
#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/ArrangeSurfaceSpec.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "KestramondCore/arrange/LinkMarks.h"

namespace kestramond {
namespace {

using testing::ArrangeFixture;

class ArrangeEngine : public ArrangeFixture {
protected:
    std::string configText() const { return ConfigManager::shared().config().encode(); }
};

// This test verifies a refused operation: the configuration, the shown rows and the undo stack
// stay as they were, on both surfaces.
TEST_F(ArrangeEngine, ARefusalChangesNothing) {
    for (const ArrangeSurface surface : {ArrangeSurface::root, ArrangeSurface::satellite}) {
        SCOPED_TRACE(surface == ArrangeSurface::root ? "root" : "satellite");
        openFolder(4, 1, pills(3, "c"));
        const std::string text = configText();
        const std::vector<SliceConfig> shown = model->slices.peek();
        const std::vector<SliceConfig> petals = model->satelliteSlices.peek();
        const int pushes = ring->arrangeMode().arrangeHistoryForTesting().arrangeUndoPushSerial;
        bool asked = false;
        EXPECT_FALSE(ring->arrangeMode().arrangeEngine(surface, false, true, [&](auto& rows, int) {
            asked = true;
            rows.clear();
            return false;
        }));
        EXPECT_TRUE(asked);
        EXPECT_EQ(configText(), text);
        EXPECT_EQ(model->slices.peek(), shown);
        EXPECT_EQ(model->satelliteSlices.peek(), petals);
        EXPECT_EQ(ring->arrangeMode().arrangeHistoryForTesting().arrangeUndoPushSerial, pushes);
    }
}

// This test verifies a rigid root commit: saved, one undo step, every row pinned at its new
// seat's angle, a linked alternate's glyphs and its pair's link glyph at the row's angle, and
// the rigid flag down again afterwards.
TEST_F(ArrangeEngine, ARigidRootCommitPinsTheNewSeats) {
    std::vector<SliceConfig> rows = pills(3);
    SliceConfig alt = pill("alt");
    rows[1].setAltAction(alt);
    arrangeRoot(rows);
    ArrangeMotion::shared().reset();
    int seats = 0;
    ASSERT_TRUE(ring->arrangeMode().arrangeEngine(ArrangeSurface::root, false, false,
                                                  [&](auto& list, int n) {
                                                      seats = n;
                                                      std::swap(list[0].slot, list[1].slot);
                                                      return true;
                                                  }));
    EXPECT_EQ(seats, 8);
    EXPECT_FALSE(ring->arrangeDrag().dragState().arrangeCommitRigid);
    EXPECT_EQ(ring->arrangeMode().arrangeHistoryForTesting().arrangeUndoStack.size(), 1u);
    const std::vector<SliceConfig> saved = stored();
    EXPECT_EQ(saved[0].slot, 1);
    EXPECT_EQ(model->slices.peek(), saved);
    const ArrangeMotion& motion = ArrangeMotion::shared();
    EXPECT_EQ(motion.shownAngle(ArrangeSurface::root, rows[0].id), 1 * 45.0 - 90);
    EXPECT_EQ(motion.shownAngle(ArrangeSurface::root, rows[1].id), 0 * 45.0 - 90);
    EXPECT_EQ(motion.shownAngle(ArrangeSurface::root, alt.id), std::nullopt) << "linked";
    for (const platform::Uuid& glyph : {rows[1].id, alt.id, LinkMarks::pairID(rows[1].id, alt.id)})
        EXPECT_EQ(motion.shownGlyph(ArrangeSurface::root, glyph), -90.0);
}

// This test verifies the satellite of a pill whose alternate is the folder shown: the drop is
// saved into the alternate's children and the main's own children stay as they were.
TEST_F(ArrangeEngine, TheSatelliteSavesIntoTheFolderItShows) {
    openAlternateFolder();
    ASSERT_TRUE(ring->arrangeMode().arrangeEngine(ArrangeSurface::satellite, true, false,
                                                  [](auto& list, int n) {
                                                      EXPECT_EQ(n, 7);
                                                      list.pop_back();
                                                      return true;
                                                  }));
    const std::vector<SliceConfig> saved = stored();
    EXPECT_EQ(labels(*saved[1].children), (std::vector<std::string>{"main0", "main1"}));
    EXPECT_EQ(labels(*saved[1].altAction()->children), (std::vector<std::string>{"alt0", "alt1"}));
    EXPECT_EQ(labels(model->satelliteSlices.peek()), (std::vector<std::string>{"alt0", "alt1"}));
    EXPECT_EQ(logged("[SAT-MAP] after:  0:alt0(s0) 1:alt1(s1)").size(), 1u);

    model->satelliteSlices = pills(1, "stranger");
    EXPECT_FALSE(ring->arrangeMode().arrangeStore(ArrangeSurface::satellite));
    EXPECT_EQ(logged("children not found under host — no-op").size(), 1u);
}

// This test verifies the drilled folder's surface: seven seats, and the edit lands in the
// folder's children.
TEST_F(ArrangeEngine, ADrilledFolderHasSevenSeats) {
    std::vector<SliceConfig> rows = pills(2);
    rows[0].actionType = "submenu";
    rows[0].children = pills(2, "c");
    arrangeRoot(rows);
    ring->ringFolders().submenuPathForTesting() = {rows[0]};
    model->submenuParent = rows[0];
    int seats = 0;
    ASSERT_TRUE(ring->arrangeMode().arrangeEngine(ArrangeSurface::root, true, false,
                                                  [&](auto& list, int n) {
                                                      seats = n;
                                                      list.pop_back();
                                                      return true;
                                                  }));
    EXPECT_EQ(seats, 7);
    EXPECT_EQ(labels(*stored()[0].children), std::vector<std::string>{"c0"});
}

// This test verifies the rows' log text: faces, slots, alternates parked or linked.
TEST_F(ArrangeEngine, RowDump) {
    std::vector<SliceConfig> rows{pill("a", 2), SliceConfig::blank(platform::Uuid::random())};
    SliceConfig parked = pill("P", 5);
    rows[0].setAltAction(parked);
    SliceConfig linked;
    linked.name = "L";
    rows[1].setAltAction(linked);
    EXPECT_EQ(ArrangeMode::satRowDump(rows), "0:a(s2 ⌥P@5) 1:·(s- ⌥L@L)");
    EXPECT_EQ(ArrangeMode::satRowDump({}), "");
}

}  // namespace
}  // namespace kestramond
