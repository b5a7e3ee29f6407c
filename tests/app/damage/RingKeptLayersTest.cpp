// The ring's panel drawn from what it keeps between the steps of its emergence (its glass cut
// from the picture under it filtered once, its sprites shrunk in two passes, its faded layers
// grouped only where they draw) shows, at every step
// of an opening and of the close that reverses it, what the panel drawn whole through Cairo
// alone shows, within a few /255: over a picture of what lies under the ring and the two ends of
// the veil's fade below it, as the X11 desktop gives the panel its backdrop.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "../menu/SessionFixture.h"
#include "Kestramond/session/RingComposition.h"
#include "Platform/appkit/Views.h"
#include "Platform/appkit/WindowBacking.h"
#include "Platform/drawing/BackdropLayer.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/drawing/ImageShrink.h"
#include "Platform/drawing/LayerRenderer.h"
#include "Platform/drawing/TextShaper.h"
#include "Platform/testing/Probe.h"

namespace kestramond {
namespace {

namespace drawing = platform::drawing;

class RingKeptLayers : public testing::SessionFixture {
protected:
    static constexpr double kScale = 1;  // as the X11 desktop draws it
    static constexpr int kMostGap = 3;

    void TearDown() override {
        drawing::detail::setShrinkPasses(true);
        drawing::setBackdropCrops(true);
        drawing::setLayerGroupCuts(true);
        testing::SessionFixture::TearDown();
    }

    // Fine stripes for the blur to smooth, as a wallpaper and as the same under the veil.
    static std::shared_ptr<drawing::Bitmap> striped(int w, int h, std::uint32_t dark,
                                                    std::uint32_t light) {
        auto picture = std::make_shared<drawing::Bitmap>(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                picture->pixels[static_cast<std::size_t>(y) * w + x] =
                    (x / 4 + y / 6) % 2 ? light : dark;
        return picture;
    }

    // One step with the veil at `veil` of its fade: the kept picture brought up to date, then the
    // panel drawn whole through Cairo alone, compared. Answers the largest gap.
    int stepMatches(const std::string& step, double veil, bool snapshot) {
        if (auto host = ring().ringComposition().liveHostView()) host->updateNow();
        drawing::ShaperScope pango(drawing::TextShaper::pango());
        const platform::Size size = panel().frame().size;
        const int w = static_cast<int>(size.width * kScale), h = static_cast<int>(size.height * kScale);
        if (!under_ || under_->width != w || under_->height != h) {
            under_ = striped(w, h, 0xFF1E2A3Au, 0xFFC8D0D8u);
            veiled_ = striped(w, h, 0xFF0A0E14u, 0xFF505860u);
        }
        drawing::BackdropScope scope(
            drawing::BackdropSource{under_, 0, 0, 0x0E1E16u, veiled_, 0x0E1E17u, veil});
        backing.update(panel(), kScale);
        drawing::detail::setShrinkPasses(false);
        drawing::setBackdropCrops(false);
        drawing::setLayerGroupCuts(false);
        const drawing::Image whole = platform::renderWindowContent(panel(), kScale);
        drawing::detail::setShrinkPasses(true);
        drawing::setBackdropCrops(true);
        drawing::setLayerGroupCuts(true);
        const drawing::RenderSurface& kept = *backing.surface();
        EXPECT_EQ(kept.pixelWidth(), whole.pixelWidth()) << step;
        if (kept.pixelWidth() != whole.pixelWidth() || kept.pixelHeight() != whole.pixelHeight())
            return 255;
        const int gap = platform::testing::comparePixels(kept, *whole.bitmap).largestGap;
        EXPECT_LE(gap, kMostGap) << step;
        if (snapshot || (gap > kMostGap && !failed_)) {
            failed_ = failed_ || gap > kMostGap;
            whole.writePng(platform::testing::snapshotPath(step + "-whole", "kept-layers"));
            drawing::Bitmap pixels(kept.pixelWidth(), kept.pixelHeight());
            for (int y = 0; y < pixels.height; ++y)
                for (int x = 0; x < pixels.width; ++x)
                    pixels.pixels[static_cast<std::size_t>(y) * pixels.width + x] =
                        reinterpret_cast<const std::uint32_t*>(
                            reinterpret_cast<const unsigned char*>(kept.pixels()) +
                            static_cast<std::ptrdiff_t>(y) * kept.stride())[x];
            drawing::Image::fromBitmap(std::move(pixels), 1)
                .writePng(platform::testing::snapshotPath(step + "-kept", "kept-layers"));
        }
        return gap;
    }

    platform::WindowBacking backing;
    std::shared_ptr<drawing::Bitmap> under_, veiled_;
    bool failed_ = false;
};

// This test verifies every step of the emergence, from the chord until the ring is still, and of
// the close that reverses it, as the veil fades in under the panel and out again: the kept
// picture is the panel drawn whole through Cairo alone within 3/255.
TEST_F(RingKeptLayers, EveryStepOfAnEmergenceAndItsCloseIsThePanelDrawnWhole) {
    launch();
    typeMainChord();
    ASSERT_TRUE(ring().isVisible());
    constexpr int kOpening = 48;
    int worst = 0;
    for (int frame = 0; frame < kOpening; ++frame) {
        const double veil = std::min(1.0, frame / 24.0);
        worst = std::max(worst, stepMatches("opening-" + std::to_string(frame), veil, frame == 18 || frame == 30));
        frames(1);
    }
    ring().dismiss(true, "test");
    int closing = 0;
    // The ring counts as gone at once; its panel draws the close until it is parked.
    for (int frame = 0; frame < 36 && panel().isVisible(); ++frame, ++closing) {
        const double veil = std::max(0.0, 1 - frame / 24.0);
        worst = std::max(worst, stepMatches("closing-" + std::to_string(frame), veil, frame == 3));
        frames(1);
    }
    EXPECT_GT(closing, 4) << "the close is drawn over several steps";
    RecordProperty("largest_gap", worst);
    RecordProperty("closing_steps", closing);
}

}  // namespace
}  // namespace kestramond
