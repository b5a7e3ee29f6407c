// Confirm flows: which pills ask and how, the Confirm/Cancel folder's children, the inline flanks
// from entering to confirming or sliding back.

#include <gtest/gtest.h>

#include "Kestramond/config/SettingsEnums.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/session/RingComposition.h"
#include "KestramondCore/layout/FolderClose.h"
#include "OpenRingFixture.h"

namespace kestramond {
namespace {

class ConfirmFlows : public testing::OpenRingFixture {
protected:
    void SetUp() override {
        OpenRingFixture::SetUp();
        std::vector<SliceConfig> rows = pills(8);
        rows[2].actionType = "shell";
        rows[2].script = "echo hi";
        rows[2].requireConfirm = true;
        rows[2].undoSeconds = 3;
        openOn({layer("A", rows)});
        withFrameClock();
        clearLog();
    }
    static void style(ConfirmStyle s) {
        editConfig([s](RadialConfig& c) { c.confirmStyle = s; });
    }
    SliceConfig guarded() const { return ring->effectiveLayers()[0].slices[2]; }
};

// This test verifies who asks: the hold style is declined; a pill without the flag asks only when
// a direction key fires a click-only pill; a window pill always gets flanks.
TEST_F(ConfirmFlows, WhoAsksAndHow) {
    style(ConfirmStyle::hold);
    EXPECT_FALSE(ring->ringFiring().tryPushConfirmSubmenu(guarded(), "CLICK"));
    style(ConfirmStyle::submenu);
    SliceConfig clickOnly = pill("k");
    clickOnly.clickOnly = true;
    EXPECT_FALSE(ring->ringFiring().tryPushConfirmSubmenu(clickOnly, "CLICK"));
    ring->ringHand().directionKeyFiringForTesting() = true;
    EXPECT_TRUE(ring->ringFiring().tryPushConfirmSubmenu(clickOnly, "CLICK"));
    ring->ringHand().directionKeyFiringForTesting() = false;
    ring->ringFolders().submenuPathForTesting().clear();
    ring->ringComposition().refreshModelForCurrentSlices(true);

    SliceConfig window = model->slices.peek()[4];
    window.actionType = "focusWindow";
    window.requireConfirm = true;
    EXPECT_TRUE(ring->ringFiring().tryPushConfirmSubmenu(window, "CLICK"));
    EXPECT_EQ(model->confirmFlankPillID.peek(), window.id);
    EXPECT_TRUE(ring->ringFolders().submenuPath().empty());
}

// This test verifies the folder's children: Cancel then Confirm, hidden empty labels, red and
// green; the Confirm child carries the action but not the guard nor the undo time.
TEST_F(ConfirmFlows, ConfirmCancelChildren) {
    const std::vector<SliceConfig> kids = RingFiring::makeConfirmCancelChildren(guarded());
    ASSERT_EQ(kids.size(), 2u);
    EXPECT_EQ(kids[0].actionType, "cancelConfirm");
    EXPECT_EQ(kids[0].icon, "xmark");
    EXPECT_EQ(kids[0].tint, "#FF3B30");
    EXPECT_EQ(kids[1].icon, "checkmark");
    EXPECT_EQ(kids[1].tint, "#34C759");
    EXPECT_EQ(kids[1].actionType, "shell");
    EXPECT_EQ(kids[1].script, "echo hi");
    for (const SliceConfig& k : kids) {
        EXPECT_EQ(k.label, "");
        EXPECT_TRUE(k.hideLabel);
        EXPECT_TRUE(k.isSyntheticConfirm);
        EXPECT_FALSE(k.requireConfirm);
        EXPECT_EQ(k.undoSeconds, 0);
        EXPECT_NE(k.id, guarded().id);
    }
    // Pushed as a folder on the pill; a flick pushes it as a gesture.
    EXPECT_TRUE(ring->ringFiring().tryPushConfirmSubmenu(guarded(), "CLICK"));
    ASSERT_EQ(ring->ringFolders().submenuPath().size(), 1u);
    EXPECT_EQ(ring->ringFolders().submenuPath().back().id, guarded().id);
    EXPECT_EQ(model->slices.peek().size(), 2u);
    EXPECT_EQ(logged("[CONFIRM-CLICK]"),
              std::vector<std::string>{"[CONFIRM-CLICK] requireConfirm + style=submenu → push "
                                       "Confirm/Cancel for 'p2'"});
}

// This test verifies a guarded root pill beside an open bloom: it only closes the bloom.
TEST_F(ConfirmFlows, BesideABloomOnlyClosesIt) {
    model->satelliteParent = 5;
    model->fanOpen = true;
    model->satelliteSlices = pills(2, "s");
    EXPECT_TRUE(ring->ringFiring().tryPushConfirmSubmenu(guarded(), "CLICK"));
    EXPECT_FALSE(model->satelliteParent.peek());
    EXPECT_TRUE(ring->ringFolders().submenuPath().empty());
    EXPECT_EQ(logged("[SATELLITE] close:"),
              std::vector<std::string>{
                  "[SATELLITE] close: confirmRing (app) from tryPushConfirmSubmenu(for:source:)"});
}

// This test verifies the flanks: entering tells the trigger engine, clears the one-commit mark and
// pins the hover; the confirm flank fires the pill as a Yes and leaves the flanks drawn; the
// other flank slides them back along the close curve and clears every piece once home.
TEST_F(ConfirmFlows, InlineFlanks) {
    style(ConfirmStyle::inline_);
    ring->ringFiring().sessionCommittedForTesting() = true;
    EXPECT_TRUE(ring->ringFiring().tryPushConfirmSubmenu(guarded(), "CLICK"));
    EXPECT_EQ(model->confirmFlankPillID.peek(), guarded().id);
    EXPECT_TRUE(engine.confirmActive);
    EXPECT_FALSE(ring->ringFiring().sessionCommitted());
    EXPECT_EQ(model->hoveredSlice.peek(), 2);
    EXPECT_TRUE(ring->ringFiring().confirmIsWaiting());
    EXPECT_EQ(logged("[CONFIRM-CLICK] inline flank for 'p2' petal=false").size(), 1u);

    // The way back.
    ring->ringFiring().commitConfirmFlank(std::nullopt);
    EXPECT_TRUE(ring->ringFiring().confirmRetracting());
    EXPECT_FALSE(engine.confirmActive);
    EXPECT_FALSE(ring->ringFiring().confirmIsWaiting());
    advance(FolderClose::duration() + 0.1);
    EXPECT_FALSE(ring->ringFiring().confirmRetracting());
    EXPECT_FALSE(model->confirmFlankPillID.peek());
    EXPECT_EQ(model->confirmPullT.peek(), 0);

    // The confirm flank.
    ring->ringFiring().enterInlineConfirm(guarded(), "CLICK");
    ring->ringFiring().commitConfirmFlank(1);
    EXPECT_FALSE(engine.confirmActive);
    EXPECT_FALSE(ring->ringFiring().confirmIsWaiting());
    EXPECT_EQ(model->confirmFlankPillID.peek(), guarded().id) << "drawn under the fire echo";
    EXPECT_EQ(logged("[ALT-DOORS] fire 'p2'").size(), 1u);
}

// This test verifies the retract's length: one started 0.1 s into the pull-out ends sooner than
// one after the pull settled; slow animations stretch it about eightfold.
TEST_F(ConfirmFlows, RetractTiming) {
    style(ConfirmStyle::inline_);
    // How long the retract runs, started `after` seconds into the pull.
    const auto retractTakes = [this](double after) {
        ring->ringFiring().exitInlineConfirm();
        ring->ringFiring().enterInlineConfirm(guarded(), "CLICK");
        advance(after);
        ring->ringFiring().retractInlineConfirm();
        double took = 0;
        while (ring->ringFiring().confirmRetracting() && took < 10) {
            advance(1.0 / 120);
            took += 1.0 / 120;
        }
        return took;
    };
    const double settled = retractTakes(1.0);
    EXPECT_LT(retractTakes(0.1), settled);
    editConfig([](RadialConfig& c) { c.slowAnimations = true; });
    // The pull-out is slowed too: wait until it has surely settled.
    EXPECT_NEAR(retractTakes(10.0) / settled, 1 / 0.12, 1.0);
}

}  // namespace
}  // namespace kestramond
