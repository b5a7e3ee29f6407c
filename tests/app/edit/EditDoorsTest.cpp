// The doors into and out of arrange mode: the refusals, the headroom (48 pt giving 112, none
// counted in arrange), the petals' placeholders taken off, the exit waiting 0.36 s for blank
// petals to glide closed, the glide home after "escape", the deck's close, and stepping out of
// a folder's arrange.

#include <gtest/gtest.h>

#include <fstream>

#include "EditFixture.h"
#include "Platform/sim/Desktop.h"

namespace kestramond::testing {
namespace {

class EditDoors : public EditFixture {
protected:
    void SetUp() override {
        EditFixture::SetUp();
        std::vector<SliceConfig> rows = pills(4);
        for (std::size_t i = 0; i < rows.size(); ++i) rows[i].slot = static_cast<int>(i);
        openStored(rows);
    }
    platform::Point panelCentre() const {
        return {ring->panel()->frame().midX(), ring->panel()->frame().midY()};
    }
};

// This test verifies the three refusals, in order, each leaving arrange mode off: the save latch
// (its reason shown), a held trigger, a ring of only its hub.
TEST_F(EditDoors, EntryIsRefusedWhileLatchedHeldOrEmpty) {
    ring->setIsTriggerActivelyHeld(true);
    ring->arrangeMode().enterArrangeMode("test");
    EXPECT_EQ(logged("[EDIT] arrange refused ← test — a trigger is held (tap mode only)").size(),
              1u);
    ring->setIsTriggerActivelyHeld(false);
    model->hubAlone = true;
    ring->arrangeMode().enterArrangeMode("test");
    EXPECT_EQ(logged("[EDIT] arrange refused ← test — no app under the pointer, nothing to "
                     "arrange")
                  .size(),
              1u);
    model->hubAlone = false;
    EXPECT_FALSE(model->editArrangeMode.peek());

    { std::ofstream(ConfigManager::shared().configFile()) << "{ broken"; }
    ConfigManager::shared().load();
    ASSERT_TRUE(ConfigManager::shared().saveLatchedOff());
    ring->arrangeMode().enterArrangeMode("test");
    EXPECT_EQ(logged("[EDIT] arrange ← test refused — the save latch is on (config.json did not "
                     "decode)")
                  .size(),
              1u);
    EXPECT_FALSE(model->editArrangeMode.peek());
}

// This test verifies entry: the headroom of a 48 pt pill is 112 pt and none of the panel is kept
// from the trigger engine in arrange mode; the petals' placeholders and a waiting seat are
// forgotten; the engine counts edit mode on.
TEST_F(EditDoors, EntryAppliesTheHeadroomAndTakesOffThePlaceholders) {
    editConfig([](RadialConfig& c) { c.appearance.pillSize = 48; });
    EXPECT_EQ(ring->arrangeMode().arrangeHeadroomInset(), 112);
    SliceConfig seat = EditMode::makeAddSeat(3, false);
    model->satelliteParent = 1;
    model->satelliteSlices = std::vector<SliceConfig>{pill("s0"), seat};
    edit().stateForTesting().revealedPetalSeatSlots = {3};
    ring->arrangeMode().enterArrangeMode("test");
    EXPECT_TRUE(model->editArrangeMode.peek());
    EXPECT_EQ(engine.menuHitFrame(), ring->panel()->frame());
    EXPECT_EQ(model->satelliteSlices.peek().size(), 1u);
    EXPECT_TRUE(edit().state().revealedPetalSeatSlots.empty());
    EXPECT_TRUE(engine.editModeActive.load());
}

// This test verifies the exit: with two blank petals open it lets them glide closed and hands the
// ring back 0.36 s later; "escape" glides the pointer to the panel's centre, another reason
// leaves it; the deck's session closes the whole ring.
TEST_F(EditDoors, TheExitWaitsForBlankPetalsAndEscapeGlidesHome) {
    std::vector<SliceConfig> rows = stored();
    rows[1] = folder("F", {pill("f0"), SliceConfig::blank(platform::Uuid::random()),
                           SliceConfig::blank(platform::Uuid::random())});
    rows[1].slot = 1;
    openStored(rows);
    model->editArrangeMode = true;
    model->satelliteParent = 1;
    model->satelliteSlices = *rows[1].children;
    ring->arrangeMode().leaveArrange("test");
    EXPECT_EQ(logged("[ARRANGE] exit: empty slices glide closed (committed) → leaving in one "
                     "settle")
                  .size(),
              1u);
    EXPECT_TRUE(model->editArrangeMode.peek());
    advance(0.35);
    EXPECT_TRUE(model->editArrangeMode.peek());
    advance(0.02);
    EXPECT_FALSE(model->editArrangeMode.peek());

    model->satelliteParent = std::nullopt;
    model->satelliteSlices = std::vector<SliceConfig>{};
    for (const char* via : {"other", "escape key"}) {
        SCOPED_TRACE(via);
        const platform::Point away = panelCentre() + platform::Point{90, 40};
        pointerAt(away);
        model->editArrangeMode = true;
        ring->arrangeMode().leaveArrange(via);
        EXPECT_FALSE(model->editArrangeMode.peek());
        advance(0.5);
        if (std::string(via) == "other") {
            EXPECT_EQ(desktop().pointer(), away);
        } else {
            EXPECT_NEAR(desktop().pointer().x, panelCentre().x, 1);
            EXPECT_NEAR(desktop().pointer().y, panelCentre().y, 1);
        }
    }

    ring->setControlDeckSession(true);
    model->editArrangeMode = true;
    ring->arrangeMode().leaveArrange("bar done");
    EXPECT_EQ(logged("[EDIT] arrange mode → close (bar done; the deck has no ring to hand back)")
                  .size(),
              1u);
    EXPECT_FALSE(ring->isVisible());
}

// This test verifies stepping out of a folder's arrange: its blank petals go at once, the folder
// closes, the root's alternatives stand out again.
TEST_F(EditDoors, SteppingOutOfAFolderRemovesItsBlanks) {
    std::vector<SliceConfig> rows = stored();
    rows[2] = folder("F", {pill("f0"), SliceConfig::blank(platform::Uuid::random())});
    rows[2].slot = 2;
    openStored(rows);
    model->editArrangeMode = true;
    model->satelliteParent = 2;
    model->satelliteSlices = *rows[2].children;
    model->setAltRootOut(0.2);
    ring->arrangeMode().arrangeStepOutOfFolder("test", ArrangeHand::stays);
    EXPECT_FALSE(model->satelliteParent.peek());
    EXPECT_EQ(model->altReveal.rootOut(), 1);
    EXPECT_EQ(stored()[2].children->size(), 1u);
    EXPECT_EQ(logged("[EDIT] test → back to the root's arrange").size(), 1u);
}

}  // namespace
}  // namespace kestramond::testing
