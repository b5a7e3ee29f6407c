// The trigger's release that chooses: its fixed order of answers, from the inline confirmation
// to closing the ring over empty space.

#include <gtest/gtest.h>

#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/session/RingGeometry.h"
#include "OpenRingFixture.h"
#include "Platform/appkit/Window.h"

namespace kestramond {
namespace {

class TriggerRelease : public testing::OpenRingFixture {
protected:
    void SetUp() override {
        OpenRingFixture::SetUp();
        guarded = pill("G");
        guarded.actionType = "shell";
        guarded.requireConfirm = true;
        fresh();
    }
    void fresh() {
        openOn({layer("A", {pill("a"), pill("b"), guarded})});
        ring->ringFiring().sessionCommittedForTesting() = false;
        ring->ringHand().stickyFlickSelectionForTesting().reset();
        ring->ringFiring().pendingKeySendForTesting().reset();
        model->firedPill = std::nullopt;
        StandInCalls::clear();
    }
    std::vector<std::string> smart() { return logged("[SMART]"); }
    SliceConfig guarded;
};

// This test verifies each answer of the release, in its order of precedence.
TEST_F(TriggerRelease, AnswersInOrder) {
    // An inline confirmation takes the release with the flank under the hand.
    model->confirmFlankPillID = platform::Uuid::random();
    model->confirmFlankHover = 1;
    ring->ringFiring().confirmAndDismiss();
    EXPECT_EQ(logged("[CONFIRM] inline"),
              std::vector<std::string>{"[CONFIRM] inline → CONFIRM ''"});
    model->confirmFlankPillID = std::nullopt;

    // Committed, or not visible: ignored.
    ring->ringFiring().sessionCommittedForTesting() = true;
    ring->ringFiring().confirmAndDismiss();
    ring->ringFiring().sessionCommittedForTesting() = false;
    ring->setVisible(false);
    ring->ringFiring().confirmAndDismiss();
    EXPECT_EQ(smart(), (std::vector<std::string>{
                           "[SMART] confirmAndDismiss — session already committed, ignoring",
                           "[SMART] confirmAndDismiss — not visible, ignoring"}));

    // The hand on the hub inside a folder steps back and keeps the ring.
    fresh();
    ring->ringFolders().submenuPathForTesting() = {pill("folder")};
    model->isBackState = true;
    ring->ringFiring().confirmAndDismiss();
    EXPECT_EQ(smart().back(), "[SMART] confirmAndDismiss → popSubmenu (isBack)");
    EXPECT_TRUE(ring->isVisible());
    model->isBackState = false;

    // A hover the hand has left: closed, nothing fires.
    fresh();
    model->hoveredSlice = 1;
    pointerAt(*ring->ringGeometry().pillScreenPoint(0));
    ring->ringFiring().confirmAndDismiss();
    EXPECT_EQ(smart().back(), "[SMART] release refused — stale hover 1 vs hit 0");
    EXPECT_FALSE(ring->isVisible());
    EXPECT_FALSE(ring->ringFiring().sessionCommitted());

    // A latched selection skips that test and fires the hovered pill.
    fresh();
    model->hoveredSlice = 1;
    ring->ringHand().stickyFlickSelectionForTesting() = 1;
    pointerAt(hub());
    ring->ringFiring().confirmAndDismiss();
    EXPECT_EQ(smart().back(), "[SMART] confirmAndDismiss → fireSliceDirect(1)");

    // A pill that asks for confirmation gets it first.
    fresh();
    model->hoveredSlice = 2;
    pointerAt(*ring->ringGeometry().pillScreenPoint(2));
    ring->ringFiring().confirmAndDismiss();
    EXPECT_EQ(logged("[CONFIRM-SMART]"),
              std::vector<std::string>{
                  "[CONFIRM-SMART] requireConfirm + style=submenu → push Confirm/Cancel for 'G'"});

    // Empty space closes the ring.
    fresh();
    ring->ringFiring().confirmAndDismiss();
    EXPECT_EQ(smart().back(), "[SMART] confirmAndDismiss → dismiss (no hovered slice)");
    EXPECT_FALSE(ring->isVisible());
}

// This test verifies the petal answers: a latched petal tether commits it, a hovered petal is
// clicked.
TEST_F(TriggerRelease, Petals) {
    model->satelliteParent = 0;
    model->satelliteSlices = pills(3, "s");
    ring->ringHand().stickyFlickSelectionForTesting() = 2;
    model->stickyIsSatellite = true;
    ring->stateForTesting().isTriggerActivelyHeld = true;
    ring->ringFiring().confirmAndDismiss();
    EXPECT_EQ(smart().back(), "[SMART] release commits satellite tether 2");
    fresh();
    model->satelliteParent = 0;
    model->satelliteSlices = pills(3, "s");
    model->satelliteHovered = 1;
    ring->ringFiring().confirmAndDismiss();
    EXPECT_EQ(smart().back(), "[SMART] confirmAndDismiss → satellite 1");
    EXPECT_EQ(logged("[SATELLITE] fires").back(), "[SATELLITE] fires 's1' viaClick=false");
}

}  // namespace
}  // namespace kestramond
