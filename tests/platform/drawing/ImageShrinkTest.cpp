// A picture put down shrunk by more than a third (a sprite early in the ring's emergence, an
// icon drawn smaller than its file) comes out of the two axis passes as it comes out of Cairo's
// GOOD filter, within 1/255.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Platform/drawing/Canvas.h"
#include "Platform/drawing/Image.h"
#include "Platform/drawing/ImageShrink.h"
#include "Platform/drawing/Path.h"
#include "Platform/drawing/TextShaper.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"

namespace platform::drawing {
namespace {

class ImageShrinkTest : public testing::PlatformFixture {
protected:
    void TearDown() override {
        detail::setShrinkPasses(true);
        testing::PlatformFixture::TearDown();
    }

    // A disc with a rim, a line of text and a hard edge: what a pill's sprite holds.
    static Image sprite() {
        ShaperScope pango(TextShaper::pango());
        RenderSurface s({120, 96}, 1);
        s.context().fill(Path::ellipse({4, 4, 112, 88}), Color::rgb(0.85, 0.4, 0.2, 0.8));
        StrokeStyle rim;
        rim.lineWidth = 3;
        s.context().stroke(Path::ellipse({6, 6, 108, 84}), Color::white(1, 0.9), rim);
        s.context().fill(Path::rect({60, 0, 1, 96}), Color::rgb(0, 0, 0));
        s.context().drawText("Ag 42", Font::system(26, FontWeight::bold), Color::white(1), {18, 38});
        return s.takeImage("sprite");
    }

    struct Put {
        double x, y, w, h, alpha;
        bool clipped = false;
        BlendMode mode = BlendMode::normal;
    };
    // The sprite put down over a ground of its own, through the passes or through Cairo alone.
    static Image drawn(const Image& picture, const Put& put, bool passes) {
        detail::setShrinkPasses(passes);
        RenderSurface s({200, 160}, 1);
        s.context().fill(Path::rect({0, 0, 200, 160}), Color::rgb(0.2, 0.35, 0.5, 0.7));
        s.context().save();
        if (put.clipped)
            s.context().clip(Path::roundedRect({put.x + put.w * 0.2, put.y, put.w * 0.7, put.h},
                                               put.h * 0.3, Corners::circular));
        s.context().setBlendMode(put.mode);
        s.context().drawImage(picture, {put.x, put.y, put.w, put.h}, put.alpha);
        s.context().restore();
        return s.takeImage("put");
    }

    static int largestGap(const Bitmap& a, const Bitmap& b, int& differing) {
        int gap = 0;
        differing = 0;
        for (std::size_t i = 0; i < a.pixels.size(); ++i) {
            if (a.pixels[i] != b.pixels[i]) ++differing;
            for (int shift : {0, 8, 16, 24})
                gap = std::max(gap, std::abs(static_cast<int>((a.pixels[i] >> shift) & 0xFFu) -
                                             static_cast<int>((b.pixels[i] >> shift) & 0xFFu)));
        }
        return gap;
    }
};

// This test verifies the shrunk sprite at the sizes an emergence passes through (a twentieth to
// three quarters of its side, off the pixel grid, faded, one axis shrunk more than the other,
// cut by a rounded clip, added instead of laid over) is Cairo's picture within 1/255, and that
// the passes leave alone what they do not cover (a shrink under a third, which Cairo puts down
// bilinear already).
TEST_F(ImageShrinkTest, AShrunkPictureIsCairosWithinOneStep) {
    const Image picture = sprite();
    const Put puts[] = {
        {20.3, 30.6, 6, 4.8, 1},
        {20.37, 30.61, 15.6, 12.5, 0.9},
        {41.5, 12.25, 24, 19.2, 1},
        {33.71, 40.13, 39.6, 31.7, 0.55},
        {10.05, 8.95, 60, 48, 1},
        {70.5, 60.5, 72, 57.6, 0.8},
        {5.33, 5.77, 88.8, 71, 1},
        {50.2, 20.9, 60, 86, 1},
        {30.4, 44.4, 84, 40, 0.9, true},
        {12.6, 22.1, 48, 38.4, 0.7, false, BlendMode::plusLighter},
        {12.6, 22.1, 100, 80, 1},  // a shrink Cairo puts down bilinear
    };
    for (const Put& put : puts) {
        const Image passes = drawn(picture, put, true), cairo = drawn(picture, put, false);
        int differing = 0;
        const int gap = largestGap(*passes.bitmap, *cairo.bitmap, differing);
        EXPECT_LE(gap, 1) << put.w << " × " << put.h << " at " << put.x << ", " << put.y;
        EXPECT_LT(differing, 40) << put.w << " × " << put.h;
    }
    const Image mid = drawn(picture, puts[4], true);
    EXPECT_TRUE(mid.writePng(testing::snapshotPath("shrunk-sprite", "drawing")));
}

}  // namespace
}  // namespace platform::drawing
