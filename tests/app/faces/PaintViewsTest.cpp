/*
 * Checks the geometry and paint of a pill's body and of the dial scale, first as plain values and
 * then as hosted views. GooEdge turns a frame into an outline, BodyPaint chooses the frame and
 * colour for that outline, and DialScaleFace turns a size into a list of ticks. The hosted tests
 * compare the view's shape with the outline computed directly, so both ways of drawing stay in
 * step. The final test paints them into one surface for a snapshot.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Kestramond/view/faces/PaintViews.h"
#include "KestramondCore/layout/GooField.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {
namespace {

using platform::Rect;
using platform::drawing::Color;
using platform::drawing::ColorScheme;
using platform::drawing::Corners;
using platform::drawing::Path;

// A colour may depend on the scheme, so it is resolved under a fixed one before its alpha is read.
double paintAlpha(const Color& color) {
    return color.resolved(ColorScheme::light).a;
}

TEST(GooEdge, WithoutBlurFillsItsFrameWhateverTheScale) {
    const Rect frame(0, 0, 40, 40);
    EXPECT_EQ((GooEdge{10, 0, 2}.path(frame)), Path::roundedRect(frame, 10, Corners::continuous));
    // The corner is limited to half the side: 30 asked of a 40-point square gives 20.
    EXPECT_EQ((GooEdge{30, 0, 2}.path(frame)), Path::roundedRect(frame, 20, Corners::continuous));
}

TEST(GooEdge, ScaleIsFlooredAtAHundredth) {
    const Rect frame(0, 0, 40, 20);
    // Zero and negative scales give the outline of 0.01, which keeps the scale positive for
    // whatever is derived from it.
    const auto floor = GooEdge{6, 3, 0.01}.path(frame);
    EXPECT_EQ((GooEdge{6, 3, 0}.path(frame)), floor);
    EXPECT_EQ((GooEdge{6, 3, -2}.path(frame)), floor);
}

TEST(GooEdge, ARoundBodyUnderBlurIsInsetByTheBlursSquare) {
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        const Rect frame(0, 0, 40, 40);
        // For a blur of 14 the term is 0.75 × 2² = 3, so the inset is 3 at scale 1 and 6 at scale
        // 2. It comes off both sides, leaving widths of 34 and 28.
        const double inset = 0.75 * std::pow(14.0 / 7, 2) * scale;
        const auto bounds = GooEdge{30, 14, scale}.path(frame).bounds();
        EXPECT_NEAR(bounds.minX(), inset, 1e-9);
        EXPECT_NEAR(bounds.width(), 40 - 2 * inset, 1e-9);
    }
}

TEST(BodyPaint, OnlyATintedBodyGrows) {
    const Rect frame(10, 10, 40, 40);
    // The third value is the growth. It is set to 3 here to show that a body without a tint
    // ignores it.
    const BodyPaint ink{8, std::nullopt, 3, 7, 1};
    EXPECT_EQ(ink.outline(frame), (GooEdge{8, 7, 1}.path(frame)));
    EXPECT_EQ(ink.fill(), Color::black);
    const BodyPaint tinted{8, Color::red, 2, 7, 1};
    // A growth of 2 moves the origin from 10 to 8 and adds 4 to each dimension, giving 44.
    EXPECT_EQ(tinted.outline(frame), (GooEdge{8, 7, 1}.path(Rect(8, 8, 44, 44))));
    EXPECT_EQ(tinted.fill(), Color::red);
}

TEST(DialScaleFace, TicksRunCounterClockwiseFromTheRight) {
    const DialScaleFace face;
    // The shorter side sets the radius: 100 by 60 gives 30 around the centre at 50, 30, and the
    // outer ends lie at 0.855 × 30 = 25.65.
    const auto ticks = face.ticks({100, 60});
    ASSERT_EQ(ticks.size(), 36u);
    EXPECT_NEAR(ticks[0].outer.x, 50 + 25.65, 1e-9);
    EXPECT_NEAR(ticks[0].outer.y, 30, 1e-9);
    EXPECT_NEAR(ticks[9].outer.x, 50, 1e-9);
    // Tick 9 of 36 is a quarter turn. It sits above the centre because y grows downwards, which
    // fixes the direction as counter-clockwise.
    EXPECT_NEAR(ticks[9].outer.y, 30 - 25.65, 1e-9);
    EXPECT_NEAR(ticks[0].outer.x - ticks[0].inner.x, 0.169 * 30, 1e-9);
    EXPECT_NEAR(ticks[1].lineWidth, 0.039 * 30, 1e-9);
}

TEST(DialScaleFace, LitTickAndTrail) {
    struct Case {
        const char* name;
        DialScaleFace face;
        std::size_t count;
        int lit;  // -1: none
    };
    DialScaleFace plainLit;
    plainLit.litIndex = 4;
    // Every third tick is a major one, so 36 ticks hold 12 majors. Index 4 is not among them and
    // vanishes with its light, while index 6 stays.
    DialScaleFace majorsLitMinor = plainLit;
    majorsLitMinor.majorsOnly = true;
    DialScaleFace majorsLitMajor = majorsLitMinor;
    majorsLitMajor.litIndex = 6;
    DialScaleFace outside;
    outside.litIndex = 36;
    const Case cases[] = {{"lit minor", plainLit, 36, 4},
                          {"majors only skip a lit minor", majorsLitMinor, 12, -1},
                          {"majors only lit major", majorsLitMajor, 12, 6},
                          {"outside the scale", outside, 36, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto ticks = c.face.ticks({80, 80});
        EXPECT_EQ(ticks.size(), c.count);
        // The tick's own index is compared, not its place in the list, since the two differ once
        // minors are left out.
        int lit = -1;
        for (const auto& tick : ticks) {
            if (tick.lit) lit = tick.index;
        }
        EXPECT_EQ(lit, c.lit);
    }
    const auto litMinor = plainLit.ticks({80, 80})[4];
    EXPECT_NEAR(litMinor.lineWidth, 0.087 * 40, 1e-9);
    EXPECT_NEAR(
        std::hypot(litMinor.outer.x - litMinor.inner.x, litMinor.outer.y - litMinor.inner.y),
        0.162 * 40, 1e-9);
    // Place 2 in the majors-only list is tick 6, the lit one.
    EXPECT_NEAR(majorsLitMajor.ticks({80, 80})[2].lineWidth, 0.073 * 40, 1e-9);

    DialScaleFace trailed;
    // Each trail entry pairs a tick index with an alpha. Zero and negative values count as no
    // trail, so ticks 7 and 8 keep the resting 0.15 that tick 0 shows.
    trailed.trail = {{5, 0.6}, {7, 0}, {8, -1}};
    const auto ticks = trailed.ticks({80, 80});
    EXPECT_DOUBLE_EQ(paintAlpha(ticks[5].color), 0.6);
    for (const int i : {0, 7, 8}) EXPECT_DOUBLE_EQ(paintAlpha(ticks[i].color), 0.15);
}

TEST(DialScaleFace, SlitScaleKeepsTheOuterEnds) {
    DialScaleFace face;
    face.slitScale = 2;
    const auto ticks = face.ticks({80, 80});
    EXPECT_NEAR(ticks[0].outer.x, 40 + 0.855 * 40, 1e-9);
    // Doubling the slit scale doubles the length from 6.76 to 13.52, and all of the growth goes
    // inwards.
    EXPECT_NEAR(ticks[0].outer.x - ticks[0].inner.x, 0.169 * 80, 1e-9);
}

class PaintViewsHosted : public platform::testing::PlatformFixture {};

// As views: a tinted body's outline is laid out `inflate` beyond its frame, an ink body's never;
// the dial scale takes its diameter or its holder's size.
TEST_F(PaintViewsHosted, BodiesAndTheDialScaleAsViews) {
    namespace ui = platform::ui;
    using platform::testing::Probe;
    const platform::testing::Selector edge{
        [](const ui::RNode& n) { return n.kind == ui::NodeKind::shape; }, "goo edge"};
    for (const bool tinted : {false, true}) {
        const BodyPaint body{8, tinted ? std::optional(Color::red) : std::nullopt, 2, 7, 1};
        ui::HostingView host(ui::View(body).frame(40, 40));
        Probe p(host);
        const auto shape = p.find(edge);
        // The outline overflows its 40-point frame by 2 on each side and starts at −2, so the
        // growth takes no room in the layout.
        EXPECT_EQ(shape.frame(), tinted ? Rect(-2, -2, 44, 44) : Rect(0, 0, 40, 40));
        EXPECT_EQ(shape.node().node->shape().path(shape.frame()), body.outline({0, 0, 40, 40}))
            << "the same outline the sprites draw";
        EXPECT_EQ(shape.node().node->shapeStyle().color, body.fill());
    }
    DialScaleFace dial;
    dial.diameter = 30;
    ui::HostingView fixed(ui::View(dial).frame(80, 80));
    Probe p(fixed);
    // A set diameter of 30 is centred in 80, which puts the origin at (80 − 30) / 2 = 25.
    EXPECT_EQ(p.find(platform::testing::type<DialScaleFace>()).frame(), Rect(25, 25, 30, 30));
    dial.diameter = std::nullopt;
    ui::HostingView filling(ui::View(dial).frame(80, 60));
    Probe q(filling);
    EXPECT_EQ(q.find(platform::testing::type<DialScaleFace>()).frame(), Rect(0, 0, 80, 60));
}

TEST(PaintViews, Snapshot) {
    platform::drawing::RenderSurface surface({200, 80}, 2);
    auto& context = surface.context();
    BodyPaint{12, Color::rgb(0.2, 0.5, 0.9), 2, 7, 1}.draw(context, Rect(6, 6, 56, 56));
    HubPaint{}.draw(context, Rect(72, 12, 56, 56));
    context.fill(Path::ellipse(Rect(136, 8, 64, 64)), Color::rgb(0.1, 0.1, 0.12));
    // The dial's draw takes a size and no origin, so the context is moved to the disc's corner
    // first. Anything drawn afterwards would be shifted as well.
    context.translate(136, 8);
    DialScaleFace dial;
    dial.litIndex = 6;
    dial.litColor = Color::orange;
    dial.trail = {{5, 0.6}, {4, 0.35}};
    dial.draw(context, {64, 64});
    EXPECT_TRUE(surface.image().writePng(platform::testing::snapshotPath("paint", "faces")));
}

}  // namespace
}  // namespace kestramond
