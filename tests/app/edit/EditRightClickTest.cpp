// The right click on the open ring: the pen on a pill, the hub into and out of arrange mode,
// the compass, a miss that ends edit mode (its line without a measured pill), the open folder's
// own pill, a petal before a root pill, and a layer button of the arrange bar.

#include <gtest/gtest.h>

#include "EditFixture.h"
#include "Kestramond/session/RingGeometry.h"
#include "KestramondCore/kinds/Pomodoro.h"
#include "Platform/drawing/Font.h"

namespace kestramond::testing {
namespace {

class EditRightClick : public EditFixture {
protected:
    void SetUp() override {
        EditFixture::SetUp();
        std::vector<SliceConfig> rows{pill("Mail"), pill("Safari"), folder("Docs", pills(2, "d"))};
        for (std::size_t i = 0; i < rows.size(); ++i) rows[i].slot = static_cast<int>(i * 2);
        openStored(rows);
        ring->stateForTesting().sessionMenu.kind = RingKind::universal;
        saved = stored();
    }
    platform::Point centreOf(int index) { return *ring->ringGeometry().pillScreenPoint(index); }
    double reach() const { return pillSize() * 0.5 + 6; }
    std::vector<SliceConfig> saved;
};

// This test verifies a right click on a pill, exactly at the reach, puts the pen on it; one far
// from every pill takes the pen off again and logs the nearest pill.
TEST_F(EditRightClick, APillTakesThePenAndAMissEndsEditMode) {
    edit().handlePanelRightClick(centreOf(1) + platform::Point{reach(), 0});
    EXPECT_EQ(model->editBadgePill.peek(), saved[1].id);
    EXPECT_EQ(logged("[EDIT] right-click → edit pill " + saved[1].id.toString() + " ('Safari')")
                  .size(),
              1u);

    model->editBadgeHub = true;
    edit().handlePanelRightClick(hub() + platform::Point{0, 185});
    EXPECT_EQ(model->editBadgePill.peek(), std::nullopt);
    EXPECT_FALSE(model->editBadgeHub.peek());
    ASSERT_EQ(logged("[EDIT] right-click missed pills → exit edit mode").size(), 1u);
    EXPECT_NE(logged("[EDIT] right-click missed pills")[0].find(" nearest="), std::string::npos);

    clearLog();
    model->slices = std::vector<SliceConfig>{};
    edit().handlePanelRightClick(hub() + platform::Point{0, 185});
    ASSERT_EQ(logged("[EDIT] right-click missed pills").size(), 1u);
    EXPECT_NE(logged("[EDIT] right-click missed pills")[0].find("nearest=none d=none hitR="),
              std::string::npos);
}

// This test verifies the hub: outside arrange mode it enters arrange mode (logging the lane);
// in arrange mode it leaves it; on the compass only the hub counts, every other right click only
// logs.
TEST_F(EditRightClick, TheHubEntersAndLeavesArrangeMode) {
    edit().handlePanelRightClick(hub());
    EXPECT_EQ(logged("[EDIT] right-click hub → arrange mode (universal)").size(), 1u);
    EXPECT_TRUE(model->editArrangeMode.peek());
    edit().handlePanelRightClick(hub());
    EXPECT_FALSE(model->editArrangeMode.peek());
    EXPECT_EQ(logged("[EDIT] arrange mode → ring (hub right-click)").size(), 1u);

    ring->stateForTesting().lane = TriggerStep::Lane::compass;
    edit().handlePanelRightClick(centreOf(0));
    EXPECT_EQ(logged("[EDIT] right-click in Compass — no edit badges").size(), 1u);
    EXPECT_EQ(model->editBadgePill.peek(), std::nullopt);
}

// This test verifies the open folder's own pill outside arrange mode (its arrange) and that a
// petal wins over a root pill.
TEST_F(EditRightClick, TheOpenFoldersPillEntersItsArrangeAndPetalsComeFirst) {
    ring->ringFolders().openSatellite(2, *saved[2].children);
    ASSERT_EQ(model->satelliteParent.peek(), 2);
    const std::optional<platform::Point> petal =
        ring->ringFolders().satellitePillScreenPoint(0, std::nullopt, std::nullopt);
    ASSERT_TRUE(petal);
    edit().handlePanelRightClick(*petal);
    EXPECT_EQ(model->editBadgePill.peek(), model->satelliteSlices.peek()[0].id);

    edit().handlePanelRightClick(centreOf(2));
    EXPECT_TRUE(model->editArrangeMode.peek());
    EXPECT_EQ(logged("[EDIT] folder hub right-click → submenu arrange").size(), 1u);
}

}  // namespace
}  // namespace kestramond::testing
