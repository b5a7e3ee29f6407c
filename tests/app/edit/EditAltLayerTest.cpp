// The alternative layer and the reveal, and the pen that holds an alternative face up: the
// layer's refusals and single flip run, the folder latch and its release, the reveal waiting for
// the mains and its spring-out and fold on the frame times, and the pen's latch, reveal and id.

#include <gtest/gtest.h>

#include <algorithm>

#include "EditFixture.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/session/RingClock.h"
#include "Platform/appkit/Window.h"
#include "Platform/ui/ControlTypes.h"

namespace kestramond::testing {
namespace {

class EditAltLayer : public EditFixture {
protected:
    std::size_t flipRuns() {
        const auto& runs = ring->ringClock().frameRuns();
        return static_cast<std::size_t>(std::count_if(
            runs.begin(), runs.end(), [](const auto& r) { return r->key == "ringFlip"; }));
    }
    // Root row 0 carries an alternative, row 1 does not.
    std::vector<SliceConfig> openWithAlt() {
        std::vector<SliceConfig> rows{withAlt(pill("Mail")), pill("Safari")};
        openStored(rows);
        return model->slices.peek();
    }
};

// This test verifies that turning the layer on is refused, with no change, while the ring is
// edited (arrange, live edit, a pen pill, the hub pen) and that turning it off never is; a second
// request changes nothing and one flip run serves both directions.
TEST_F(EditAltLayer, TurningOnIsRefusedWhileEditingAndOneFlipRunServes) {
    openWithAlt();
    const struct {
        const char* name;
        std::function<void(bool)> set;
    } editing[] = {
        {"arrange", [this](bool on) { model->editArrangeMode = on; }},
        {"live edit", [this](bool on) { edit().liveEditModeForTesting() = on; }},
        {"pen", [this](bool on) {
             model->editBadgePill =
                 on ? std::optional<platform::Uuid>(model->slices.peek()[1].id) : std::nullopt;
         }},
        {"hub pen", [this](bool on) { model->editBadgeHub = on; }},
    };
    for (const auto& e : editing) {
        SCOPED_TRACE(e.name);
        e.set(true);
        edit().setAltLayer(true);
        EXPECT_FALSE(model->altLayerActive.peek());
        EXPECT_EQ(model->ringFlip.peek().target, 0);
        EXPECT_EQ(flipRuns(), 0u);
        e.set(false);
    }

    edit().setAltLayer(true);
    EXPECT_TRUE(model->altLayerActive.peek());
    EXPECT_EQ(model->ringFlip.peek().target, 1);
    EXPECT_EQ(flipRuns(), 1u);
    edit().setAltLayer(true);
    EXPECT_EQ(flipRuns(), 1u);

    model->editArrangeMode = true;
    edit().setAltLayer(false);
    EXPECT_FALSE(model->altLayerActive.peek());
    EXPECT_EQ(model->ringFlip.peek().target, 0);
    EXPECT_EQ(flipRuns(), 1u);
}

// This test verifies the latch: refused while the layer is off, already latched or without a slot;
// released with the alternate key still held the layer stays on, otherwise it goes off.
TEST_F(EditAltLayer, TheLatchHoldsTheLayerUntilReleased) {
    const std::vector<SliceConfig> rows = openWithAlt();
    edit().latchAltLayerIfNeeded(rows[0].id);
    EXPECT_FALSE(edit().altLayerLatched());

    edit().setAltLayer(true);
    edit().latchAltLayerIfNeeded(std::nullopt);
    EXPECT_FALSE(edit().altLayerLatched());
    edit().latchAltLayerIfNeeded(rows[0].id);
    EXPECT_TRUE(edit().altLayerLatched());
    EXPECT_EQ(model->altLatchedPillID.peek(), rows[0].id);
    edit().latchAltLayerIfNeeded(rows[1].id);
    EXPECT_EQ(model->altLatchedPillID.peek(), rows[0].id);

    engine.holdsAlternatesKey = true;
    edit().releaseAltLayerLatch();
    EXPECT_FALSE(edit().altLayerLatched());
    EXPECT_EQ(model->altLatchedPillID.peek(), std::nullopt);
    EXPECT_TRUE(model->altLayerActive.peek());
    EXPECT_EQ(logged("[ALTLAYER] latch released — ⌥ held or locked=true").size(), 1u);

    engine.holdsAlternatesKey = false;
    edit().latchAltLayerIfNeeded(rows[0].id);
    edit().releaseAltLayerLatch();
    EXPECT_FALSE(model->altLayerActive.peek());
    EXPECT_EQ(logged("[ALTLAYER] latch released — ⌥ held or locked=false").size(), 1u);
}

// This test verifies the reveal on the frame times: it waits while the ring arrives, starts on
// the first frame the mains are in, is about 0.671 at 0.1 s, overshoots to about 1.045 at 0.25 s,
// and is exactly 1 from 0.9 s on.
TEST_F(EditAltLayer, TheRevealWaitsForTheMainsThenSpringsOut) {
    openWithAlt();
    model->emergence.bodyT = 0.9;
    edit().beginAltReveal("test");
    edit().stepAltReveal(10);
    EXPECT_TRUE(edit().state().altRevealPending);
    EXPECT_EQ(model->altRevealT(), 0);

    model->emergence.bodyT = 1;
    edit().stepAltReveal(10);
    EXPECT_FALSE(edit().state().altRevealPending);
    EXPECT_EQ(logged("[ALT-REVEAL] mains arrived → ⌥ pills spring out").size(), 1u);
    edit().stepAltReveal(10.1);
    EXPECT_NEAR(model->altRevealT(), 0.671, 0.002);
    edit().stepAltReveal(10.25);
    EXPECT_NEAR(model->altRevealT(), 1.045, 0.002);
    edit().stepAltReveal(10.9);
    EXPECT_EQ(model->altRevealT(), 1);
    EXPECT_EQ(edit().state().altRevealStartedAt, 0);
}

// This test verifies the pen's reveal: a pen on a root pill with an alternative takes the latch
// and arms the reveal; clearing it part way folds home from that value (0.8 → 0.4 at 0.11 s → 0
// at 0.22 s, the revealed pill cleared) and releases the pen's latch.
TEST_F(EditAltLayer, ThePenTakesTheLatchAndItsClearingFoldsHome) {
    const std::vector<SliceConfig> rows = openWithAlt();
    edit().setAltLayer(true);
    edit().setEditPill(rows[0].id);
    EXPECT_TRUE(edit().altLayerLatched());
    EXPECT_TRUE(edit().state().editBadgeOwnsLatch);
    EXPECT_EQ(model->revealedPillID.peek(), rows[0].id);
    EXPECT_TRUE(edit().state().altRevealPending);
    EXPECT_TRUE(engine.editModeActive.load());
    EXPECT_EQ(logged("[ALT-REVEAL] armed (right-click pen)").size(), 1u);

    model->setAltRevealT(0.8);
    edit().setEditPill(std::nullopt);
    EXPECT_FALSE(edit().altLayerLatched());
    EXPECT_FALSE(model->altLayerActive.peek());
    EXPECT_FALSE(engine.editModeActive.load());
    EXPECT_EQ(ring->ringHand().awaitingFreshContactID(), rows[0].id);
    EXPECT_EQ(logged("[ALT-REVEAL] pen cleared → the ⌥ folds home from 0.80").size(), 1u);
    edit().stepAltReveal(20);
    EXPECT_NEAR(model->altRevealT(), 0.8, 1e-9);
    edit().stepAltReveal(20.11);
    EXPECT_NEAR(model->altRevealT(), 0.4, 1e-9);
    edit().stepAltReveal(20.221);
    EXPECT_EQ(model->altRevealT(), 0);
    EXPECT_EQ(model->revealedPillID.peek(), std::nullopt);
}

// This test verifies the pen's edges: a latch the pen did not take stays when the pen goes; with
// a folder open a root pen reveals nothing and a petal pen reveals the petal (no latch); a pen
// cleared with t at 0 cuts the reveal at once; a hidden ring records no fresh touch; in arrange
// mode the reveal is left alone.
TEST_F(EditAltLayer, ThePenLeavesOtherLatchesAndFoldersAlone) {
    const std::vector<SliceConfig> rows = openWithAlt();
    edit().setAltLayer(true);
    edit().latchAltLayerIfNeeded(rows[1].id);
    edit().setEditPill(rows[0].id);
    EXPECT_FALSE(edit().state().editBadgeOwnsLatch);
    edit().setEditPill(std::nullopt);
    EXPECT_TRUE(edit().altLayerLatched());
    EXPECT_EQ(model->revealedPillID.peek(), std::nullopt);
    EXPECT_FALSE(edit().state().altRevealFoldFrom);

    const SliceConfig petal = pill("petal");
    model->satelliteParent = 1;
    model->satelliteSlices = std::vector<SliceConfig>{petal};
    edit().setEditPill(rows[0].id);
    EXPECT_EQ(model->revealedPillID.peek(), std::nullopt);
    edit().setEditPill(petal.id);
    EXPECT_EQ(model->revealedPillID.peek(), petal.id);

    ring->setVisible(false);
    ring->ringHand().setAwaitingFreshContactID(std::nullopt);
    edit().setEditPill(std::nullopt);
    EXPECT_EQ(ring->ringHand().awaitingFreshContactID(), std::nullopt);

    ring->setVisible(true);
    model->editArrangeMode = true;
    model->setAltRevealT(0.5);
    edit().setEditPill(rows[1].id);
    EXPECT_EQ(model->editBadgePill.peek(), rows[1].id);
    EXPECT_FALSE(edit().state().altRevealPending);
    EXPECT_EQ(model->altRevealT(), 0.5);
}

// This test verifies `ownID`: an alternative shown in its main's place answers the alternative's
// stored id, and the shown id once its main has lost the alternative.
TEST_F(EditAltLayer, AnAlternativeInItsMainsPlaceAnswersItsOwnID) {
    const std::vector<SliceConfig> rows = openWithAlt();
    SliceConfig shown = *rows[0].altAction();
    shown.id = rows[0].id;
    shown.isAltSubstituted = true;
    EXPECT_EQ(edit().ownID(shown), rows[0].altAction()->id);
    EXPECT_EQ(edit().ownID(rows[1]), rows[1].id);

    SliceConfig plain = rows[0];
    plain.altActionBox.reset();
    editConfig([&](RadialConfig& c) { c.setSlices({plain, rows[1]}, storedRef()); });
    EXPECT_EQ(edit().ownID(shown), rows[0].id);
}

}  // namespace
}  // namespace kestramond::testing
