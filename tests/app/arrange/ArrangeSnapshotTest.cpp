// The root ring mid-drag in arrange mode, for people to look at: pill 0 held over seat 3, the
// preview of the swap and the drop marker published by the hover.

#include <gtest/gtest.h>

#include <memory>

#include "../ring/RingFixture.h"
#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/ArrangeSnapshot.h"
#include "Kestramond/session/RadialMenuPanel.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/view/RingMetrics.h"
#include "Kestramond/view/SatSeat.h"
#include "Kestramond/view/sprites/SpritePass.h"
#include "KestramondCore/arrange/DualList.h"

namespace kestramond {
namespace {

class ArrangeSnapshot : public testing::RingFixture {
protected:
    void TearDown() override {
        SpritePass::clear();
        ring.reset();
        RingFixture::TearDown();
    }
    // The root ring in arrange mode on `rows`, stored as the universal menu's start layer; the
    // controller draws through this fixture's model and the panel frames the hosted ring.
    void arrangeOn(const std::vector<SliceConfig>& rows) {
        model.slices = rows;
        model.editArrangeMode = true;
        model.emergence.bodyT = 1.0;
        RingMetrics::fixedSlotTable = DualList::slotTable(rows, 8);
        ring = std::make_unique<RadialMenuController>();
        ring->stateForTesting().model =
            std::shared_ptr<KestramondModel>(&model, [](KestramondModel*) {});
        const double side = 2 * h();
        ring->stateForTesting().panel = std::make_shared<RadialMenuPanel>(side);
        ring->panel()->setFrame({300, 200, side, side}, false);
        RadialConfig copy = ConfigManager::shared().config();
        const LayerRef ref = *copy.editableStartRef("universal");
        copy.setSlices(rows, ref);
        ConfigManager::shared().save(std::move(copy));
        RingSession::Layer layer;
        layer.id = ref.layerID;
        layer.slices = rows;
        ring->stateForTesting().sessionMenu.key = "universal";
        ring->setEffectiveLayers({layer});
        ring->stateForTesting().currentLayerID = layer.id;
        ring->arrangeDrag().dragStateForTesting().editDragBaseTable = RingMetrics::fixedSlotTable;
    }
    std::unique_ptr<RadialMenuController> ring;
};

// This test verifies that a hover publishes a picture the ring can draw: the swap partner's
// previewed seat, the held pill's seat and the inner marker, then writes the picture.
TEST_F(ArrangeSnapshot, MainHover) {
    std::vector<SliceConfig> rows = model.slices();
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i].slot = static_cast<int>(i);
    arrangeOn(rows);
    ring->arrangeDrag().dragStateForTesting().editDragSourceSlot = 0;
    model.editDragIndex = 0;

    const platform::Point from = *ring->arrangeMode().slotScreenPoint(0);
    const platform::Point over = *ring->arrangeMode().slotScreenPoint(3) + platform::Point(6, -4);
    model.hand.offset = platform::Size(over.x - from.x, from.y - over.y);
    ring->arrangeDrag().arrangeMainHover(ArrangeSurface::root, over, 0);

    ASSERT_TRUE(model.arrangePreview.peek());
    EXPECT_EQ(model.arrangePreview.peek()->at(rows[3].id), (SatSeat{0, false}));
    EXPECT_EQ(model.satPreviewHeldSeat.peek(), (SatSeat{3, false}));
    EXPECT_EQ(model.editDragPreviewDst.peek(), 3);
    EXPECT_EQ(model.arrangeInnerTarget.peek(), 3);
    EXPECT_TRUE(std::filesystem::exists(ringSnapshot("main-hover", "arrange")));
}

// This test verifies the alternative's hover picture: pill 1's alternative, parked on seat 5,
// held over row 3's main publishes the trade preview (the alternative on row 3's seat) and the
// origin pin, then writes the picture.
TEST_F(ArrangeSnapshot, AltHover) {
    std::vector<SliceConfig> rows = model.slices();
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i].slot = static_cast<int>(i);
    rows.resize(5);
    SliceConfig alt;
    alt.label = "Alt";
    alt.icon = "star.fill";
    alt.slot = 5;
    rows[1].altActionBox = std::vector<SliceConfig>{alt};
    arrangeOn(rows);
    ring->arrangeDrag().dragStateForTesting().editPressPoint =
        *ring->arrangeMode().arrangeShelfScreenPoint(ArrangeSurface::root, 5);
    model.editDragAltIndex = 1;

    const platform::Point from =
        *ring->arrangeMode().arrangeShelfScreenPoint(ArrangeSurface::root, 5);
    const platform::Point over = *ring->arrangeMode().slotScreenPoint(3) + platform::Point(4, -3);
    model.hand.offset = platform::Size(over.x - from.x, from.y - over.y);
    ring->arrangeDrag().arrangeAltHover(ArrangeSurface::root, over, 1);

    ASSERT_TRUE(model.arrangePreview.peek());
    EXPECT_TRUE(ring->arrangeDrag().dragState().satAltInnerSimPublished);
    EXPECT_EQ(model.satPreviewHeldSeat.peek(), (SatSeat{3, false}));
    EXPECT_EQ(model.altDragOriginPin.peek(),
              (std::unordered_map<platform::Uuid, int>{{alt.id, 5}}));
    EXPECT_TRUE(std::filesystem::exists(ringSnapshot("alt-hover", "arrange")));
}

}  // namespace
}  // namespace kestramond
