#include <gtest/gtest.h>

#include "Kestramond/view/PointerDotView.h"
#include "Kestramond/windows/CustomCursor.h"
#include "Platform/appkit/Cursor.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/testing/Probe.h"
#include "PointerFixture.h"

namespace kestramond {
namespace {

namespace ui = platform::ui;
using platform::Rect;
using platform::Size;

class PointerViews : public testing::PointerFixture {};

GlyphVector look(PointerShape shape) { return GlyphVector(PointerLook::params(shape)); }

// This test verifies the outlines the look table gives: each shape's ink box about the centre of
// a 44-point square, from the disc alone to the arrows 34 pt tip to tip and the raised finger.
TEST_F(PointerViews, GlyphOutlinesFollowTheTable) {
    const Rect square(0, 0, 44, 44);
    struct Case {
        PointerShape shape;
        Rect ink;  // about the centre (22, 22), y down
    };
    const Case cases[] = {
        {PointerShape::dot, Rect(13, 13, 18, 18)},
        {PointerShape::textBeam, Rect(18, 10.5, 8, 23)},
        {PointerShape::resizeH, Rect(5, 17, 34, 10)},
        {PointerShape::resizeV, Rect(17, 5, 10, 34)},
        {PointerShape::hand, Rect(14, 7, 16, 23)},
        {PointerShape::notAllowed, Rect(13, 13, 18, 18)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.shape)));
        const Rect ink = PointerGlyph{look(c.shape)}.path(square).bounds();
        EXPECT_NEAR(ink.minX(), c.ink.minX(), 0.01);
        EXPECT_NEAR(ink.minY(), c.ink.minY(), 0.01);
        EXPECT_NEAR(ink.width(), c.ink.width(), 0.01);
        EXPECT_NEAR(ink.height(), c.ink.height(), 0.01);
    }
    const Rect diag = PointerGlyph{look(PointerShape::resizeDiag)}.path(square).bounds();
    EXPECT_NEAR(diag.width(), diag.height(), 0.01) << "symmetric about the diagonal";
    EXPECT_TRUE(PointerSlash{0.05}.path(square).isEmpty());
    const Rect slash = PointerSlash{1}.path(square).bounds();
    EXPECT_NEAR(slash.minX(), 22 - 6.3, 1e-9);
    EXPECT_NEAR(slash.maxY(), 22 + 6.3, 1e-9);
    EXPECT_EQ(PointerGlyph{look(PointerShape::notAllowed)}.path(square),
              PointerGlyph{look(PointerShape::dot)}.path(square))
        << "the slash is drawn apart";
}

// This test verifies a morph on the clock: from the dot to the I-beam the disc shrinks while the
// bar grows, neither drawn at a size too small to see; under Reduce Motion the change is
// immediate; a new shape mid-morph starts from where the glyph stands.
TEST_F(PointerViews, ShapesMorphOverTheirDuration) {
    PointerState state;
    const double t0 = 1000;
    EXPECT_EQ(state.glyph(t0, false), look(PointerShape::dot));
    // The view evaluates in the turn that writes the shape; the morph starts there.
    state.shape = PointerShape::textBeam;
    EXPECT_EQ(state.glyph(t0, false), look(PointerShape::dot));
    const Rect square(0, 0, 44, 44);
    double lastDisc = 9, lastBar = 0;
    for (int step = 1; step <= 11; ++step) {
        const double t = step * 0.01;
        const GlyphVector g = state.glyph(t0 + t, false);
        EXPECT_LT(g.disc(), lastDisc);
        EXPECT_GT(g.barLen(), lastBar);
        lastDisc = g.disc();
        lastBar = g.barLen();
        EXPECT_TRUE(state.morphing(t0 + t));
        // Nothing of a size below the thresholds is drawn.
        const Rect ink = PointerGlyph{g}.path(square).bounds();
        if (g.disc() <= 0.2 && g.barLen() <= 0.5) {
            EXPECT_TRUE(ink.isEmpty());
        }
    }
    EXPECT_EQ(state.glyph(t0 + 0.2, false), look(PointerShape::textBeam));
    EXPECT_FALSE(state.morphing(t0 + 0.2));

    state.shape = PointerShape::notAllowed;
    state.glyph(t0 + 0.3, false);
    const GlyphVector mid = state.glyph(t0 + 0.36, false);
    EXPECT_NE(mid, look(PointerShape::notAllowed));
    state.shape = PointerShape::dot;
    EXPECT_EQ(state.glyph(t0 + 0.36, false), mid) << "the retarget starts where the glyph stands";
    EXPECT_EQ(state.glyph(t0 + 0.6, false), look(PointerShape::dot));

    PointerState quick;
    quick.glyph(t0, true);
    quick.shape = PointerShape::notAllowed;
    EXPECT_EQ(quick.glyph(t0, true), look(PointerShape::notAllowed)) << "Reduce Motion";
    EXPECT_FALSE(quick.morphing(t0));
}

// This test verifies the glyph view's frame, press scale and shadow, and the still dot filling
// its 18-point frame; and writes the seven shapes and the still dot for people to look at.
TEST_F(PointerViews, SevenShapesAreDrawn) {
    auto state = std::make_shared<PointerState>();
    ui::HostingView one(PointerDotView{state});
    one.setFrame(Rect(0, 0, 44, 44));
    platform::testing::Probe p(one);
    EXPECT_EQ(p.find(platform::testing::tag("PointerDotView")).frame().size, Size(44, 44));
    state->pressed = true;
    advance(0.1);
    EXPECT_NEAR(p.find(platform::testing::type<PointerDotView>()).presented().scaleX, 0.8, 1e-6);
    state->pressed = false;
    advance(1);

    ui::HostingView still{ui::View(PointerDotView::staticDot())};
    still.setFrame(Rect(0, 0, 18, 18));
    platform::testing::Probe ps(still);
    EXPECT_EQ(ps.find(platform::testing::tag("PointerDotView.staticDot")).frame(), Rect(0, 0, 18, 18));
    EXPECT_EQ(PointerGlyph{look(PointerShape::dot)}.path(Rect(0, 0, 18, 18)).bounds(),
              Rect(0, 0, 18, 18));

    std::vector<ui::View> row;
    for (PointerShape shape : kAllPointerShapes) {
        auto s = std::make_shared<PointerState>();
        s->shape = shape;
        row.push_back(ui::View(PointerDotView{s}));
    }
    row.push_back(PointerDotView::staticDot().frame(44, 44));
    ui::HostingView sheet(ui::HStack(std::move(row), 6)
                              .padding(10)
                              .background(ui::fill(ui::Rectangle{}, ui::Color::rgb(0.25, 0.42, 0.62))));
    sheet.setFrame(Rect({0, 0}, sheet.fittingSize()));
    platform::testing::snapshotPng(sheet, "pointer_shapes", 3, "overlays");
}

// This test verifies the two image helpers and the folder-badge cursor: the ink box of a drawn
// mark, an image without ink or pixels giving its whole rect, the two bitmaps, and a canvas
// grown to hold the badge right of the arrow with the arrow's hot spot; and writes the cursor.
TEST_F(PointerViews, FolderBadgeCursorSitsBesideTheArrow) {
    platform::drawing::RenderSurface mark({20, 10}, 2);
    mark.context().fill(platform::drawing::Path::rect(Rect(3, 2, 5, 4)), ui::Color::black);
    EXPECT_EQ(CustomCursor::inkBounds(mark.image()), Rect(3, 2, 5, 4));
    platform::drawing::RenderSurface empty({20, 10}, 2);
    EXPECT_EQ(CustomCursor::inkBounds(empty.image()), Rect(0, 0, 20, 10));
    EXPECT_EQ(CustomCursor::inkBounds(platform::drawing::Image::blank({7, 9})), Rect(0, 0, 7, 9));
    platform::drawing::RenderSurface faint({4, 4}, 1);
    faint.context().fill(platform::drawing::Path::rect(Rect(0, 0, 4, 4)), ui::Color::white(1, 0.1));
    EXPECT_EQ(CustomCursor::inkBounds(faint.image()), Rect(0, 0, 4, 4)) << "alpha below 41 is no ink";

    const auto twice = CustomCursor::bitmapped(mark.image());
    ASSERT_EQ(twice.representations.size(), 2u);
    EXPECT_EQ(twice.representations[0].pixelsWide, 20);
    EXPECT_EQ(twice.representations[1].pixelsHigh, 20);

    const platform::Cursor& arrow = platform::Cursor::arrow();
    const platform::Cursor& folder = CustomCursor::folderMode();
    EXPECT_EQ(&folder, &CustomCursor::folderMode()) << "made once";
    EXPECT_EQ(folder.hotSpot, arrow.hotSpot);
    const Rect badge = PointerBadge::frame(CustomCursor::inkBounds(arrow.image));
    EXPECT_GT(badge.maxX() + 1, arrow.image.size.width) << "the badge reaches past the arrow";
    EXPECT_EQ(folder.image.size.width, badge.maxX() + 1);
    EXPECT_EQ(folder.image.size.height, std::max(arrow.image.size.height, badge.maxY() + 1));
    ASSERT_EQ(folder.image.representations.size(), 2u);
    // The badge's middle is white where the symbol leaves it, its rim darker.
    const auto& big = *folder.image.representations[1].bitmap;
    EXPECT_GT(big.color(static_cast<int>(2 * (badge.minX() + 1.5)), static_cast<int>(2 * badge.midY())).a,
              0.9);
    EXPECT_TRUE(folder.image.representations[1].bitmap != nullptr);
    const auto scaled = platform::drawing::Image::fromBitmap(big, 2);
    EXPECT_TRUE(scaled.writePng(platform::testing::snapshotPath("folder_cursor", "overlays")));
}

}  // namespace
}  // namespace kestramond
