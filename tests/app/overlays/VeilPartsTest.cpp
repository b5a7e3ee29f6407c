// The veil drawn in parts: at each step of its close, its kept picture brought up to date where
// the shrinking disc's rim passed is the veil drawn whole at that step (blur, tint and grain
// alike); its blur under its top fade put down row by row as its faded group shows it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "Platform/appkit/Views.h"
#include "Platform/appkit/WindowBacking.h"
#include "Platform/drawing/BackdropLayer.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/drawing/LayerRenderer.h"
#include "Platform/drawing/Path.h"
#include "tests/app/overlays/VeilFixture.h"

namespace kestramond::testing {
namespace {

namespace drawing = platform::drawing;

class VeilParts : public VeilFixture {
protected:
    // A screen picture with detail at every scale: a slow gradient under stripes and squares.
    static std::shared_ptr<drawing::Bitmap> busyScreen(int width, int height) {
        auto picture = std::make_shared<drawing::Bitmap>(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::uint32_t r = static_cast<std::uint32_t>(x * 255 / std::max(1, width - 1));
                const std::uint32_t g = (x / 24 + y / 24) % 2 ? 200u : 40u;
                const std::uint32_t b = (y / 7) % 2 ? 230u : 20u;
                picture->pixels[static_cast<std::size_t>(y) * width + x] =
                    0xFF000000u | r << 16 | g << 8 | b;
            }
        return picture;
    }

    // The largest colour channel difference between two pictures of one size.
    static int pictureGap(const drawing::Bitmap& a, const drawing::Bitmap& b) {
        int gap = 0;
        for (std::size_t i = 0; i < a.pixels.size(); ++i)
            for (int shift = 0; shift < 32; shift += 8)
                gap = std::max(gap, std::abs(static_cast<int>((a.pixels[i] >> shift) & 0xFFu) -
                                             static_cast<int>((b.pixels[i] >> shift) & 0xFFu)));
        return gap;
    }

    // The largest colour channel difference between the kept picture and `whole`.
    static int keptGap(const drawing::RenderSurface& kept, const drawing::Bitmap& whole) {
        int gap = 0;
        for (int y = 0; y < kept.pixelHeight(); ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                reinterpret_cast<const unsigned char*>(kept.pixels()) +
                static_cast<std::ptrdiff_t>(y) * kept.stride());
            for (int x = 0; x < kept.pixelWidth(); ++x) {
                const std::uint32_t a = row[x], b = whole.at(x, y);
                for (int shift = 0; shift < 32; shift += 8)
                    gap = std::max(gap, std::abs(static_cast<int>((a >> shift) & 0xFFu) -
                                                 static_cast<int>((b >> shift) & 0xFFu)));
            }
        }
        return gap;
    }

    // The kept picture over grey with the last step's damage outlined, for a person to look at.
    void snapshotStep(const std::string& name) {
        const drawing::RenderSurface& kept = *backing.surface();
        const int w = kept.pixelWidth(), h = kept.pixelHeight();
        drawing::Bitmap pixels(w, h);
        for (int y = 0; y < h; ++y)
            std::memcpy(&pixels.pixels[static_cast<std::size_t>(y) * w],
                        reinterpret_cast<const unsigned char*>(kept.pixels()) +
                            static_cast<std::ptrdiff_t>(y) * kept.stride(),
                        4 * static_cast<std::size_t>(w));
        drawing::RenderSurface out({static_cast<double>(w), static_cast<double>(h)}, 1);
        const platform::Rect all{0, 0, static_cast<double>(w), static_cast<double>(h)};
        out.context().fill(drawing::Path::rect(all), drawing::Color::white(0.35));
        out.context().drawImage(drawing::Image::fromBitmap(std::move(pixels), 1), all);
        drawing::StrokeStyle line;
        line.lineWidth = 3;
        for (const drawing::PixelRect& r : backing.damage().rects())
            out.context().stroke(
                drawing::Path::rect({r.x0 + 1.5, r.y0 + 1.5, r.x1 - r.x0 - 3.0, r.y1 - r.y0 - 3.0}),
                drawing::Color::rgb(1, 0.2, 0.1), line);
        EXPECT_TRUE(out.image().writePng(platform::testing::snapshotPath(name, "veil")));
    }

    platform::WindowBacking backing;
};

// This test verifies the close drawn in parts: the veil (blur, tint and grain, its top faded)
// over a busy screen is kept and brought up to date at each step of its reversed arrival; each
// step's kept picture is within 2/255 of the veil drawn whole at that step; while the disc
// reaches past the screen's edges a step draws under a third of the screen (the corners its rim
// crossed), and the whole close well under its discs' boxes.
TEST_F(VeilParts, EachStepOfTheCloseDrawsWhereTheRimPassedAndTheWholeVeilsPixels) {
    setLook([](AppearanceConfig& a) {
        a.backdropEnabled = true;
        a.backdropSpotlight = false;
        a.backdropStrength = 1;
        a.backdropGrain = 0.3;
        a.backdropTint = -0.2;
        a.veilTopFade = 0.35;
        a.glassFull = false;
    });
    showAndSettle();
    platform::Panel& panel = *veil->panel;
    const platform::Rect s = screen().frame;
    const int width = static_cast<int>(s.width()), height = static_cast<int>(s.height());
    const drawing::BackdropScope behind({busyScreen(width, height), 0, 0, 1});
    backing.update(panel, 1);
    ASSERT_TRUE(backing.surface());

    veil->hide(true, std::nullopt, 0.3);
    ASSERT_NE(veil->closeDisc(), nullptr);
    const long screenPixels = static_cast<long>(width) * height;
    int steps = 0, coveringSteps = 0;
    long drawn = 0, boxes = 0, drawnWhileCovering = 0;
    for (int step = 1; step <= 20 && veil->closeDisc(); ++step) {
        advance(1.0 / 60);
        const auto disc = veil->closeDisc();
        if (!disc) break;
        const std::uint64_t before = backing.pixelsDrawn();
        backing.update(panel, 1);
        const auto drawnNow = static_cast<long>(backing.pixelsDrawn() - before);
        const drawing::Image whole = platform::renderWindowContent(panel, 1);
        ASSERT_TRUE(whole.bitmap);
        const int gap = keptGap(*backing.surface(), *whole.bitmap);
        EXPECT_LE(gap, 2) << "step " << step << ": the kept veil is " << gap
                          << "/255 off the veil drawn whole";
        // The disc's box on the screen (its radius in points, one pixel a point).
        const auto shown = disc->presentation();
        const auto* g = static_cast<const drawing::GradientLayer*>(shown.get());
        const double r = std::abs(g->endPoint().x - g->startPoint().x) * s.width();
        const double cx = g->startPoint().x * s.width(), cy = (1 - g->startPoint().y) * s.height();
        const drawing::PixelRect box = drawing::PixelRect::covering({cx - r, cy - r, 2 * r, 2 * r})
                                           .intersection({0, 0, width, height});
        // A disc reaching past the screen's edges: its rim crosses the screen's corners.
        if (box.area() == screenPixels) {
            ++coveringSteps;
            drawnWhileCovering += drawnNow;
        }
        drawn += drawnNow;
        boxes += box.area();
        if (step == 4) snapshotStep("close-drawn-in-parts");
        ++steps;
    }
    EXPECT_GE(steps, 8);
    ASSERT_GT(coveringSteps, 2);
    EXPECT_LT(drawnWhileCovering * 3, coveringSteps * screenPixels)
        << "while the disc covers the screen, its " << coveringSteps << " steps drew "
        << drawnWhileCovering << " pixels";
    EXPECT_LT(drawn * 10, boxes * 7) << "the close drew " << drawn << " of its boxes' " << boxes;
    const drawing::Image last = platform::renderWindowContent(panel, 1);
    ASSERT_TRUE(last.bitmap);
    last.writePng(platform::testing::snapshotPath("close-whole-at-last-step", "veil"));
}

// This test verifies the blur under its top fade put down row by row: the veil's blur view drawn
// that way, without a group, is within 1/255 of the same view drawn as a group cut by its fade,
// and the top of the screen shows through as the fade says.
TEST_F(VeilParts, TheBlurUnderItsTopFadeIsPutDownRowByRowAsItsFadedGroupShowsIt) {
    setLook([](AppearanceConfig& a) {
        a.backdropEnabled = true;
        a.backdropSpotlight = false;
        a.veilTopFade = 0.35;
        a.glassFull = false;
    });
    showAndSettle();
    const platform::Rect s = screen().frame;
    const drawing::BackdropScope behind(
        {busyScreen(static_cast<int>(s.width()), static_cast<int>(s.height())), 0, 0, 1});
    const TunedBackdropView& blur = *veil->blurView;
    ASSERT_NE(blur.layer()->mask(), nullptr);
    drawing::RenderSurface rows(s.size, 1), group(s.size, 1);
    ASSERT_TRUE(drawing::drawBackdropWithLayerEffects(rows.context(), blur.layer(), blur.alphaValue()));
    drawing::drawWithLayerEffects(group.context(), blur.layer(), blur.alphaValue(),
                                  [&] { blur.drawContent(group.context()); });
    const drawing::Bitmap a = rows.bitmap(), b = group.bitmap();
    EXPECT_LE(pictureGap(a, b), 1) << "the blur put down row by row is off its faded group";
    // Faded at the top, whole further down.
    EXPECT_LT(a.at(700, 2) >> 24, 0xF0u);
    EXPECT_EQ(a.at(700, static_cast<int>(s.height()) - 3) >> 24, 0xFFu);
    rows.image().writePng(platform::testing::snapshotPath("blur-under-its-top-fade", "veil"));
}

}  // namespace
}  // namespace kestramond::testing
