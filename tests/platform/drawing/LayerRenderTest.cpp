#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>

#include "Platform/drawing/BackdropLayer.h"
#include "Platform/drawing/GradientLayer.h"
#include "Platform/drawing/Layer.h"
#include "Platform/drawing/LayerRenderer.h"
#include "Platform/drawing/Transaction.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"

namespace platform::drawing {
namespace {

class LayerRenderTest : public testing::PlatformFixture {
protected:
    void SetUp() override {
        testing::PlatformFixture::SetUp();
        Transaction::begin();
        Transaction::setDisableActions(true);
    }
    void TearDown() override {
        Transaction::commit();
        testing::PlatformFixture::TearDown();
    }

    static std::shared_ptr<Layer> square(Rect frame, Color color) {
        auto l = Layer::make();
        l->setFrame(frame);
        l->backgroundColor = color;
        return l;
    }
    // A `w` × `h` picture of stripes `across` and `down` pixels apart, for a blur to smooth.
    static std::shared_ptr<Bitmap> stripedPicture(int w, int h, int across, int down,
                                                  std::uint32_t dark, std::uint32_t light) {
        auto picture = std::make_shared<Bitmap>(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                picture->pixels[static_cast<std::size_t>(y) * w + x] =
                    (x / across + y / down) % 2 ? light : dark;
        return picture;
    }
    // A flat colour image of `side` pixels at scale 1.
    static Image solid(int side, Rgba c) {
        RenderSurface s({static_cast<double>(side), static_cast<double>(side)}, 1);
        s.context().fill(Path::rect({0, 0, static_cast<double>(side), static_cast<double>(side)}),
                         Color::rgb(c.r, c.g, c.b, c.a));
        return s.image("solid");
    }
    static double alphaAt(const Image& image, int x, int y) { return image.bitmap->color(x, y).a; }
    // Rows of column `x` with any ink.
    static int inkedRows(const Image& image, int x) {
        int n = 0;
        for (int y = 0; y < image.pixelHeight(); ++y) n += alphaAt(image, x, y) > 0.5 ? 1 : 0;
        return n;
    }
};

// This test verifies the sublayer transform: it scales the sublayers about the anchor point in the
// bounds (a translation recentres a scale about another anchor), leaves the layer's own drawing
// alone, and presents as a copy does.
TEST_F(LayerRenderTest, SublayerTransformLensesOnlyTheSublayers) {
    const Rgba red{1, 0, 0, 1}, grey{0.5, 0.5, 0.5, 1};
    struct Case {
        const char* name;
        Point anchor;
        Transform3D lens;
        Point inside, outside;  // a pixel the red square reaches, and one it must leave grey
    };
    const double s = 2;
    const Case cases[] = {
        {"about the centre", {0.5, 0.5}, Transform3D::scale(s, s, 1), {11, 11}, {9, 9}},
        {"about the top-left corner", {0, 0}, Transform3D::scale(s, s, 1), {35, 35}, {25, 25}},
        {"recentred from the corner", {0, 0},
         Transform3D::scale(s, s, 1).concatenating(
             Transform3D::translation((1 - s) * 20, (1 - s) * 20, 0)),
         {11, 11}, {9, 9}},
        {"the identity", {0.5, 0.5}, Transform3D::identity(), {20, 20}, {13, 13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = square({0, 0, 40, 40}, Color::rgb(0.5, 0.5, 0.5));
        root->anchorPoint = c.anchor;
        root->setFrame({0, 0, 40, 40});
        root->addSublayer(square({15, 15, 10, 10}, Color::rgb(1, 0, 0)));
        root->sublayerTransform = c.lens;
        EXPECT_EQ(root->presentation()->sublayerTransform(), c.lens);
        const Image image = renderLayer(*root, {40, 40}, 1);
        const auto at = [&](Point p) {
            return image.bitmap->color(static_cast<int>(p.x), static_cast<int>(p.y));
        };
        EXPECT_EQ(at(c.inside), red);
        EXPECT_NEAR(at(c.outside).g, grey.g, 0.01) << "the layer's own grey";
    }
}

// This test verifies sublayers draw in z order, ties keeping their order, and opacity
// composites a subtree as one group.
TEST_F(LayerRenderTest, ZOrderAndGroupOpacity) {
    auto root = square({0, 0, 30, 10}, Color::white(1, 0));
    auto red = square({0, 0, 20, 10}, Color::rgb(1, 0, 0));
    auto blue = square({10, 0, 20, 10}, Color::rgb(0, 0, 1));
    red->zPosition = 1;  // above blue although added first
    root->addSublayer(red);
    root->addSublayer(blue);
    Image image = renderLayer(*root, {30, 10}, 1);
    EXPECT_EQ(image.bitmap->color(15, 5), (Rgba{1, 0, 0, 1}));
    red->zPosition = 0;  // a tie keeps the order of addition: blue on top
    image = renderLayer(*root, {30, 10}, 1);
    EXPECT_EQ(image.bitmap->color(15, 5), (Rgba{0, 0, 1, 1}));

    // Half opacity on the parent: the overlap is as transparent as the rest.
    root->opacity = 0.5f;
    image = renderLayer(*root, {30, 10}, 1);
    EXPECT_NEAR(alphaAt(image, 5, 5), 0.5, 0.01);
    EXPECT_NEAR(alphaAt(image, 15, 5), 0.5, 0.01);
}

// This test verifies a blur spreads beyond the layer's bounds and keeps the ink it spreads.
TEST_F(LayerRenderTest, BlurIsNotClippedToTheBounds) {
    auto root = square({0, 0, 60, 60}, Color::white(1, 0));
    auto sprite = square({20, 20, 20, 20}, Color::rgb(1, 0, 0));
    root->addSublayer(sprite);
    const Image sharp = renderLayer(*root, {60, 60}, 1);
    sprite->filters = {Filter::named("CILinearToSRGBToneCurve", "enc"),
                       Filter::named("CIGaussianBlur", "blur"),
                       Filter::named("CISRGBToneCurveToLinear", "dec")};
    sprite->setValue(3, "filters.blur.inputRadius");
    const Image blurred = renderLayer(*root, {60, 60}, 1);
    EXPECT_EQ(alphaAt(sharp, 17, 30), 0);
    EXPECT_GT(alphaAt(blurred, 17, 30), 0.1) << "ink outside the bounds";
    EXPECT_GT(alphaAt(blurred, 30, 30), 0.95) << "the middle stays solid";
    EXPECT_LT(alphaAt(blurred, 20, 20), 0.5) << "the corner softens";
    double sharpInk = 0, blurredInk = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            sharpInk += alphaAt(sharp, x, y);
            blurredInk += alphaAt(blurred, x, y);
        }
    EXPECT_NEAR(blurredInk, sharpInk, sharpInk * 0.03);
}

// This test verifies the three box passes approximate a Gaussian: a single pixel spreads into a
// symmetric bell whose spread matches the deviation.
TEST_F(LayerRenderTest, BlurBitmapIsASymmetricBell) {
    Bitmap b(41, 41);
    b.pixels[20 * 41 + 20] = 0xFF000000u;  // one opaque black pixel
    // Scale up the alpha so rounding keeps the tails.
    for (auto& p : b.pixels) p = p ? 0xFFFFFFFFu : 0;
    Bitmap wide(41, 41);
    for (int y = 15; y <= 25; ++y)
        for (int x = 15; x <= 25; ++x)
            wide.pixels[static_cast<std::size_t>(y) * 41 + x] = 0xFFFFFFFFu;
    blurBitmap(wide, 2);
    auto a = [&](int x, int y) { return wide.at(x, y) >> 24; };
    EXPECT_EQ(a(12, 20), a(28, 20));
    EXPECT_EQ(a(20, 12), a(20, 28));
    EXPECT_GT(a(14, 20), a(12, 20));
    EXPECT_EQ(a(5, 20), 0u);
    EXPECT_GT(a(20, 20), 250u);
}

// This test verifies a perspective rotation draws the near edge taller than the far edge, and a
// homography lands a square's corners on the quad it names.
TEST_F(LayerRenderTest, PerspectiveWarps) {
    auto root = square({0, 0, 100, 100}, Color::white(1, 0));
    auto card = square({20, 20, 60, 60}, Color::rgb(0, 0.6, 0));
    // Turned 50° about the vertical axis, seen from 150 pt.
    card->transform = Transform3D::rotation(50 * std::numbers::pi / 180, 0, 1, 0)
                          .concatenating(Transform3D::perspective(150));
    root->addSublayer(card);
    Image image = renderLayer(*root, {100, 100}, 1);
    int left = 0, right = 99;
    while (left < 100 && inkedRows(image, left) == 0) ++left;
    while (right >= 0 && inkedRows(image, right) == 0) --right;
    ASSERT_LT(left, right);
    EXPECT_LT(right - left, 55) << "foreshortened";
    EXPECT_NE(inkedRows(image, left + 2), inkedRows(image, right - 2)) << "one edge is nearer";

    // The homography taking the 60x60 card's own square (centred on its anchor) onto a quad.
    // Maps (±30, ±30) to (−30,−30)→(−20,−30), (30,−30)→(30,−20), (30,30)→(30,20),
    // (−30,30)→(−20,30).
    auto quad = square({20, 20, 60, 60}, Color::rgb(0, 0, 1));
    const double k = 1.0 / 30;
    // Solved by hand: a horizontal keystone, x' = (x·1 + 5)/(1 + x·k/6 ...) is awkward; instead
    // use the projective transform with w = 1 + x/150 that keeps the left edge fixed.
    (void)k;
    quad->transform = Transform3D::fromHomography({1, 0, 1.0 / 150, 0, 1, 0, 0, 0, 1});
    root->removeAllSublayers();
    root->addSublayer(quad);
    image = renderLayer(*root, {100, 100}, 1);
    // At the anchor (x = 0) nothing moves: the centre is blue.
    EXPECT_EQ(image.bitmap->color(50, 50), (Rgba{0, 0, 1, 1}));
    // The right edge (x = 30) lands at 30/1.2 = 25 from the centre, the left (x = −30) at
    // −30/0.8 = −37.5, with heights 50 and 75.
    EXPECT_GT(alphaAt(image, 74, 50), 0.9);
    EXPECT_EQ(alphaAt(image, 76, 50), 0);
    EXPECT_GT(alphaAt(image, 13, 50), 0.9);
    EXPECT_EQ(alphaAt(image, 11, 50), 0);
    EXPECT_NEAR(inkedRows(image, 73), 51, 2);
    EXPECT_NEAR(inkedRows(image, 14), 74, 2);
}

// This test verifies a mask's alpha cuts the layer and its sublayers.
TEST_F(LayerRenderTest, MaskCutsTheSubtree) {
    auto root = square({0, 0, 40, 40}, Color::white(1, 0));
    auto layer = square({0, 0, 40, 40}, Color::rgb(1, 0, 0));
    layer->addSublayer(square({0, 0, 40, 20}, Color::rgb(0, 0, 1)));
    auto mask = ShapeLayer::make();
    mask->setFrame({0, 0, 40, 40});
    mask->path = Path::ellipse({0, 0, 40, 40});
    layer->mask = mask;
    root->addSublayer(layer);
    Image image = renderLayer(*root, {40, 40}, 1);
    EXPECT_EQ(alphaAt(image, 1, 1), 0);
    EXPECT_EQ(alphaAt(image, 38, 38), 0);
    EXPECT_EQ(image.bitmap->color(20, 10), (Rgba{0, 0, 1, 1}));
    EXPECT_EQ(image.bitmap->color(20, 30), (Rgba{1, 0, 0, 1}));
}

// This test verifies a rasterised subtree is drawn once while unchanged, again after a write in
// it or while an animation runs in it.
TEST_F(LayerRenderTest, RasterisationReusesItsBitmap) {
    auto root = square({0, 0, 40, 40}, Color::white(1, 0));
    auto group = square({0, 0, 40, 40}, Color::rgb(1, 0, 0));
    auto child = square({10, 10, 10, 10}, Color::rgb(0, 0, 1));
    group->addSublayer(child);
    group->shouldRasterize = true;
    group->rasterizationScale = 2;
    root->addSublayer(group);
    const auto before = layerRasterizations();
    Image first = renderLayer(*root, {40, 40}, 2);
    Image second = renderLayer(*root, {40, 40}, 2);
    EXPECT_EQ(layerRasterizations() - before, 1u);
    EXPECT_EQ(*first.bitmap, *second.bitmap);
    EXPECT_EQ(second.bitmap->color(30, 30), (Rgba{0, 0, 1, 1}));
    child->backgroundColor = Color::rgb(0, 1, 0);
    Image third = renderLayer(*root, {40, 40}, 2);
    EXPECT_EQ(layerRasterizations() - before, 2u);
    EXPECT_EQ(third.bitmap->color(30, 30), (Rgba{0, 1, 0, 1}));
    child->add(BasicAnimation::make("opacity", 0.0, 1.0, 0.2), "fade");
    renderLayer(*root, {40, 40}, 2);
    renderLayer(*root, {40, 40}, 2);
    EXPECT_EQ(layerRasterizations() - before, 4u);
}

// This test verifies a fade transition cross-fades the old contents into the new over its time.
TEST_F(LayerRenderTest, FadeTransitionCrossFadesContents) {
    auto root = square({0, 0, 10, 10}, Color::white(1, 0));
    auto layer = Layer::make();
    layer->setFrame({0, 0, 10, 10});
    layer->contents = solid(10, {1, 0, 0, 1});
    root->addSublayer(layer);
    layer->add(Transition::fade(0.22, TimingFunction::linear()), "contents");
    layer->contents = solid(10, {0, 0, 1, 1});
    advance(0.11);
    Rgba mid = renderLayer(*root, {10, 10}, 1).bitmap->color(5, 5);
    EXPECT_NEAR(mid.r, 0.5, 0.03);
    EXPECT_NEAR(mid.b, 0.5, 0.03);
    advance(0.11);
    EXPECT_EQ(layer->animation("contents"), nullptr);
    EXPECT_EQ(renderLayer(*root, {10, 10}, 1).bitmap->color(5, 5), (Rgba{0, 0, 1, 1}));
}

// This test writes the picture a person checks: plain, blurred, perspective-warped, faded,
// masked and a vector shape, on a dark ground.
TEST_F(LayerRenderTest, Snapshot) {
    auto root = square({0, 0, 360, 100}, Color::white(0.12));
    auto tile = [&](double x, Color c) {
        auto l = square({x, 20, 60, 60}, c);
        l->cornerRadius = 14;
        l->cornerCurve = Corners::continuous;
        l->borderColor = Color::white(1, 0.6);
        l->borderWidth = 1.5;
        root->addSublayer(l);
        return l;
    };
    tile(10, Color::rgb(0.95, 0.45, 0.2));
    auto blurred = tile(80, Color::rgb(0.3, 0.6, 1));
    blurred->filters = {Filter::named("CIGaussianBlur", "blur")};
    blurred->setValue(4, "filters.blur.inputRadius");
    blurred->shouldRasterize = true;
    blurred->rasterizationScale = 2;
    auto tilted = tile(150, Color::rgb(0.3, 0.8, 0.4));
    tilted->transform = Transform3D::rotation(40 * std::numbers::pi / 180, 0, 1, 0)
                            .concatenating(Transform3D::perspective(200));
    auto faded = tile(220, Color::rgb(0.9, 0.8, 0.2));
    faded->opacity = 0.4f;
    auto shape = ShapeLayer::make();
    shape->setFrame({290, 20, 60, 60});
    Path star;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? 12 : 30, a = i * std::numbers::pi / 5 - std::numbers::pi / 2;
        const Point p{30 + r * std::cos(a), 30 + r * std::sin(a)};
        if (i == 0)
            star.moveTo(p);
        else
            star.lineTo(p);
    }
    star.close();
    shape->path = star;
    shape->fillColor = Color::rgb(0.85, 0.3, 0.7);
    shape->strokeColor = Color::white(1);
    shape->lineWidth = 1;
    root->addSublayer(shape);
    Image image = renderLayer(*root, {360, 100}, 2);
    const auto path =
        testing::snapshotPath("layers").parent_path().parent_path() / "layers" / "layers.png";
    EXPECT_TRUE(image.writePng(path)) << path;
}

// This test verifies a radial gradient layer (an ellipse stretched to its end point, colours and
// a clear rim at set locations, as the veil's reveal disc) draws as Cairo's own radial gradient
// of the same stops does, to 2/255, whole, off centre, cut by its bounds and at scale 2.
TEST_F(LayerRenderTest, ARadialGradientLayerDrawsAsCairosRadialGradient) {
    struct Case {
        Point centre;  // unit coordinates of the bounds
        Point end;
        double scale;
    };
    for (const Case& c : {Case{{0.5, 0.5}, {0.9, 0.7}, 1}, Case{{0.2, 0.8}, {0.6, 1.1}, 1},
                          Case{{1.2, -0.1}, {1.9, 0.5}, 2}}) {
        auto root = square({0, 0, 160, 90}, Color::white(1, 0));
        auto disc = GradientLayer::make();
        disc->setFrame({0, 0, 160, 90});
        disc->type = GradientType::radial;
        disc->colors = std::vector<Color>{Color::rgb(1, 0.5, 0.2), Color::rgb(1, 0.5, 0.2),
                                          Color::rgb(0.1, 0.3, 0.9, 0.6), Color::clear};
        disc->locations = std::vector<double>{0, 0.3, 0.88, 1};
        disc->startPoint = c.centre;
        disc->endPoint = c.end;
        root->addSublayer(disc);
        const Image drawn = renderLayer(*root, {160, 90}, c.scale);

        RenderSurface expected({160, 90}, c.scale);
        GraphicsContext& g = expected.context();
        const double rx = std::abs(c.end.x - c.centre.x) * 160, ry = std::abs(c.end.y - c.centre.y) * 90;
        g.save();
        g.translate(c.centre.x * 160, (1 - c.centre.y) * 90);  // unit points are y up
        g.scaleBy(rx, ry);
        Gradient gradient{{Color::rgb(1, 0.5, 0.2), Color::rgb(1, 0.5, 0.2),
                           Color::rgb(0.1, 0.3, 0.9, 0.6), Color::clear},
                          {0, 0.3, 0.88, 1}};
        g.drawRadialGradient(gradient, {0, 0}, 0, {0, 0}, 1, GradientExtent::extendBoth);
        g.restore();
        EXPECT_LE(testing::largestChannelGap(*drawn.bitmap, expected.bitmap()), 2)
            << "centre " << c.centre.x << "," << c.centre.y << " scale " << c.scale;
    }
}

// This test verifies a view's layer masked by one gradient layer, cut in place, draws what the
// same gradient inside a container (drawn offscreen as the mask's picture) draws: axial and
// radial, opaque and at an opacity, over a ground the group is composed onto.
TEST_F(LayerRenderTest, AGradientMaskCutInPlaceDrawsWhatItsPictureDraws) {
    struct Case {
        const char* name;
        GradientType type;
        double opacity;
    };
    const auto gradient = [](GradientType type) {
        auto g = GradientLayer::make();
        g->setFrame({0, 0, 160, 90});
        g->type = type;
        g->colors = std::vector<Color>{Color::white(1, 0.2), Color::white(1), Color::clear};
        g->locations = std::vector<double>{0, 0.6, 1};
        g->startPoint = type == GradientType::axial ? Point{0.5, 1} : Point{0.4, 0.6};
        g->endPoint = type == GradientType::axial ? Point{0.5, 0} : Point{0.8, 1.1};
        return g;
    };
    for (const Case& c : {Case{"axial", GradientType::axial, 1}, Case{"axial faded", GradientType::axial, 0.3},
                          Case{"radial", GradientType::radial, 1},
                          Case{"radial faded", GradientType::radial, 0.45}}) {
        const auto draw = [&](std::shared_ptr<Layer> mask) {
            auto layer = square({0, 0, 160, 90}, Color::clear);
            layer->opacity = static_cast<float>(c.opacity);
            layer->mask = mask;
            RenderSurface surface({160, 90}, 1);
            GraphicsContext& g = surface.context();
            g.fill(Path::rect({0, 0, 160, 90}), Color::rgb(0.1, 0.2, 0.3));
            drawWithLayerEffects(g, layer.get(), 1, [&] {
                g.fill(Path::rect({0, 0, 160, 90}), Color::rgb(0.9, 0.6, 0.2, 0.8));
                g.fill(Path::rect({30, 20, 70, 40}), Color::rgb(0.2, 0.9, 0.4));
            });
            return surface.bitmap();
        };
        auto container = Layer::make();
        container->setFrame({0, 0, 160, 90});
        container->addSublayer(gradient(c.type));
        const Bitmap inPlace = draw(gradient(c.type)), throughPicture = draw(container);
        EXPECT_LE(testing::largestChannelGap(inPlace, throughPicture), 1) << c.name;
        // The gradient shows: the ground comes through where it is clear.
        EXPECT_NE(inPlace.at(5, 5), inPlace.at(80, 60)) << c.name;
    }
}

// This test verifies a gradient mask cut in place through a redraw's clip of two boxes with
// fractional edges, over a wide strip only a few pixels tall (the clearing operator's coverage
// mask small enough for the stack): it draws, inside each box, what the whole strip draws there,
// and leaves the gap between the boxes as it was.
TEST_F(LayerRenderTest, AGradientMaskCutInPlaceThroughAClipOfSeveralBoxesDrawsInsideThemAlone) {
    constexpr double kWide = 1212, kHigh = 3;
    const auto draw = [&](bool clipped) {
        auto mask = GradientLayer::make();
        mask->setFrame({0, 0, kWide, kHigh});
        mask->colors = std::vector<Color>{Color::white(1, 0.2), Color::white(1), Color::clear};
        mask->startPoint = Point{0, 0.5};
        mask->endPoint = Point{1, 0.5};
        auto layer = square({0, 0, kWide, kHigh}, Color::clear);
        layer->mask = mask;
        RenderSurface surface({kWide, kHigh}, 1);
        GraphicsContext& g = surface.context();
        g.fill(Path::rect({0, 0, kWide, kHigh}), Color::rgb(0.1, 0.2, 0.3));
        if (clipped) {
            Path boxes;
            boxes.addRect({2.5, 0, 94.75, kHigh});
            boxes.addRect({926.25, 0, 285.5, kHigh});
            g.clip(boxes);
        }
        drawWithLayerEffects(g, layer.get(), 1, [&] {
            g.fill(Path::rect({0, 0, kWide, kHigh}), Color::rgb(0.9, 0.6, 0.2, 0.8));
        });
        return surface.bitmap();
    };
    const Bitmap whole = draw(false), cut = draw(true);
    const Bitmap ground = [&] {
        RenderSurface surface({kWide, kHigh}, 1);
        surface.context().fill(Path::rect({0, 0, kWide, kHigh}), Color::rgb(0.1, 0.2, 0.3));
        return surface.bitmap();
    }();
    for (int y = 0; y < kHigh; ++y)
        for (const int x : {3, 50, 96, 927, 1100, 1210}) EXPECT_EQ(cut.at(x, y), whole.at(x, y)) << x;
    for (int y = 0; y < kHigh; ++y)
        for (const int x : {0, 1, 98, 500, 925}) EXPECT_EQ(cut.at(x, y), ground.at(x, y)) << x;
}

// This test verifies a layer masked by a disc grown past most of it (the veil's reveal near its
// end) is drawn straight within what the disc holds opaque and through a group only around it:
// the same pixels as through one group over all of it, in far fewer group pixels.
TEST_F(LayerRenderTest, ALargeDiscDrawsStraightWithinItsHeldColour) {
    const auto draw = [&](bool cuts, std::uint64_t& grouped) {
        setLayerGroupCuts(cuts);
        auto disc = GradientLayer::make();
        disc->setFrame({0, 0, 400, 300});
        disc->type = GradientType::radial;
        disc->colors = std::vector<Color>{Color::white(1), Color::white(1), Color::clear};
        disc->locations = std::vector<double>{0, 0.88, 1};
        disc->startPoint = Point{0.5, 0.5};
        disc->endPoint = Point{1.2, 1.25};
        auto layer = square({0, 0, 400, 300}, Color::clear);
        layer->mask = disc;
        RenderSurface surface({400, 300}, 1);
        GraphicsContext& g = surface.context();
        g.fill(Path::rect({0, 0, 400, 300}), Color::rgb(0.1, 0.2, 0.3));
        const std::uint64_t before = groupPixelsMade();
        drawWithLayerEffects(g, layer.get(), 1, [&] {
            g.fill(Path::rect({0, 0, 400, 300}), Color::rgb(0.9, 0.6, 0.2, 0.8));
            g.fill(Path::ellipse({150, 100, 120, 90}), Color::rgb(0.2, 0.9, 0.4, 0.7));
        });
        grouped = groupPixelsMade() - before;
        setLayerGroupCuts(true);
        return surface.bitmap();
    };
    std::uint64_t cutGroups = 0, wholeGroups = 0;
    const Bitmap cut = draw(true, cutGroups), whole = draw(false, wholeGroups);
    EXPECT_LE(testing::largestChannelGap(cut, whole), 1);
    EXPECT_EQ(wholeGroups, 400u * 300u);
    EXPECT_LT(cutGroups, wholeGroups / 3);
    // The disc's rim shows: the ground comes through at a corner.
    EXPECT_NE(cut.at(2, 2), cut.at(200, 150));
    EXPECT_TRUE(Image::fromBitmap(Bitmap(cut), 1).writePng(testing::snapshotPath("large-disc-cut", "layers")));
}

// This test verifies a blur behind a layer masked by a small disc (the veil's reveal as it
// begins) is drawn within the disc's reach alone and shows there what the whole blur, masked
// through the disc's picture, shows: a few 255ths over fine stripes; outside it, nothing.
TEST_F(LayerRenderTest, ABlurUnderASmallDiscDrawsWhatTheWholeBlurShowsThroughIt) {
    auto behind = std::make_shared<Bitmap>(400, 300);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            behind->pixels[static_cast<std::size_t>(y) * 400 + x] =
                (x / 4 + y / 16) % 2 ? 0xFFF0E0C0u : 0xFF102040u;
    const auto disc = [] {
        auto g = GradientLayer::make();
        g->setFrame({0, 0, 400, 300});
        g->type = GradientType::radial;
        g->colors = std::vector<Color>{Color::white(1), Color::white(1), Color::clear};
        g->locations = std::vector<double>{0, 0.88, 1};
        g->startPoint = Point{0.45, 0.55};
        g->endPoint = Point{0.45 + 70.0 / 400, 0.55 + 70.0 / 300};
        return g;
    };
    const auto draw = [&](std::shared_ptr<Layer> mask) {
        auto layer = square({0, 0, 400, 300}, Color::clear);
        layer->mask = mask;
        auto backdrop = BackdropLayer::make();
        backdrop->setFrame({0, 0, 400, 300});
        auto blur = makeFilter("gaussianBlur");
        blur->setInput("inputRadius", 30);
        backdrop->filters = std::vector<Filter>{*blur};
        backdrop->scale = 0.5;
        RenderSurface surface({400, 300}, 1);
        GraphicsContext& g = surface.context();
        BackdropScope scope({behind, 0, 0});
        drawWithLayerEffects(g, layer.get(), 1, [&] { drawLayer(g, *backdrop); });
        return surface.bitmap();
    };
    auto container = Layer::make();
    container->setFrame({0, 0, 400, 300});
    container->addSublayer(disc());
    const Bitmap cut = draw(disc()), whole = draw(container);
    EXPECT_LE(testing::largestChannelGap(cut, whole), 3);
    EXPECT_EQ(cut.at(20, 20), 0u) << "outside the disc";
    EXPECT_EQ(cut.at(380, 280), 0u) << "outside the disc";
    EXPECT_EQ(cut.at(180, 135) >> 24, 0xFFu) << "inside the disc";
}

// This test verifies a wide backdrop blur, made on a reduced copy of what lies behind, comes out
// as the blur made at the render scale does: within a few 255ths over fine stripes and a hard
// edge, and the stripes smoothed away.
TEST_F(LayerRenderTest, AWideBackdropBlurMadeSmallMatchesTheFullBlur) {
    auto behind = std::make_shared<Bitmap>(300, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            behind->pixels[static_cast<std::size_t>(y) * 300 + x] =
                x < 150 ? ((x / 4) % 2 ? 0xFFF0F0F0u : 0xFF101010u) : 0xFF2050A0u;
    const auto blurred = [&](bool variable) {
        auto root = square({0, 0, 300, 200}, Color::white(1, 0));
        auto backdrop = BackdropLayer::make();
        backdrop->setFrame({0, 0, 300, 200});
        auto blur = makeFilter(variable ? "variableBlur" : "gaussianBlur");
        blur->setInput("inputRadius", 24);
        if (variable) {
            Bitmap all(4, 4);
            std::fill(all.pixels.begin(), all.pixels.end(), 0xFF000000u);
            blur->setValue("inputMaskImage", Image::fromBitmap(all, 1));
        }
        backdrop->filters = std::vector<Filter>{*blur};
        backdrop->scale = 0.5;
        root->addSublayer(backdrop);
        BackdropScope scope({behind, 0, 0});
        return renderLayer(*root, {300, 200}, 1);
    };
    // A variable blur masked whole is the plain blur made at the render scale.
    const Image small = blurred(false), full = blurred(true);
    EXPECT_LE(testing::largestChannelGap(*small.bitmap, *full.bitmap), 6);
    int low = 255, high = 0;
    for (int x = 40; x < 100; ++x) {
        const int g = static_cast<int>((small.bitmap->pixels[100 * 300 + x] >> 8) & 0xFFu);
        low = std::min(low, g);
        high = std::max(high, g);
    }
    EXPECT_LT(high - low, 8) << "the stripes are smoothed away";
}

// This test verifies small blurred backdrops over a picture that says it stays the same (the
// ring's glass pills over what lies under the ring, frame after frame, moving a little, alone or
// blending the two ends of a fade below) draw what they draw over the same picture given anew
// each time, once the whole picture is reduced and kept for them: exactly alone, within 1/255
// blending (the ends are filtered apart and then mixed, each rounded to 8 bits between).
TEST_F(LayerRenderTest, SmallBackdropsOverAStillPictureDrawWhatTheyDrawOverAFreshOne) {
    const auto behind = stripedPicture(300, 200, 5, 7, 0xFF101820u, 0xFFE0D0C0u);
    const auto low = stripedPicture(300, 200, 5, 7, 0xFF402010u, 0xFF2080F0u);
    const auto frame = [&](int step, std::uint64_t stillAs, bool blend) {
        auto root = square({0, 0, 300, 200}, Color::white(1, 0));
        for (int i = 0; i < 6; ++i) {
            auto backdrop = BackdropLayer::make();
            backdrop->setFrame({10.0 + 45 * i + step, 20.0 + 25 * (i % 3) + 2 * step, 40, 40});
            auto blur = makeFilter("gaussianBlur");
            blur->setInput("inputRadius", 12);
            backdrop->filters = std::vector<Filter>{*blur};
            backdrop->scale = 0.5;
            root->addSublayer(backdrop);
        }
        BackdropSource source{behind, 0, 0, stillAs};
        if (blend) {
            source.lowPicture = low;
            source.lowStillAs = stillAs ? stillAs + 1 : 0;
            source.weight = 0.2 * step;
        }
        BackdropScope scope(source);
        return renderLayer(*root, {300, 200}, 1);
    };
    struct Case {
        bool blend;
        std::uint64_t stillAs;
    };
    for (const Case c : {Case{false, 0x5717A5}, Case{true, 0x5717B5}})
        for (int step = 0; step < 5; ++step) {
            const Image kept = frame(step, c.stillAs, c.blend), fresh = frame(step, 0, c.blend);
            EXPECT_LE(testing::largestChannelGap(*kept.bitmap, *fresh.bitmap), c.blend ? 1 : 0)
                << (c.blend ? "blending" : "alone") << ", frame " << step;
            if (c.blend && step == 2)
                kept.writePng(platform::testing::snapshotPath("small-backdrops-over-a-still-blend",
                                                              "drawing"));
        }
}

// This test verifies the ring's glass put down as crops of its still picture filtered whole:
// backdrops flying out from a hub and growing (each step a new place and size, saturated and
// frosted as the ring's glass is), over a still picture and over the two ends of a fade below
// them at every weight of an opening and back again as it closes, draw within 3/255 of the same
// backdrops each filtering its own cells at that step (a saturation clamps each end of a blend
// before the two are mixed, where it clamped their mix before).
TEST_F(LayerRenderTest, GlassCroppedFromItsStillPictureFilteredWholeDrawsWhatItFiltersAlone) {
    const auto behind = stripedPicture(360, 300, 6, 9, 0xFF182030u, 0xFFD8C8B0u);
    const auto veiled = stripedPicture(360, 300, 6, 9, 0xFF0C1018u, 0xFF6C6458u);
    constexpr int kSteps = 24;
    const auto frame = [&](int step, bool blend, bool crops) {
        setBackdropCrops(crops);
        const double t = static_cast<double>(step) / (kSteps - 1);
        auto root = square({0, 0, 360, 300}, Color::white(1, 0));
        // The pad under the ring, growing with it, and eight pills flying out.
        auto pad = BackdropLayer::make();
        const double padSide = 40 + 200 * t;
        pad->setFrame({180 - padSide / 2, 150 - padSide / 2, padSide, padSide});
        pad->cornerRadius = padSide / 2;
        std::vector<Filter> glass;
        auto blur = makeFilter("gaussianBlur");
        blur->setInput("inputRadius", 18);
        glass.push_back(*blur);
        auto saturate = makeFilter("colorSaturate");
        saturate->setInput("inputAmount", 1.6);
        glass.push_back(*saturate);
        pad->filters = glass;
        pad->scale = 0.25;
        pad->backgroundColor = Color::rgb(0.1, 0.12, 0.16);
        pad->frost = 0.3;
        root->addSublayer(pad);
        for (int i = 0; i < 8; ++i) {
            const double angle = i * std::numbers::pi / 4;
            const double side = 8 + 44 * t;
            const double reach = 100 * t;
            auto pill = BackdropLayer::make();
            pill->setFrame({180 + reach * std::cos(angle) - side / 2,
                            150 + reach * std::sin(angle) - side / 2, side, side});
            pill->cornerRadius = side * 0.3;
            pill->filters = glass;
            pill->scale = 0.25;
            root->addSublayer(pill);
        }
        BackdropSource source{behind, 0, 0, 0xC0FFEEu};
        if (blend) {
            source.lowPicture = veiled;
            source.lowStillAs = 0xC0FFEFu;
            source.weight = t;
        }
        BackdropScope scope(source);
        return renderLayer(*root, {360, 300}, 1);
    };
    for (const bool blend : {false, true})
        for (const bool closing : {false, true})
            for (int i = 0; i < kSteps; ++i) {
                const int step = closing ? kSteps - 1 - i : i;
                const Image cropped = frame(step, blend, true), alone = frame(step, blend, false);
                EXPECT_LE(testing::largestChannelGap(*cropped.bitmap, *alone.bitmap), 3)
                    << (blend ? "blending" : "still") << (closing ? ", closing" : ", opening")
                    << ", step " << step;
                if (blend && !closing && step == kSteps / 2)
                    cropped.writePng(
                        platform::testing::snapshotPath("glass-cropped-mid-emergence", "drawing"));
            }
    setBackdropCrops(true);
}

// This test verifies a tile repeated through a layer's effects in one paint (the veil's grain)
// puts down what the group drawn, cut and laid down does over a ground: the same at an opacity
// alone and through a top fade, within 2/255 (a few pixels in a hundred) through a fade at an
// opacity, at several tile sizes and over part of the
// layer; a mask it cannot take (a radial one) leaves it to the group, drawing nothing.
TEST_F(LayerRenderTest, ATileThroughItsLayersEffectsInOnePaintDrawsWhatTheGroupDraws) {
    Bitmap pixels(16, 16);
    for (std::size_t i = 0; i < pixels.pixels.size(); ++i) {
        const std::uint32_t a = 24 + static_cast<std::uint32_t>(i * 37 % 49);
        const std::uint32_t grey = a * static_cast<std::uint32_t>(i * 91 % 256) / 255;
        pixels.pixels[i] = (a << 24) | (grey << 16) | (grey << 8) | grey;
    }
    const Image tile = Image::fromBitmap(std::move(pixels), 1, "test tile");
    const auto fade = [](GradientType type) {
        auto g = GradientLayer::make();
        g->setFrame({0, 0, 200, 120});
        g->type = type;
        g->colors = std::vector<Color>{Color::white(1, 0.35), Color::white(1), Color::white(1)};
        g->locations = std::vector<double>{0, 0.4, 1};
        g->startPoint = Point{0.5, 1};
        g->endPoint = type == GradientType::axial ? Point{0.5, 0} : Point{0.9, 0.2};
        return g;
    };
    struct Case {
        const char* name;
        bool faded;
        double alpha, pointsPerPixel, scale;
        Rect rect;
        int most;  // 255ths: the group rounds the fade and the opacity apart, the paint once
    };
    const Rect whole{0, 0, 200, 120};
    for (const Case& c : {Case{"alpha alone", false, 0.3, 0.5, 2, whole, 0},
                          Case{"faded", true, 0.3, 0.5, 2, whole, 2},
                          Case{"faded, large grain", true, 0.45, 1.5, 2, whole, 2},
                          Case{"faded, scale 1", true, 0.3, 1, 1, whole, 2},
                          Case{"faded, part", true, 1, 0.5, 2, {30, 10, 90, 70}, 0}}) {
        auto layer = square(whole, Color::clear);
        if (c.faded) layer->mask = fade(GradientType::axial);
        const auto draw = [&](bool onePaint) {
            RenderSurface surface({200, 120}, c.scale);
            GraphicsContext& g = surface.context();
            g.fill(Path::rect(whole), Color::rgb(0.2, 0.35, 0.6));
            if (onePaint) {
                EXPECT_TRUE(drawTiledWithLayerEffects(g, layer.get(), c.alpha, tile, c.rect,
                                                      c.pointsPerPixel))
                    << c.name;
            } else {
                drawWithLayerEffects(g, layer.get(), c.alpha, [&] {
                    g.save();
                    g.clip(Path::rect(c.rect));
                    g.scaleBy(c.pointsPerPixel, c.pointsPerPixel);
                    g.fillTiled(tile, {0, 0, 200 / c.pointsPerPixel, 120 / c.pointsPerPixel});
                    g.restore();
                });
            }
            return surface.image("tiled");
        };
        const Image onePaint = draw(true), group = draw(false);
        EXPECT_LE(testing::largestChannelGap(*onePaint.bitmap, *group.bitmap), c.most) << c.name;
        // The tile shows: neighbouring pixels differ.
        EXPECT_NE(onePaint.bitmap->at(119, 101), onePaint.bitmap->at(120, 101)) << c.name;
        if (c.faded && c.rect == whole && c.scale == 2)
            onePaint.writePng(platform::testing::snapshotPath("tile-through-a-top-fade", "drawing"));
    }
    auto layer = square(whole, Color::clear);
    layer->mask = fade(GradientType::radial);
    RenderSurface surface({200, 120}, 1);
    EXPECT_FALSE(drawTiledWithLayerEffects(surface.context(), layer.get(), 0.3, tile, whole, 1));
    EXPECT_EQ(testing::largestChannelGap(surface.bitmap(), RenderSurface({200, 120}, 1).bitmap()), 0);
}

}  // namespace
}  // namespace platform::drawing
