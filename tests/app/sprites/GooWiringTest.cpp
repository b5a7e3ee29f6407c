// The goo band placed through the real picture: its renderer, hidden without a picture, the
// frame it is handed, and the goo ticks marking bands.

#include "Kestramond/menu/RadialMenuController.h"
#include "Platform/drawing/GooLayer.h"
#include "Platform/drawing/Image.h"
#include "Platform/runtime/Clock.h"
#include "tests/app/bands/BandFixture.h"

namespace kestramond::testing {
namespace {

// Puts a goo band into the real view machinery and looks at what its renderer was given and what
// it drew. band() makes the view, and applyDirty() then creates the renderer and either hands it a
// frame or hides its layer. Later steps mark the band dirty, release the window's drawing or run a
// goo tick, and compare the result with the earlier state. The override for the goo pass is
// static, so it must not outlive a test.
class GooWiringTest : public BandFixture {
protected:
    void TearDown() override {
        RadialMenuController::gooPassOverride.reset();
        BandFixture::TearDown();
    }
};

TEST_F(GooWiringTest, AGooBandWithoutAPictureMakesItsRendererAndHidesIt) {
    // Set before the band is made and applied, so that the first apply already finds no picture.
    RadialMenuController::gooPassOverride = 0;
    RingLayerView& goo = band(RingBandSlot::gooField());
    RingLayerView::applyDirty();
    ASSERT_TRUE(goo.gooRenderer);
    const auto& sublayers = goo.root->sublayers();
    // The layer is attached even though nothing was drawn; it is hidden, not left out.
    EXPECT_NE(std::find(sublayers.begin(), sublayers.end(), goo.gooRenderer->layer()),
              sublayers.end());
    EXPECT_TRUE(goo.gooRenderer->layer()->hidden());
    EXPECT_FALSE(goo.gooRenderer->lastDrawn());
}

TEST_F(GooWiringTest, APictureIsDrawnOverTheGooExtentAndNotAgainWhenEqual) {
    RingLayerView& goo = band(RingBandSlot::gooField());
    RingLayerView::applyDirty();
    ASSERT_TRUE(goo.gooRenderer);
    EXPECT_FALSE(goo.gooRenderer->layer()->hidden());
    ASSERT_TRUE(goo.gooRenderer->lastDrawn());
    const auto& frame = *goo.gooRenderer->lastDrawn();
    EXPECT_EQ(frame.extent, content.gooExtent());
    EXPECT_EQ(frame.picture, *content.gooFieldPicture());
    EXPECT_TRUE(frame.neverBlocks);
    const int drawn = goo.gooRenderer->drawnFrames();
    // Marking the band forces another apply, but the picture equals the last one, so the count of
    // drawn frames must stand still.
    goo.dirty("test");
    RingLayerView::applyDirty();
    EXPECT_EQ(goo.gooRenderer->drawnFrames(), drawn);
}

// The ring's panel keeps its drawing at the idle release, but not its goo: the entrance draws
// that afresh, with the pixels it had.
TEST_F(GooWiringTest, AtTheIdleReleaseAKeptPanelsGooGoesAndComesBackAlike) {
    RingLayerView& goo = band(RingBandSlot::gooField());
    RingLayerView::applyDirty();
    ASSERT_TRUE(goo.gooRenderer);
    ASSERT_TRUE(goo.gooRenderer->layer()->composite());
    // Taken before the release, because the layer has no composite afterwards.
    const platform::drawing::Bitmap before = *goo.gooRenderer->layer()->composite()->bitmap;
    window->setKeepsDrawingWhenIdle(true);
    window->releaseDrawing();
    EXPECT_FALSE(goo.gooRenderer->layer()->composite());
    goo.dirty("test");
    // The picture is the same as before the release, yet it must be drawn again and not skipped as
    // equal.
    RingLayerView::applyDirty();
    ASSERT_TRUE(goo.gooRenderer->layer()->composite());
    EXPECT_TRUE(*goo.gooRenderer->layer()->composite()->bitmap == before);
}

TEST_F(GooWiringTest, TheFrameTickMarksTheGooBand) {
    RingLayerView& goo = band(RingBandSlot::gooField());
    RingLayerView& other = band(RingBandSlot::altRows(ArrangeSurface::root, 0));
    RingLayerView::applyDirty();
    model.gooBusy = true;
    // Cleared by hand after the apply, so a mark seen below can only come from the tick.
    goo.poseDirty = false;
    other.poseDirty = false;
    // About one frame at 60 Hz past the present time.
    RingLayerView::tickGooFields(platform::Clock::shared().mediaTime() + 0.016);
    EXPECT_TRUE(goo.poseDirty);
}

}  // namespace
}  // namespace kestramond::testing
