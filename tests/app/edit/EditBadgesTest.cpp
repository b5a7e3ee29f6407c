// Clicks in edit mode against the pen's badges at pill size 60: the minus badge's reach (18 pt
// against 18.5 pt), a badge before the body, no minus on the compass, the alternative's shelf
// plus, the open folder's gear and a click off everything; the hub pen's gear.

#include <gtest/gtest.h>

#include "EditFixture.h"
#include "Kestramond/arrange/edit/EditorRoute.h"
#include "Kestramond/session/RingGeometry.h"
#include "KestramondCore/kinds/Pomodoro.h"
#include "Platform/drawing/Font.h"

namespace kestramond::testing {
namespace {

class EditBadges : public EditFixture {
protected:
    void SetUp() override {
        EditFixture::SetUp();
        editConfig([](RadialConfig& c) { c.appearance.pillSize = 60; });
        std::vector<SliceConfig> rows{pill("Mail"), withAlt(pill("Safari")),
                                      folder("Docs", pills(2, "d"))};
        for (std::size_t i = 0; i < rows.size(); ++i) rows[i].slot = static_cast<int>(i * 2);
        openStored(rows);
        saved = stored();
    }
    platform::Point centreOf(int index) { return *ring->ringGeometry().pillScreenPoint(index); }
    void pen(int index) { edit().setEditPill(saved[static_cast<std::size_t>(index)].id); }
    std::vector<SliceConfig> saved;
};

// This test verifies the minus badge's reach at pill size 60 (o = 25.2): 18 pt from it asks for
// deletion, 18.5 pt does not and the click leaves edit mode; a click in both the badge and the
// body is the badge's.
TEST_F(EditBadges, TheMinusBadgeReaches18Points) {
    const platform::Point c = centreOf(0);
    const platform::Point badge = c + platform::Point{-25.2, 25.2};
    const struct {
        const char* name;
        platform::Point at;
        bool asks;
    } cases[] = {
        {"18 pt out", badge + platform::Point{-18, 0}, true},
        {"18.5 pt out", badge + platform::Point{-18.5, 0}, false},
        {"badge and body", c + platform::Point{-20, 20}, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        model->arrangeDeleteAsk = std::nullopt;
        pen(0);
        const bool used = edit().handleEditBadgeClick(k.at);
        EXPECT_EQ(used, k.asks);
        EXPECT_EQ(model->arrangeDeleteAsk.peek().has_value(), k.asks);
        if (k.asks) {
            EXPECT_EQ(model->arrangeDeleteAsk.peek()->index, 0);
        } else {
            EXPECT_EQ(model->editBadgePill.peek(), std::nullopt);
            EXPECT_EQ(logged("[EDIT] click off badges → exit edit mode").size(), 1u);
        }
    }
}

// This test verifies the compass (no minus badge: the same click opens the editor on the body),
// the shelf plus of a pill without an alternative, and the card of one with an alternative.
TEST_F(EditBadges, TheCompassHasNoMinusAndTheShelfOpensTheAlternative) {
    ring->stateForTesting().lane = TriggerStep::Lane::compass;
    pen(0);
    EXPECT_TRUE(edit().handleEditBadgeClick(centreOf(0) + platform::Point{-20, 20}));
    EXPECT_FALSE(model->arrangeDeleteAsk.peek());
    EXPECT_EQ(edit().liveEditRouteNow(), EditorRoute::main(saved[0].id));
    edit().exitLiveEdit(false);

    ring->stateForTesting().lane = TriggerStep::Lane::main;
    pen(0);
    const std::optional<platform::Point> shelf =
        ring->ringGeometry().rootShelfScreenPoint(saved[0].id);
    ASSERT_TRUE(shelf);
    EXPECT_TRUE(edit().handleEditBadgeClick(*shelf));
    EXPECT_EQ(edit().liveEditRouteNow(), EditorRoute::alt(saved[0].id));
    EXPECT_EQ(logged("[EDIT] shelf plus → new alternative, pill " + saved[0].id.toString())
                  .size(),
              1u);
    edit().exitLiveEdit(false);

    pen(1);
    const std::optional<platform::Point> card =
        ring->ringGeometry().rootShelfScreenPoint(saved[1].id);
    ASSERT_TRUE(card);
    EXPECT_TRUE(edit().handleEditBadgeClick(*card));
    EXPECT_EQ(edit().liveEditRouteNow(), EditorRoute::alt(saved[1].id));
    edit().exitLiveEdit(false);
}

// This test verifies the open folder's own pill: its gear enters the folder's arrange, a body
// click leaves edit mode; in arrange mode a click that hits nothing answers false.
TEST_F(EditBadges, TheOpenFoldersGearEntersItsArrange) {
    ring->ringFolders().openSatellite(2, *saved[2].children);
    ASSERT_EQ(model->satelliteParent.peek(), 2);
    pen(2);
    EXPECT_FALSE(edit().handleEditBadgeClick(centreOf(2)));
    EXPECT_EQ(logged("[EDIT] click off folder badges → exit edit mode").size(), 1u);
    pen(2);
    EXPECT_TRUE(edit().handleEditBadgeClick(centreOf(2) + platform::Point{25.2, 25.2}));
    EXPECT_TRUE(model->editArrangeMode.peek());

    pen(0);
    EXPECT_FALSE(edit().handleEditBadgeClick(hub() + platform::Point{0, 190}));
}

// This test verifies the hub pen: its gear logs the lane and enters arrange mode; without a lane
// or the compass flag any click only takes the pen off the hub.
TEST_F(EditBadges, TheHubGearEntersArrangeWithItsLane) {
    const double g = 0.42 * ConfigManager::shared().config().appearance.hubSize;
    edit().setEditHub(true);
    edit().setEditBadgeHubLane(MenuLane::contextual("com.example.mail"), false);
    EXPECT_TRUE(edit().handleEditBadgeClick(hub() + platform::Point{g, g}));
    EXPECT_EQ(logged("[EDIT] hub gear badge → arrange mode (contextual(bundleId: "
                     "\"com.example.mail\"))")
                  .size(),
              1u);
    EXPECT_TRUE(model->editArrangeMode.peek());
    EXPECT_FALSE(model->editBadgeHub.peek());

    model->editArrangeMode = false;
    edit().setEditHub(true);
    EXPECT_TRUE(edit().handleEditBadgeClick(hub() + platform::Point{g, g}));
    EXPECT_FALSE(model->editBadgeHub.peek());
    EXPECT_EQ(logged("[EDIT] hub gear badge").size(), 1u);
}

}  // namespace
}  // namespace kestramond::testing
