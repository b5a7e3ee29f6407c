#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <set>
#include <string>

#include "Platform/drawing/GooLayer.h"
#include "Platform/drawing/GooRenderer.h"
#include "Platform/testing/Probe.h"
#include "tests/platform/goo/GooParityScenes.h"

namespace platform::drawing {
namespace {

// The field computed on a reduced grid against the field computed at the drawable's own
// density, picture by picture. Off the one-pixel rim (a pixel with a partly covered pixel in its
// 3 × 3 neighbourhood, in either picture) alpha differs by at most 2 / 255; on the rim the edge
// moves by well under a pixel (64 / 255 at most in these pictures).
constexpr int kGooParityOffRim = 2;
constexpr int kGooParityOnRim = 96;
// A defocused field is all rim: its whole picture differs by at most this.
constexpr int kGooParityDefocused = 12;

Bitmap gooParityDraw(const GooRenderer::Frame& frame, bool reduced) {
    GooRenderer r;
    r.setReducedField(reduced);
    r.render(frame);
    return *r.layer()->composite()->bitmap;
}

int gooParityAlpha(const Bitmap& b, int x, int y) {
    return static_cast<int>(b.at(x, y) >> 24);
}

bool gooParityOnRim(const Bitmap& a, const Bitmap& b, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px < 0 || py < 0 || px >= a.width || py >= a.height) continue;
            for (const Bitmap* m : {&a, &b}) {
                const int v = gooParityAlpha(*m, px, py);
                if (v > 0 && v < 255) return true;
            }
        }
    return false;
}

// The picture over white, at (x0, y0) of `sheet`.
void gooParityPaste(Bitmap& sheet, const Bitmap& picture, int x0, int y0) {
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t p = picture.at(x, y);
            const std::uint32_t keep = 255 - (p >> 24);
            auto over = [&](int shift) { return ((p >> shift) & 0xff) + keep; };
            sheet.pixels[static_cast<std::size_t>(y0 + y) * sheet.width + x0 + x] =
                0xff000000u | over(16) << 16 | over(8) << 8 | over(0);
        }
}

// The difference in alpha, eight times stronger, in red over white.
void gooParityPasteDifference(Bitmap& sheet, const Bitmap& a, const Bitmap& b, int x0, int y0) {
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const int d =
                std::min(255, 8 * std::abs(gooParityAlpha(a, x, y) - gooParityAlpha(b, x, y)));
            const std::uint32_t fade = static_cast<std::uint32_t>(255 - d);
            sheet.pixels[static_cast<std::size_t>(y0 + y) * sheet.width + x0 + x] =
                0xffff0000u | fade << 8 | fade;
        }
}

TEST(GooParityTest, TheReducedFieldDrawsTheSamePictureOffItsRim) {
    const auto scenes = gooParityScenes();
    Bitmap sheet;
    int sheetRow = 0;
    for (const auto& scene : scenes) {
        SCOPED_TRACE(scene.name);
        const Bitmap full = gooParityDraw(scene.frame, false);
        const Bitmap reduced = gooParityDraw(scene.frame, true);
        ASSERT_EQ(full.width, reduced.width);
        ASSERT_EQ(full.height, reduced.height);
        int offRim = 0, onRim = 0;
        // Only pixels whose alpha differs can raise either figure; the rim is looked for there.
        for (int y = 0; y < full.height; ++y)
            for (int x = 0; x < full.width; ++x) {
                const int d = std::abs(gooParityAlpha(full, x, y) - gooParityAlpha(reduced, x, y));
                if (d == 0) continue;
                int& worst = gooParityOnRim(full, reduced, x, y) ? onRim : offRim;
                worst = std::max(worst, d);
            }
        if (scene.frame.picture.defocus > 0) {
            EXPECT_LE(std::max(offRim, onRim), kGooParityDefocused);
        } else {
            EXPECT_LE(offRim, kGooParityOffRim);
            EXPECT_LE(onRim, kGooParityOnRim);
        }
        // The open ring at rest blur and the picture of every field kind, for a person to see.
        if (scene.name != "ring-blur-7" && scene.name != "kinds") continue;
        if (sheet.width == 0) sheet = Bitmap(full.width * 3, full.height * 2);
        gooParityPaste(sheet, full, 0, sheetRow * full.height);
        gooParityPaste(sheet, reduced, full.width, sheetRow * full.height);
        gooParityPasteDifference(sheet, full, reduced, 2 * full.width, sheetRow * full.height);
        ++sheetRow;
    }
    ASSERT_EQ(sheetRow, 2);
    const auto path =
        platform::testing::snapshotPath("x").parent_path().parent_path() / "goo" / "parity.png";
    EXPECT_TRUE(Image::fromBitmap(std::move(sheet), 2, "parity").writePng(path));
}

// A renderer that draws frame after frame recomputes only what changed since the frame its
// drawable last held: each picture is the one a renderer drawing it first would draw.
TEST(GooParityTest, FrameAfterFrameEachPictureIsTheOneDrawnAfresh) {
    struct Run {
        const char* name;
        std::vector<GooRenderer::Frame> frames;
    };
    std::vector<Run> runs;
    {
        Run& run = runs.emplace_back(Run{"assorted", {}});
        for (double wobble : {0.0, 0.5, 0.5, 3.0, -6.0, 0.0})
            run.frames.push_back(gooParityRing(7, 2, wobble));
        GooRenderer::Frame swollen = gooParityRing(7, 2);
        swollen.picture.picture.shared[3] = Path::roundedRect(Rect(300, 60, 70, 70), 18);
        run.frames.push_back(swollen);
        run.frames.push_back(gooParityKinds(7, 1, 0));
        GooRenderer::Frame moved = gooParityKinds(7, 1, 0);
        moved.picture.picture.solos[0] = Path::ellipse(Rect(320, 70, 40, 40));
        run.frames.push_back(moved);
        run.frames.push_back(gooParityKinds(7, 0.6, 0));
        run.frames.push_back(gooParityRing(7, 2, 1));
        run.frames.push_back(gooParityRing(10, 2, 1));
        run.frames.push_back(gooParityRing(10, 2, 2));
    }
    // A pill settling on a spring while the isolated one and its strand grow: steps down to
    // hundredths of a point, each frame on a drawable that held the frame before the last.
    for (double scale : {2.0, 1.0}) {
        Run& run = runs.emplace_back(Run{scale == 2 ? "settling" : "settling-scale-1", {}});
        for (int i = 0; i < 14; ++i) {
            const double step = 6 * std::pow(0.6, i) * (i % 2 ? -1 : 1);
            GooRenderer::Frame f = gooParityKinds(7, 1, 0);
            f.scale = scale;
            GooPicture& p = f.picture.picture;
            p.shared[1] = Path::roundedRect(Rect(190 + step, 40 - step, 50 + step, 50), 14);
            const double grow = 56 + 10 * (1 - std::pow(0.5, i));
            p.iso->body = Path::roundedRect(Rect(300, 300, grow, grow), 16);
            run.frames.push_back(f);
        }
    }
    // The plate leaning back and forth under the pointer: every body moves by a fraction of a
    // pixel each frame, at times by less than a float's step of the field, then the lean turns.
    // Translucent, with a solo over a body and the fading pair over another, the rim is also
    // shaded over pixels already drawn, and cells cut by the redrawn tiles' edges are shaded a
    // few pixels at a time where a whole frame shades them four at a time.
    for (double alpha : {1.0, 0.72}) {
        Run& run = runs.emplace_back(Run{alpha == 1 ? "leaning" : "leaning-translucent", {}});
        for (int i = 0; i < 18; ++i) {
            const double lean = i < 12 ? 0.9 * std::sin(0.45 * i) : 0.9 * std::sin(5.4) + 1e-7 * i;
            GooRenderer::Frame f = gooParityRing(7, 2, 0, lean);
            f.ink.a = alpha;
            GooPicture& p = f.picture.picture;
            p.solos = {Path::ellipse(Rect(330 + lean, 150, 44, 44))};
            p.fading = {Path::roundedRect(Rect(40, 250 - lean, 60, 60), 14)};
            run.frames.push_back(f);
        }
    }
    for (const Run& run : runs)
        for (bool reduced : {true, false}) {
            SCOPED_TRACE(run.name);
            SCOPED_TRACE(reduced ? "reduced" : "full");
            GooRenderer running;
            running.setReducedField(reduced);
            for (std::size_t i = 0; i < run.frames.size(); ++i) {
                SCOPED_TRACE(i);
                running.render(run.frames[i]);
                GooRenderer fresh;
                fresh.setReducedField(reduced);
                fresh.render(run.frames[i]);
                const Bitmap& A = *running.layer()->composite()->bitmap;
                const Bitmap& B = *fresh.layer()->composite()->bitmap;
                ASSERT_EQ(A.width, B.width);
                ASSERT_EQ(A.height, B.height);
                const platform::testing::PixelDifference wrong = platform::testing::comparePixels(A, B);
                EXPECT_EQ(wrong.differing, 0) << "largest channel gap " << wrong.largestGap
                                              << ", first at " << wrong.firstX << "," << wrong.firstY;
            }
        }
}

// A renderer that let go of its drawables and fields before each frame draws the pictures of one
// that kept them, through every kind of field (a group, a defocus, an unblurred field), and the same
// picture for the frame it showed before the release.
TEST(GooParityTest, AfterItsDrawablesGoTheRendererDrawsTheSamePictures) {
    const std::vector<GooRenderer::Frame> frames = {
        gooParityRing(7, 2, 0),  gooParityRing(7, 2, 0.5), gooParityKinds(7, 1, 0),
        gooParityKinds(7, 0.6, 0), gooParityKinds(7, 1, 2), gooParityKinds(0, 1, 0),
        gooParityRing(7, 1, 0),  gooParityRing(10, 2, 3),  gooParityRing(10, 2, 3),
    };
    GooRenderer kept;
    GooRenderer released;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        released.releaseDrawables();
        EXPECT_FALSE(released.layer()->composite());
        kept.render(frames[i]);
        released.render(frames[i]);
        ASSERT_TRUE(released.layer()->composite());
        const Bitmap& A = *kept.layer()->composite()->bitmap;
        const Bitmap& B = *released.layer()->composite()->bitmap;
        ASSERT_EQ(A.width, B.width);
        ASSERT_EQ(A.height, B.height);
        EXPECT_TRUE(A.pixels == B.pixels);
    }
}

// A frame draws into a drawable of its own pool that nobody else holds: never the one on
// screen, never one a caller kept.
TEST(GooParityTest, ANewFrameNeverDrawsOverAHeldPicture) {
    GooRenderer r;
    const auto a = gooParityRing(7, 2, 0);
    const auto b = gooParityRing(7, 2, 0.5);
    r.render(a);
    const Image held = *r.layer()->composite();
    const Bitmap before = *held.bitmap;
    std::set<const Bitmap*> used;
    for (int i = 0; i < 6; ++i) {
        const Bitmap* shown = r.layer()->composite()->bitmap.get();
        r.render(i % 2 ? a : b);
        const Bitmap* next = r.layer()->composite()->bitmap.get();
        EXPECT_NE(next, shown);
        EXPECT_NE(next, held.bitmap.get());
        used.insert(next);
    }
    EXPECT_EQ(*held.bitmap, before);
    EXPECT_EQ(used.size(), 2u) << "two drawables in turn while the first is held";
}

}  // namespace
}  // namespace platform::drawing
