// Arming a tether to a root pill, firing a root pill or petal at once by its kind, and the end of
// a folder pill's shrink.

#include <gtest/gtest.h>

#include "Kestramond/config/SettingsEnums.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/StandInCalls.h"
#include "OpenRingFixture.h"

namespace kestramond {
namespace {

class DirectFires : public testing::OpenRingFixture {
protected:
    // Pills: 0 leaf, 1 folder, 2 guarded, 3 a Cancel pill, then leaves.
    void openKinds() {
        std::vector<SliceConfig> rows = pills(8);
        rows[1].actionType = "submenu";
        rows[1].children = pills(2, "k");
        rows[2].actionType = "shell";
        rows[2].requireConfirm = true;
        rows[3].actionType = "cancelConfirm";
        openOn({layer("A", rows)});
        ring->ringFolders().submenuPathForTesting().clear();
        ring->ringFiring().sessionCommittedForTesting() = false;
        clearLog();
        StandInCalls::clear();
    }
};

// This test verifies the arm: a second arm does nothing; after the sticky state is cleared it arms
// again with a fresh origin; a Cancel pill marks the cancel; the hover follows the armed pill.
TEST_F(DirectFires, ArmTether) {
    openKinds();
    ring->ringHand().armTether(4);
    ring->ringHand().armTether(5);
    EXPECT_EQ(ring->ringHand().stickyFlickSelection(), 4);
    EXPECT_EQ(ring->ringHand().tether().originIndex, 4);
    EXPECT_EQ(model->stickySelection.peek(), 4);
    EXPECT_EQ(model->hoveredSlice.peek(), 4);
    EXPECT_TRUE(engine.stickyArmed);
    EXPECT_EQ(logged("[FLICK-SELECT]"),
              std::vector<std::string>{"[FLICK-SELECT] sticky 4 'p4' — tether window on"});
    ring->ringHand().clearSticky();
    ring->ringHand().armTether(3);
    EXPECT_EQ(ring->ringHand().tether().originIndex, 3);
    EXPECT_TRUE(model->stickyIsCancel.peek());
    ring->ringHand().clearSticky();
    ring->ringHand().armTether(5);
    EXPECT_FALSE(model->stickyIsCancel.peek());
}

// This test verifies the direct fire by kind: a leaf goes through the gate, a folder opens without
// the gesture flag, a guarded pill whose confirm push declines starts the hold, a Cancel pill
// closes the ring; a faded root pill closes the bloom instead; after a commit it is inert.
TEST_F(DirectFires, FireSliceDirectByKind) {
    openKinds();
    ring->ringFiring().fireSliceDirect(1);
    EXPECT_EQ(ring->ringFolders().submenuPath().size(), 1u);
    openKinds();
    ring->ringFiring().fireSliceDirect(2);
    EXPECT_EQ(logged("[CONFIRM-DIRECT]").size(), 1u) << "the Confirm/Cancel folder";
    editConfig([](RadialConfig& c) { c.confirmStyle = ConfirmStyle::hold; });
    openKinds();
    ring->ringFiring().fireSliceDirect(2);
    EXPECT_EQ(model->confirmingSlice.peek(), 2);
    ring->ringFiring().cancelConfirmHold();
    openKinds();
    model->satelliteParent = 1;
    ring->ringFiring().fireSliceDirect(0);
    EXPECT_EQ(logged("[SATELLITE] fireSliceDirect(0) blocked — faded root pill").size(), 1u);
    EXPECT_FALSE(model->satelliteParent.peek());
    ring->stateForTesting().sessionOpen = {"control", "flick"};
    ring->ringFiring().fireSliceDirect(0);
    EXPECT_EQ(logged("[FLICKFIRE] 'p0' (0)").size(), 1u);
    EXPECT_EQ(logged("[ALT-DOORS] fire 'p0'").size(), 1u);
    ring->ringFiring().fireSliceDirect(4);
    EXPECT_EQ(logged("[FLICK-FIRE] session already committed → inert").size(), 1u);
    openKinds();
    ring->ringFiring().fireSliceDirect(3);
    EXPECT_FALSE(ring->isVisible());
}

// This test verifies petal clicks: a guarded petal keeps the bloom in the inline style and closes
// it first in the folder style; a clicked leaf fires in place, the same petal by a gesture not.
TEST_F(DirectFires, SatelliteClicked) {
    for (const ConfirmStyle style : {ConfirmStyle::inline_, ConfirmStyle::submenu}) {
        editConfig([style](RadialConfig& c) { c.confirmStyle = style; });
        openKinds();
        std::vector<SliceConfig> petals = pills(3, "s");
        petals[1].requireConfirm = true;
        model->satelliteParent = 0;
        model->satelliteSlices = petals;
        ring->ringFiring().satelliteClicked(1, true);
        const bool inlineStyle = style == ConfirmStyle::inline_;
        EXPECT_EQ(model->satelliteParent.peek().has_value(), inlineStyle);
        EXPECT_EQ(model->confirmFlankPillID.peek() == petals[1].id, inlineStyle);
        EXPECT_EQ(ring->ringFolders().submenuPath().size(), inlineStyle ? 0u : 1u)
            << "the Confirm/Cancel folder";
        ring->ringFiring().exitInlineConfirm();
    }
    for (const bool viaClick : {true, false}) {
        openKinds();
        model->satelliteParent = 0;
        model->satelliteSlices = pills(3, "s");
        ring->ringFiring().satelliteClicked(2, viaClick);
        EXPECT_EQ(model->fireInPlace.peek(), viaClick);
        EXPECT_EQ(model->firedPill.peek(), (FiredPill{PillSurface::satellite, 2}));
    }
}

// This test verifies the shrink's end: only a shrinking folder is touched.
TEST_F(DirectFires, FolderShrinkEnds) {
    model->folderShrinkProgress = 0.4;
    ring->ringFiring().clearFolderShrink();
    EXPECT_EQ(model->folderShrinkProgress.peek(), 0.4);
    model->folderShrinkIndex = 2;
    model->satFolderShrinkIndex = 1;
    model->satFolderShrinkProgress = 0.5;
    ring->ringFiring().clearFolderShrink();
    ring->ringFiring().clearSatFolderShrink();
    EXPECT_FALSE(model->folderShrinkIndex.peek());
    EXPECT_EQ(model->folderShrinkProgress.peek(), 0);
    EXPECT_FALSE(model->satFolderShrinkIndex.peek());
    EXPECT_EQ(model->satFolderShrinkProgress.peek(), 0);
}

}  // namespace
}  // namespace kestramond
