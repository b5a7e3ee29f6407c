// Publishing a reorder and ending a drag: the reorder's animation (reduce motion, the reorder
// spring, the user's uniform spring, none during the exit resync), the end of a folder drag
// committed or cancelled with its seat log 0.35 s later, the markers and the drag furniture
// taken down, and a full drag trace.

#include <gtest/gtest.h>

#include <filesystem>

#include "ArrangeFixture.h"
#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/diagnostics/DragTrace.h"
#include "Kestramond/library/panel/PillLibraryPanel.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/usage/PillLibrary.h"
#include "Kestramond/view/SatSeat.h"
#include "Platform/appkit/AppKitTypes.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/sim/Desktop.h"

namespace kestramond {
namespace {

using platform::ui::Animation;

class ArrangePublish : public testing::ArrangeFixture {
protected:
    void TearDown() override {
        DragTrace::active = false;
        ArrangeFixture::TearDown();
    }
    // A folder of three petals under root pill 1, mid-drag: a preview, a held seat, the reveal
    // ghost at the start and a petal preview on show.
    void folderMidDrag() {
        openFolder(4, 1, pills(3, "s"));
        const std::vector<SliceConfig> petals = model->satelliteSlices.peek();
        model->arrangePreview = std::unordered_map<platform::Uuid, SatSeat>{
            {petals[0].id, SatSeat{2, false}}, {petals[2].id, SatSeat{0, false}}};
        model->satPreviewHeldSeat = SatSeat{2, false};
        model->satRevealGhost = true;
        model->satRevealAtStart = true;
        model->arrangeInnerTarget = 2;
        ring->arrangeDrag().dragStateForTesting().satPetalPreviewTarget = 2;
        ring->arrangeDrag().dragStateForTesting().satSplitSeatsPublished = true;
    }
    std::optional<Animation> reorderAnimation() {
        std::optional<Animation> seen;
        ring->arrangeDrag().publishReorder([&seen] { seen = platform::ui::currentAnimation(); });
        return seen;
    }
};

// This test verifies the reorder's animation, read anew on every publication: a 0.12 s ease-out
// under reduce motion, the 0.3/0.78 spring, the user's spring when springs are uniform, and no
// animation while arrange mode's exit resync runs.
TEST_F(ArrangePublish, ReorderAnimationFollowsTheSettings) {
    EXPECT_EQ(reorderAnimation(), Animation::spring(0.3, 0.78));
    platform::UserDefaults::standard().set("uniformSprings", true);
    platform::UserDefaults::standard().set("springResponse", 0.5);
    platform::UserDefaults::standard().set("springDamping", 0.9);
    EXPECT_EQ(reorderAnimation(), Animation::spring(0.5, 0.9));
    desktop().reduceMotion = true;
    EXPECT_EQ(reorderAnimation(), Animation::easeOut(0.12));
    desktop().reduceMotion = false;
    ring->arrangeDrag().dragStateForTesting().exitResyncCut = true;
    EXPECT_EQ(reorderAnimation(), std::nullopt);
}

// This test verifies the rigid commit: its body runs with the rigid flag raised and animations
// off, even inside an animated publication, and the flag comes down after.
TEST_F(ArrangePublish, RigidCommit) {
    bool rigid = false;
    std::optional<Animation> animation = Animation::linear(1);
    ring->arrangeDrag().publishReorder([&] {
        ring->arrangeDrag().commitArrangeDrop([&] {
            rigid = ring->arrangeDrag().dragState().arrangeCommitRigid;
            animation = platform::ui::currentAnimation();
        });
    });
    EXPECT_TRUE(rigid);
    EXPECT_EQ(animation, std::nullopt);
    EXPECT_FALSE(ring->arrangeDrag().dragState().arrangeCommitRigid);
}

// This test verifies the end of a folder drag: committed, every preview, the reveal ghost and the
// held seat go in one animation-free write; cancelled, they glide back with the reorder spring.
// Both clear the markers and the controller's flags, and log the folder's seats 0.35 s later.
TEST_F(ArrangePublish, FolderDragEndsCommittedOrCancelled) {
    for (const bool committed : {true, false}) {
        SCOPED_TRACE(committed);
        folderMidDrag();
        WriteCount preview(model->arrangePreview);
        WriteCount held(model->satPreviewHeldSeat);
        WriteCount ghost(model->satRevealGhost);
        ring->arrangeDrag().clearSatDragLive(committed);

        EXPECT_EQ(model->arrangePreview.peek(), std::nullopt);
        EXPECT_EQ(model->satPreviewHeldSeat.peek(), std::nullopt);
        EXPECT_FALSE(model->satRevealGhost.peek());
        EXPECT_FALSE(model->satRevealAtStart.peek());
        EXPECT_EQ(model->arrangeInnerTarget.peek(), std::nullopt);
        EXPECT_EQ(ring->arrangeDrag().dragState().satPetalPreviewTarget, std::nullopt);
        EXPECT_FALSE(ring->arrangeDrag().dragState().satSplitSeatsPublished);
        const std::optional<Animation> expected =
            committed ? std::nullopt : std::optional(Animation::spring(0.3, 0.78));
        for (const auto* count : {&preview.animations, &held.animations})
            for (const auto& animation : *count) EXPECT_EQ(animation, expected);
        ASSERT_EQ(ghost.animations.size(), 1u);
        EXPECT_EQ(ghost.animations[0], expected);
        EXPECT_EQ(preview.writes, 1) << "written once, only while set";

        const std::string tag = committed ? "[SEATS] after-commit" : "[SEATS] after-cancel";
        advance(0.3);
        EXPECT_TRUE(logged(tag).empty());
        advance(0.1);
        ASSERT_EQ(logged(tag).size(), 1u);
        EXPECT_NE(logged(tag)[0].find("rows=3"), std::string::npos) << logged(tag)[0];
    }
}

// This test verifies that the delayed seat log holds the controller weakly: a controller gone
// before the 0.35 s are up leaves nothing to run.
TEST_F(ArrangePublish, SeatLogOutlivesNoController) {
    folderMidDrag();
    ring->arrangeDrag().clearSatDragLive(false);
    ring.reset();
    advance(1);
    EXPECT_TRUE(logged("[SEATS]").empty());
}

// This test verifies that the end of any drag takes the furniture down whatever it was: the
// ring's window back at the pop-up menu level with no hand room, the library's ghost hidden and
// its flight made stale, the tray drop flag off, the four markers clear.
TEST_F(ArrangePublish, MarkersAndFurnitureComeDown) {
    arrangeRoot(pills(5));
    ring->arrangeMode().handRoomFrameForTesting() =
        ring->panel()->frame();  // a pill held grew the window
    ring->panel()->setLevel(platform::WindowLevels::screenSaver);
    PillLibraryPanel& library = PillLibraryPanel::shared();
    library.ghostPanel = std::make_shared<platform::Panel>(platform::Rect(0, 0, 40, 40),
                                                           platform::StyleMask::borderless,
                                                           platform::BackingStore::buffered, false);
    library.ghostPanel->orderFront();
    const int flight = library.ghostFlight;
    PillLibrary::shared().trayDropActive = true;
    model->arrangeInnerTarget = 1;
    model->arrangeOuterTarget = 2;
    model->arrangeSliceTarget = 3;
    model->arrangeOuterFrom = 4;

    ring->arrangeDrag().arrangeClearMarkers();
    EXPECT_EQ(ring->panel()->level(), platform::WindowLevels::popUpMenu);
    EXPECT_FALSE(library.ghostPanel->isVisible());
    EXPECT_EQ(library.ghostFlight, flight + 1);
    EXPECT_FALSE(PillLibrary::shared().trayDropActive());
    for (const auto* marker : {&model->arrangeInnerTarget, &model->arrangeOuterTarget,
                               &model->arrangeSliceTarget, &model->arrangeOuterFrom})
        EXPECT_EQ(marker->peek(), std::nullopt);
    EXPECT_TRUE(ring->arrangeMode().handRoomRestore().has_value())
        << "the grown window's shrink is scheduled";
}

// This test verifies the drag trace at the end of a folder drag: one event while it has room,
// none once it holds 60,000 rows, and the trace ended and written 1.2 s later either way.
TEST_F(ArrangePublish, DragTraceEventsStopWhenFull) {
    platform::UserDefaults::standard().set(DebugLog::kProbesKey, std::string(DragTrace::kChannel));
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full);
        folderMidDrag();
        DragTrace::begin("grab");
        const auto id = platform::Uuid::random();
        for (std::size_t i = 1; full && i < DragTrace::kCapacity; ++i)
            DragTrace::record(id, "petal", {1, 2}, DragTrace::Driver::live, "row0");
        ring->arrangeDrag().clearSatDragLive(true);
        const std::vector<DragTrace::Sample> rows = DragTrace::rows();
        if (full) {
            EXPECT_EQ(rows.size(), DragTrace::kCapacity);
        } else {
            ASSERT_EQ(rows.size(), 2u);
            EXPECT_EQ(rows[1].label, "EVENT");
            EXPECT_EQ(rows[1].target, "clearSatDragLive committed=true");
        }
        advance(1.19);
        EXPECT_TRUE(DragTrace::active);
        advance(0.02);
        EXPECT_FALSE(DragTrace::active);
        EXPECT_TRUE(std::filesystem::exists(DragTrace::folder() / DragTrace::kFileName));
    }
}

}  // namespace
}  // namespace kestramond
