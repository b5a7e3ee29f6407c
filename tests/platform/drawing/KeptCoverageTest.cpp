// A small shape drawn again at the same place within a pixel (a form's switches, its pop-up
// buttons' faces and outlines, their chevrons) is put down through the coverage kept from its
// first rasterizing. Against Cairo drawing each one itself: within 1/255 where no clip cuts it
// (none, boxes of whole pixels, a rounded clip around a filled shape), and Cairo's own where a
// clip may cut it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/drawing/Canvas.h"
#include "Platform/drawing/Image.h"
#include "Platform/drawing/KeptGroups.h"
#include "Platform/drawing/Path.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"

namespace platform::drawing {
namespace {

enum class KeptClip { none, wholeBoxes, roundedAround, roundedCutting, boxCutting, evenOdd };

struct KeptShape {
    const char* name;
    Path path;
    bool stroke = false;
    StrokeStyle style;
};

class KeptCoverageTest : public testing::PlatformFixture {
protected:
    void SetUp() override {
        testing::PlatformFixture::SetUp();
        releaseKeptGroups();  // what other drawings kept on this thread
    }
    void TearDown() override {
        detail::setKeptCoverage(true);
        releaseKeptGroups();
        testing::PlatformFixture::TearDown();
    }

    static std::vector<KeptShape> shapes() {
        StrokeStyle hairline;
        hairline.lineWidth = 0.5;
        StrokeStyle chevron;
        chevron.lineWidth = 1.2;
        chevron.lineCap = LineCap::round;
        chevron.lineJoin = LineJoin::round;
        Path mark;
        mark.moveTo({3, 6});
        mark.lineTo({7, 2.2});
        mark.lineTo({11, 6});
        mark.moveTo({3, 9});
        mark.lineTo({7, 12.8});
        mark.lineTo({11, 9});
        return {
            {"knob", Path::ellipse({1.3, 1.7, 11, 11}), false, {}},
            {"track", Path::capsule({0.5, 2.25, 15.5, 9}), false, {}},
            {"face", Path::roundedRect({0.25, 0.6, 16.3, 11.2}, 5, Corners::continuous), false, {}},
            {"outline", Path::roundedRect({0.5, 0.5, 16, 11}, 5, Corners::continuous), true,
             hairline},
            {"chevron", mark, true, chevron},
        };
    }

    // `copies` of the shape side by side, 20 points apart (whole pixels at each scale), over a
    // ground of two colours, under the clip; the coverage kept is that of the shape alone.
    static Bitmap drawn(const KeptShape& shape, KeptClip clip, double scale, Point at, const Color& color,
                        bool kept, int copies = 3) {
        detail::setKeptCoverage(kept);
        RenderSurface surface({80, 30}, scale);
        GraphicsContext& g = surface.context();
        g.fill(Path::rect({0, 0, 80, 30}), Color::rgb(0.2, 0.5, 0.7, 0.8));
        g.fill(Path::rect({0, 15, 80, 15}), Color::rgb(0.9, 0.8, 0.1));
        releaseKeptGroups();
        g.save();
        switch (clip) {
            case KeptClip::none:
                break;
            case KeptClip::wholeBoxes:
                g.clip(Path::rect({2, 2, 76, 26}));
                break;
            case KeptClip::roundedAround:
                g.clip(Path::roundedRect({-4.8, -4.7, 89.4, 39.1}, 6, Corners::continuous));
                break;
            case KeptClip::roundedCutting:
                g.clip(Path::roundedRect({-10, at.y + 4.3, 100, 5.1}, 2, Corners::circular));
                break;
            case KeptClip::boxCutting:
                g.clip(Path::rect({-10, at.y + 4.3, 100, 5.1}));
                break;
            case KeptClip::evenOdd: {
                Path frame = Path::rect({0.2, 0.3, 79.4, 29.1});
                frame.addRect({60.5, 0.5, 4, 4});
                g.clip(frame, FillRule::evenOdd);
                break;
            }
        }
        for (int i = 0; i < copies; ++i) {
            g.save();
            g.translate(at.x + 20 * i, at.y);
            if (shape.stroke)
                g.stroke(shape.path, color, shape.style);
            else
                g.fill(shape.path, color);
            g.restore();
        }
        g.restore();
        return surface.bitmap();
    }

};

// This test verifies each shape, filled or stroked, at fractions of a pixel, at scales 1, 1.5
// and 2, opaque and faint, comes out within 1/255 of Cairo's own drawing where its coverage is
// kept, and as Cairo's own where a clip cuts it or may (a curved clip's polygon around a
// stroke's overlapping pieces, one that is not convex).
TEST_F(KeptCoverageTest, KeptShapesAreCairosWithinOneStep) {
    struct Setting {
        KeptClip clip;
        double scale;
        Point at;
        Color color;
    };
    const Setting settings[] = {
        {KeptClip::none, 2, {4, 5}, Color::white(1)},
        {KeptClip::none, 1.5, {4.37, 5.61}, Color::black.opacity(0.04)},
        {KeptClip::wholeBoxes, 1, {3.5, 6.25}, Color::rgb(0.3, 0.6, 0.2, 0.5)},
        {KeptClip::wholeBoxes, 2, {4.13, 5.9}, Color::white(0.96)},
        {KeptClip::roundedAround, 2, {4.25, 5.75}, Color::rgb(0.1, 0.4, 0.9)},
        {KeptClip::roundedAround, 1.5, {3.9, 6.1}, Color::black.opacity(0.14)},
        {KeptClip::roundedCutting, 2, {4.25, 5.5}, Color::white(1)},
        {KeptClip::boxCutting, 1.5, {4.1, 5.3}, Color::rgb(0.8, 0.2, 0.3, 0.7)},
        {KeptClip::evenOdd, 2, {4.6, 5.2}, Color::black.opacity(0.5)},
    };
    for (const KeptShape& shape : shapes()) {
        for (const Setting& s : settings) {
            const std::string what = std::string(shape.name) + " clip " +
                                     std::to_string(static_cast<int>(s.clip)) + " at scale " +
                                     std::to_string(s.scale);
            const Bitmap cairo = drawn(shape, s.clip, s.scale, s.at, s.color, false);
            (void)drawn(shape, s.clip, s.scale, s.at, s.color, true, 1);
            const std::size_t one = keptCoveragePixels();
            const Bitmap kept = drawn(shape, s.clip, s.scale, s.at, s.color, true);
            const bool cutsIt = s.clip == KeptClip::roundedCutting ||
                                s.clip == KeptClip::boxCutting || s.clip == KeptClip::evenOdd ||
                                (s.clip == KeptClip::roundedAround && shape.stroke);
            if (cutsIt) {
                EXPECT_EQ(kept, cairo) << what;
                EXPECT_EQ(keptCoveragePixels(), 0u) << what;
            } else {
                EXPECT_LE(testing::largestChannelGap(kept, cairo), 1) << what;
                EXPECT_GT(one, 0u) << what;
                EXPECT_EQ(keptCoveragePixels(), one) << what << ": one coverage for all three";
            }
            releaseKeptGroups();
        }
    }
}

// This test verifies the kept coverage follows the clip's state: a rounded clip restored away
// leaves the next shapes kept, a clip that is not convex set and restored inside lets none of
// them be put down through coverage that clip would cut, and a shape drawn at another fraction
// of a pixel is rasterized again rather than put down from another's coverage.
TEST_F(KeptCoverageTest, TheClipsStateDecidesWhatIsKept) {
    const auto draw = [](bool kept) {
        detail::setKeptCoverage(kept);
        RenderSurface surface({60, 20}, 2);
        GraphicsContext& g = surface.context();
        g.fill(Path::rect({0, 0, 60, 20}), Color::rgb(0.9, 0.9, 0.92));
        releaseKeptGroups();
        const Path knob = Path::ellipse({0.5, 0.5, 9, 9});
        g.save();
        Path ring = Path::ellipse({0, 0, 60, 20});
        ring.addEllipse({20, 5, 20, 10});
        g.clip(ring, FillRule::evenOdd);
        for (double x : {2.0, 25.0, 47.0}) {
            g.save();
            g.translate(x, 5);
            g.fill(knob, Color::black.opacity(0.3));
            g.restore();
        }
        g.restore();
        for (double x : {2.0, 12.0, 22.25}) {
            g.save();
            g.translate(x, 5);
            g.fill(knob, Color::rgb(0.2, 0.5, 0.9));
            g.restore();
        }
        return surface.bitmap();
    };
    const Bitmap cairo = draw(false);
    const Bitmap kept = draw(true);
    EXPECT_LE(testing::largestChannelGap(kept, cairo), 1);
    // The knob at two places within a pixel: 20 × 20 pixels from (4, 10), 21 × 20 from (44, 10).
    EXPECT_EQ(keptCoveragePixels(), 20u * 20u + 21u * 20u);
    EXPECT_TRUE(Image::fromBitmap(kept, 2, "knobs")
                    .writePng(testing::snapshotPath("kept-coverage-knobs", "drawing")));
}

}  // namespace
}  // namespace platform::drawing
