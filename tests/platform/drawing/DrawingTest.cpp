#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/drawing/Canvas.h"
#include "Platform/drawing/KeptGroups.h"
#include "Platform/drawing/Image.h"
#include "Platform/drawing/Path.h"
#include "Platform/drawing/Symbols.h"
#include "Platform/drawing/TextShaper.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"

namespace platform::drawing {
namespace {

class DrawingTest : public testing::PlatformFixture {};

// This test verifies hsb conversion both ways on the primaries and a mixed colour.
TEST_F(DrawingTest, HsbRoundTrips) {
    struct Case {
        const char* name;
        double h, s, b;
        Rgba rgb;
    } cases[] = {
        {"red", 0, 1, 1, {1, 0, 0, 1}},
        {"green", 1.0 / 3, 1, 1, {0, 1, 0, 1}},
        {"blue", 2.0 / 3, 1, 1, {0, 0, 1, 1}},
        {"grey", 0, 0, 0.5, {0.5, 0.5, 0.5, 1}},
        {"muted orange", 0.1, 0.5, 0.8, {0.8, 0.64, 0.4, 1}},
    };
    for (const auto& c : cases) {
        Rgba got = Color::hsb(c.h, c.s, c.b).resolved(ColorScheme::light);
        EXPECT_NEAR(got.r, c.rgb.r, 1e-9) << c.name;
        EXPECT_NEAR(got.g, c.rgb.g, 1e-9) << c.name;
        EXPECT_NEAR(got.b, c.rgb.b, 1e-9) << c.name;
        Hsb back = Color::rgb(c.rgb.r, c.rgb.g, c.rgb.b).hsbComponents();
        EXPECT_NEAR(back.hue, c.h, 1e-9) << c.name;
        EXPECT_NEAR(back.saturation, c.s, 1e-9) << c.name;
        EXPECT_NEAR(back.brightness, c.b, 1e-9) << c.name;
    }
}

TEST_F(DrawingTest, SemanticColoursFollowTheSchemeAndOpacityMultiplies) {
    EXPECT_EQ(Color::primary.resolved(ColorScheme::light), (Rgba{0, 0, 0, 1}));
    EXPECT_EQ(Color::primary.resolved(ColorScheme::dark), (Rgba{1, 1, 1, 1}));
    const Color faded = Color::primary.opacity(0.55).opacity(0.5);
    EXPECT_DOUBLE_EQ(faded.resolved(ColorScheme::dark).a, 0.275);
    EXPECT_STREQ(faded.name(), "primary");
    EXPECT_TRUE(Color::clear.isClear());
}

// This test verifies continuous corners: symmetric, inside the rectangle, clamped to half the
// shorter side, and different from circular corners of the same radius.
TEST_F(DrawingTest, ContinuousRoundedRectanglesAreSymmetricContainedAndClamped) {
    const Rect r{10, 20, 100, 60};
    const Path p = Path::roundedRect(r, 16, Corners::continuous);
    const Rect b = p.bounds();
    EXPECT_NEAR(b.minX(), 10, 1e-6);
    EXPECT_NEAR(b.maxX(), 110, 1e-6);
    EXPECT_NEAR(b.minY(), 20, 1e-6);
    EXPECT_NEAR(b.maxY(), 80, 1e-6);
    // Mirror images across both centre lines.
    const Point probes[] = {{12, 50}, {60, 22}, {108, 50}, {60, 78}, {14, 24}, {106, 76}};
    for (const Point q : probes) {
        EXPECT_EQ(p.contains(q), p.contains({2 * r.midX() - q.x, q.y})) << q.x << "," << q.y;
        EXPECT_EQ(p.contains(q), p.contains({q.x, 2 * r.midY() - q.y})) << q.x << "," << q.y;
    }
    EXPECT_TRUE(p.contains(r.center()));
    EXPECT_FALSE(p.contains({10.5, 20.5}));
    EXPECT_NE(p, Path::roundedRect(r, 16, Corners::circular));
    // A radius over half the shorter side draws the same as half of it.
    EXPECT_EQ(Path::roundedRect(r, 500, Corners::continuous),
              Path::roundedRect(r, 30, Corners::continuous));
    const Rect capsule = Path::roundedRect(r, 500, Corners::continuous).bounds();
    EXPECT_NEAR(capsule.width(), 100, 1e-6);
    EXPECT_NEAR(capsule.height(), 60, 1e-6);
}

// This test verifies that a path's box is the box of its flattened outline, whatever it holds:
// curves of both kinds, a line before any move, a lone move after a close, an empty path.
TEST_F(DrawingTest, APathsBoundsAreTheBoxOfItsFlattenedOutline) {
    const auto flatBox = [](const Path& p) {
        constexpr double kFar = std::numeric_limits<double>::infinity();
        double x0 = kFar, y0 = kFar, x1 = -kFar, y1 = -kFar;
        for (const auto& poly : p.flattened(0.01))
            for (const Point q : poly) {
                x0 = std::min(x0, q.x);
                y0 = std::min(y0, q.y);
                x1 = std::max(x1, q.x);
                y1 = std::max(y1, q.y);
            }
        return x0 > x1 ? Rect::null() : Rect(x0, y0, x1 - x0, y1 - y0);
    };
    Path curves;
    curves.moveTo({10, 10});
    curves.quadTo({60, -40}, {90, 20});
    curves.cubicTo({140, 90}, {-30, 120}, {15, 60});
    curves.close();
    Path lineFirst;
    lineFirst.lineTo({30, -20});
    lineFirst.cubicTo({50, 0}, {50, 40}, {30, 60});
    Path loneMove = Path::ellipse({5, 5, 20, 10});
    loneMove.moveTo({-40, 100});
    const Path cases[] = {curves,
                          lineFirst,
                          loneMove,
                          Path::roundedRect({3, 4, 50, 30}, 9),
                          Path::capsule({0, 0, 80, 24}),
                          Path()};
    for (const Path& p : cases) {
        const Rect want = flatBox(p), got = p.bounds();
        ASSERT_EQ(got.isNull(), want.isNull());
        if (want.isNull()) continue;
        EXPECT_EQ(got.minX(), want.minX());
        EXPECT_EQ(got.minY(), want.minY());
        EXPECT_EQ(got.maxX(), want.maxX());
        EXPECT_EQ(got.maxY(), want.maxY());
    }
}

TEST_F(DrawingTest, FixedShaperMeasuresWithFixedMetrics) {
    auto& fixed = TextShaper::fixed();
    EXPECT_EQ(&TextShaper::installed(), &fixed);  // the fixture installs it
    const Size dev = Font::system(7, FontWeight::heavy).measure("DEV");
    EXPECT_NEAR(dev.width, 12.6, 1e-9);
    EXPECT_NEAR(dev.height, 8.4, 1e-9);
    EXPECT_NEAR(fixed.width("a\xE4\xB8\xAD", Font::system(10)), 16, 1e-9);  // one wide character
    EXPECT_NEAR(fixed.width("ab", Font::system(10), 1.5), 15, 1e-9);
    EXPECT_EQ(fixed.metrics(Font::system(10)), (FontMetrics{8, 2, 12, 7}));
}

TEST_F(DrawingTest, PangoShaperMeasuresRealGlyphs) {
    auto& pango = TextShaper::pango();
    const Font font = Font::system(20);
    EXPECT_GT(pango.width("Hello", font), 20);
    EXPECT_GT(pango.width("Hello", font.withWeight(FontWeight::bold)),
              pango.width("Hello", font) - 1e-9);
    EXPECT_NEAR(pango.width("1111", font.withMonospacedDigits()),
                pango.width("0000", font.withMonospacedDigits()), 1e-6);
    EXPECT_GT(pango.metrics(font).lineHeight, 20);
}

// The idle program lets go of the fonts and fontsets the shaper loaded for every size and weight
// measured so far; text measured after that, each design and weight loaded again, must measure
// as before, and text drawn (through the drawing's own fonts) must draw the same pixels.
TEST_F(DrawingTest, TextAfterTheShapersFontsAreLetGoOfMeasuresAndDrawsAsBefore) {
    const struct Case {
        const char* text;
        Font font;
    } cases[] = {
        {"Quiet ring", Font::system(13)},
        {"Bold 0123", Font::system(20, FontWeight::bold).withMonospacedDigits()},
        {"Mono code()", Font::system(11, FontWeight::regular, FontDesign::monospaced)},
        {"Semibold \u00c6 \u00df", Font::system(17, FontWeight::semibold, FontDesign::rounded)},
    };
    const auto draw = [&cases] {
        RenderSurface surface({160, 30.0 * std::size(cases)}, 2);
        double y = 4;
        for (const Case& c : cases) {
            surface.context().drawText(c.text, c.font, Color::black, {4, y});
            y += 30;
        }
        return surface.image();
    };
    auto& pango = TextShaper::pango();
    // A tracking too small to move a glyph (under a Pango unit) is a width not kept yet: the
    // text is laid out again, through whatever fonts the shaper holds then.
    constexpr double kUnkept = 1e-9;
    const Image before = draw();
    std::vector<double> widths;
    std::vector<FontMetrics> metrics;
    for (const Case& c : cases) {
        widths.push_back(pango.width(c.text, c.font));
        metrics.push_back(pango.metrics(c.font));
        EXPECT_EQ(pango.width(c.text, c.font, kUnkept), widths.back()) << c.text;
    }
    for (int round = 1; round <= 2; ++round) {
        releaseShaperFonts();
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            EXPECT_EQ(pango.width(cases[i].text, cases[i].font, kUnkept * (1 + round)), widths[i])
                << cases[i].text << ", round " << round;
            EXPECT_EQ(pango.metrics(cases[i].font), metrics[i]) << cases[i].text;
        }
        const Image after = draw();
        if (round == 1) {
            ASSERT_TRUE(after.writePng(testing::snapshotPath("text-after-shaper-fonts-let-go")));
        }
        EXPECT_EQ(*after.bitmap, *before.bitmap) << "round " << round;
    }
}

// This test verifies that a written PNG file decodes to the pixels cairo's own PNG of the same
// bitmap decodes to, opaque (written without alpha) or with every level of translucency.
TEST_F(DrawingTest, PngFilesDecodeAsCairosOwnPngs) {
    struct Case {
        const char* name;
        std::uint32_t (*pixel)(int x, int y);
    } cases[] = {
        {"opaque", [](int x, int y) -> std::uint32_t {
             return 0xff000000u | static_cast<std::uint32_t>(x * 0x10101 + y * 0x30507);
         }},
        {"every alpha", [](int x, int y) -> std::uint32_t {
             const std::uint32_t a = static_cast<std::uint32_t>((y * 16 + x) & 0xff);
             const std::uint32_t c = a * static_cast<std::uint32_t>(x % 5) / 4;  // premultiplied
             return a << 24 | c << 16 | (a - c) << 8 | a / 2;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap bitmap(16, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                bitmap.pixels[static_cast<std::size_t>(y) * 16 + x] = c.pixel(x, y);
        const Image image = Image::fromBitmap(bitmap, 1);
        const auto path = home() / (std::string(c.name) + ".png");
        ASSERT_TRUE(image.writePng(path));
        const auto fromFile = Image::load(path, 1);
        const auto bytes = image.pngData();
        ASSERT_TRUE(fromFile && bytes);
        const auto fromCairo = Image::fromPngData(*bytes, 1);
        ASSERT_TRUE(fromCairo);
        EXPECT_EQ(*fromFile->bitmap, *fromCairo->bitmap);
    }
    // A folder that cannot be made: the write fails and says so.
    std::ofstream(home() / "plain") << "a file";
    EXPECT_FALSE(Image::fromBitmap(Bitmap(4, 4), 1).writePng(home() / "plain" / "x.png"));
}

// This test verifies pixels end to end: a fill, a destination-out hole, PNG out and back in.
TEST_F(DrawingTest, CanvasDrawsPixelsAndPngRoundTrips) {
    RenderSurface surface({20, 10}, 2);
    auto& g = surface.context();
    g.fill(Path::rect({0, 0, 20, 10}), Color::rgb(1, 0, 0));
    g.setBlendMode(BlendMode::destinationOut);
    g.fill(Path::rect({10, 0, 10, 10}), Color::black);
    g.setBlendMode(BlendMode::normal);
    const Image image = surface.image();
    ASSERT_EQ(image.pixelWidth(), 40);
    ASSERT_EQ(image.pixelHeight(), 20);
    EXPECT_EQ(image.size, (Size{20, 10}));
    EXPECT_EQ(image.bitmap->color(5, 10), (Rgba{1, 0, 0, 1}));
    EXPECT_EQ(image.bitmap->color(30, 10).a, 0);

    const auto path = home() / "out" / "red.png";
    ASSERT_TRUE(image.writePng(path));
    auto loaded = Image::load(path, 2);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded->bitmap, *image.bitmap);
    EXPECT_EQ(loaded->size, (Size{20, 10}));
    EXPECT_FALSE(Image::load(home() / "missing.png"));
    EXPECT_FALSE(Image::blank({4, 4}).writePng(home() / "blank.png"));

    // The same pixels through PNG bytes.
    auto bytes = image.pngData();
    ASSERT_TRUE(bytes);
    auto decoded = Image::fromPngData(*bytes, 2, "site");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded->bitmap, *image.bitmap);
    EXPECT_EQ(decoded->size, (Size{20, 10}));
    EXPECT_EQ(decoded->description, "site");
    EXPECT_FALSE(Image::blank({4, 4}).pngData());
}

// Bytes that are not a PNG, a cut PNG and one whose header asks for an enormous picture decode
// to nothing.
TEST_F(DrawingTest, PngBytesThatDoNotDecodeGiveNoImage) {
    RenderSurface surface({4, 4}, 1);
    surface.context().fill(Path::rect({0, 0, 4, 4}), Color::rgb(0, 0, 1));
    const std::string png = *surface.image().pngData();
    std::string huge = png;
    huge[16] = '\x7f';  // width 0x7f000004
    std::string wide = png;
    wide.replace(16, 4, std::string("\0\0\x20\x01", 4));  // 8193 pixels
    for (const std::string& bytes :
         {std::string(), std::string("<html>no favicon</html>"), png.substr(0, png.size() / 2),
          huge, wide})
        EXPECT_FALSE(Image::fromPngData(bytes)) << bytes.size();
    EXPECT_TRUE(Image::fromPngData(png));
}

TEST_F(DrawingTest, TransparencyLayerCompositesAsOneGroup) {
    RenderSurface surface({10, 10}, 1);
    auto& g = surface.context();
    g.beginTransparencyLayer(0.5);
    g.fill(Path::rect({0, 0, 10, 10}), Color::rgb(0, 0, 1));
    g.fill(Path::rect({0, 0, 10, 10}), Color::rgb(0, 0, 1));
    g.endTransparencyLayer();
    EXPECT_NEAR(surface.bitmap().color(5, 5).a, 0.5, 0.01);
}

// This test verifies a layer painted into an enclosing one with destination-in (a mask's group
// cutting its content's, as a masked view draws), through a clip of two boxes with fractional
// edges over a wide strip a few pixels tall: inside each box the content is cut by the mask,
// the gap between them keeps what was there.
TEST_F(DrawingTest, ADestinationInLayerThroughAClipOfSeveralBoxesCutsInsideThemAlone) {
    constexpr double kWide = 1212, kHigh = 3;
    RenderSurface surface({kWide, kHigh}, 1);
    auto& g = surface.context();
    g.fill(Path::rect({0, 0, kWide, kHigh}), Color::rgb(0, 0, 1));
    Path boxes;
    boxes.addRect({2.5, 0, 94.75, kHigh});
    boxes.addRect({926.25, 0, 285.5, kHigh});
    g.clip(boxes);
    g.beginTransparencyLayer(1);
    g.fill(Path::rect({0, 0, kWide, kHigh}), Color::rgb(0, 1, 0));
    g.save();
    g.setBlendMode(BlendMode::destinationIn);
    g.beginTransparencyLayer(1);
    g.setBlendMode(BlendMode::normal);
    g.fill(Path::rect({0, 0, kWide, kHigh}), Color::rgb(0, 0, 0, 0.25));
    g.endTransparencyLayer();
    g.restore();
    g.endTransparencyLayer();
    const Bitmap b = surface.bitmap();
    for (const int x : {3, 50, 96, 927, 1210}) {
        EXPECT_NEAR(b.color(x, 1).g, 0.25, 0.01) << x;
        EXPECT_NEAR(b.color(x, 1).b, 0.75, 0.01) << x;
    }
    for (const int x : {0, 98, 500, 925}) EXPECT_EQ(b.color(x, 1), Rgba(0, 0, 1, 1)) << x;
}

// This test verifies a kept group: at each place and scale, and again from what it kept, it puts
// down the pixels a transparency layer around the same drawing puts down over a backdrop, at an
// opacity; through a clip of whole pixels, those of the whole drawing inside the clip (as a
// redraw of some rectangles must come out); turned, it is drawn as that layer is. Another key
// draws anew, not what was kept.
TEST_F(DrawingTest, AKeptGroupDrawsWhatItsTransparencyLayerDraws) {
    // Round strokes, a hole cut with destination-out, a translucent fill: what a mark draws.
    const auto drawing = [](GraphicsContext& g) {
        Path ring;
        ring.addEllipse({2, 3, 15, 11});
        StrokeStyle style;
        style.lineWidth = 3;
        style.lineJoin = LineJoin::round;
        g.stroke(ring, Color::white(1), style);
        g.save();
        g.setBlendMode(BlendMode::destinationOut);
        g.fill(Path::rect({8, 0, 2.5, 20}), Color::black);
        g.restore();
        g.fill(Path::rect({4.3, 6.1, 9.2, 3.7}), Color::rgb(0.2, 0.5, 0.9, 0.6));
    };
    struct Case {
        const char* name;
        double scale;
        Point at;
        double opacity;
        Rect clip;
        double turn;
    } cases[] = {
        {"whole pixels", 1, {3, 4}, 1, Rect::null(), 0},
        {"a fraction of a pixel", 1, {3.37, 4.81}, 1, Rect::null(), 0},
        {"scale 2, fractions", 2, {1.29, 2.6}, 0.92, Rect::null(), 0},
        {"through a clip of whole pixels", 2, {2.5, 1.25}, 0.7, {5, 5.5, 9.5, 30}, 0},
        {"turned", 1, {12, 2}, 1, Rect::null(), 0.4},
    };
    const std::uint64_t key = 0x51AB;
    for (const Case& c : cases) {
        const auto scene = [&](GraphicsContext& g, bool kept, bool clipped) {
            g.fill(Path::rect({0, 0, 30, 24}), Color::rgb(0.8, 0.3, 0.1, 0.5));
            g.save();
            if (clipped && !c.clip.isNull()) g.clip(Path::rect(c.clip));
            g.translate(c.at.x, c.at.y);
            g.rotate(c.turn);
            if (kept) {
                g.drawKeptGroup(key, {0, 0, 20, 20}, c.opacity, drawing);
            } else {
                g.beginTransparencyLayer(c.opacity);
                drawing(g);
                g.endTransparencyLayer();
            }
            g.restore();
        };
        RenderSurface layered({30, 24}, c.scale);
        scene(layered.context(), false, false);
        Bitmap want = layered.bitmap();
        if (!c.clip.isNull()) {
            // Outside the clip, the backdrop alone.
            RenderSurface backdrop({30, 24}, c.scale);
            backdrop.context().fill(Path::rect({0, 0, 30, 24}), Color::rgb(0.8, 0.3, 0.1, 0.5));
            const Bitmap behind = backdrop.bitmap();
            for (int y = 0; y < want.height; ++y)
                for (int x = 0; x < want.width; ++x)
                    if (!c.clip.contains({(x + 0.5) / c.scale, (y + 0.5) / c.scale}))
                        want.pixels[y * want.width + x] = behind.pixels[y * want.width + x];
        }
        for (int pass = 0; pass < 2; ++pass) {
            RenderSurface kept({30, 24}, c.scale);
            scene(kept.context(), true, true);
            EXPECT_EQ(kept.bitmap(), want) << c.name << ", pass " << pass;
        }
    }
    // A key that says another drawing is drawn anew, not taken from the picture kept.
    RenderSurface first({30, 24}, 1), other({30, 24}, 1);
    first.context().drawKeptGroup(key + 1, {0, 0, 20, 20}, 1, drawing);
    other.context().drawKeptGroup(key + 2, {0, 0, 20, 20}, 1, [](GraphicsContext& g) {
        g.fill(Path::rect({1, 1, 4, 4}), Color::rgb(0, 1, 0));
    });
    EXPECT_NE(first.bitmap(), other.bitmap());
    EXPECT_EQ(other.bitmap().color(3, 3), (Rgba{0, 1, 0, 1}));
}

// This test verifies a line drawn again from the layout kept from its first drawing (another
// surface, another place, another colour, a scale it was kept at before) has the pixels of the
// line laid out afresh, and that lines alike but for a font, a tracking or a scale are not taken
// for one another.
TEST_F(DrawingTest, ALineDrawnFromItsKeptLayoutHasTheSamePixels) {
    const auto lines = [](double scale) {
        RenderSurface surface({120, 60}, scale);
        GraphicsContext& g = surface.context();
        g.fill(Path::rect({0, 0, 120, 60}), Color::rgb(0.93, 0.93, 0.94));
        g.drawText("Fast (0.5s)", Font::system(13), Color::black, {4.25, 2});
        g.drawText("Fast (0.5s)", Font::system(13, FontWeight::semibold), Color::black, {4, 18});
        g.drawText("Fast (0.5s)", Font::system(13), Color::rgb(0.2, 0.3, 0.8), {30.5, 33.3}, 0.4);
        g.save();
        g.scaleBy(0.75, 0.75);
        g.drawText("Fast (0.5s)", Font::system(13), Color::black, {6, 64});
        g.restore();
        return surface.bitmap();
    };
    for (double scale : {1.0, 2.0}) {
        releaseKeptGroups();
        const Bitmap fresh = lines(scale);
        EXPECT_EQ(lines(scale), fresh) << "kept, at scale " << scale;
        lines(3 - scale);
        EXPECT_EQ(lines(scale), fresh) << "kept beside another scale's, at scale " << scale;
        releaseKeptGroups();
        EXPECT_EQ(lines(scale), fresh) << "let go of, at scale " << scale;
    }
    EXPECT_TRUE(Image::fromBitmap(lines(2), 2, "lines")
                    .writePng(testing::snapshotPath("kept-lines", "drawing")));
}

// Let go of (an idle program), a kept group is rasterized again with the same pixels.
TEST_F(DrawingTest, AKeptGroupLetGoOfDrawsTheSamePixelsAgain) {
    const auto mark = [] {
        RenderSurface surface({30, 24}, 2);
        surface.context().drawKeptGroup(0x7E1D, {0, 0, 20, 20}, 0.8, [](GraphicsContext& g) {
            Path loop;
            loop.addEllipse({2, 3, 15, 11});
            StrokeStyle style;
            style.lineWidth = 3;
            g.stroke(loop, Color::rgb(0.9, 0.8, 0.2), style);
        });
        return surface.bitmap();
    };
    releaseKeptGroups();  // what other drawings kept on this thread
    const Bitmap first = mark();
    const std::size_t kept = keptGroupPixels();
    EXPECT_GT(kept, 0u);
    releaseKeptGroups();
    EXPECT_EQ(keptGroupPixels(), 0u);
    EXPECT_EQ(mark(), first);
    EXPECT_EQ(keptGroupPixels(), kept);
}

TEST_F(DrawingTest, SymbolCatalogueHasBothTiersAndNoBundleIdentifiers) {
    for (const char* name : {"plus", "minus", "option", "gearshape.fill", "arrow.uturn.backward",
                             "hand.tap.fill", "checkmark.shield.fill", "cursorarrow.click",
                             "arrow.turn.down.left", "arrow.right", "macwindow", "safari"}) {
        const SymbolInfo* info = Symbols::find(name);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_EQ(info->tier, 1) << name;
    }
    // The shipped menus' icons.
    for (const char* name : {"doc.on.doc", "doc.on.clipboard", "scissors", "arrow.uturn.forward",
                             "selection.pin.in.out"})
        EXPECT_TRUE(Symbols::exists(name)) << name;
    EXPECT_FALSE(Symbols::exists("no.such.symbol"));
    for (const auto& info : Symbols::tier2()) {
        EXPECT_NE(info.name.substr(0, 4), "com.") << info.name;
        EXPECT_EQ(Symbols::find(info.name)->tier, 2) << info.name;
    }
    EXPECT_EQ(Symbols::size("plus", Font::system(14)), (Size{14, 14}));

    // Every tier-1 symbol puts ink in its box.
    for (const auto& info : Symbols::tier1()) {
        RenderSurface surface({20, 20}, 1);
        surface.context().drawSymbol(info.name, FontWeight::bold, Color::black, {0, 0, 20, 20});
        const Bitmap b = surface.bitmap();
        int inked = 0;
        for (auto p : b.pixels) inked += (p >> 24) > 0;
        EXPECT_GT(inked, 10) << info.name;
    }
}

// The largest difference of one channel (of 255) between two bitmaps of one size.
int worstChannelDifference(const Bitmap& a, const Bitmap& b) {
    int worst = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            worst = std::max(worst, std::abs(static_cast<int>((a.pixels[i] >> shift) & 0xFF) -
                                             static_cast<int>((b.pixels[i] >> shift) & 0xFF)));
    return worst;
}

// This test verifies a symbol put down from its kept pixels matches the same symbol drawn as
// outlines (a turn too small to move any point does that), for both tiers, a bold glyph and a
// translucent colour, on whole pixels and, for the drawn symbols, between them (a turned glyph
// is laid out unhinted, so glyphs are compared on whole pixels).
TEST_F(DrawingTest, KeptSymbolPixelsMatchTheOutlines) {
    struct Case {
        std::string_view name;
        FontWeight weight;
        Color color;
    } cases[] = {
        {"gearshape.fill", FontWeight::regular, Color::black},
        {"arrow.right", FontWeight::bold, Color::rgb(0.2, 0.4, 0.9, 0.6)},
        {Symbols::tier2().front().name, FontWeight::bold, Color::black},
        {Symbols::tier2().back().name, FontWeight::regular, Color::white(1, 0.8)},
    };
    for (const Case& c : cases) {
        const bool glyph = Symbols::find(c.name)->tier != 1;
        for (double at : {3.0, 3.5, 3.25, 3.3}) {
            if (glyph && at != 3.0 && at != 3.5) continue;
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(at));
            const Rect box{at, at + 1, 15, 15};
            RenderSurface outlines({24, 24}, 2);
            outlines.context().rotate(1e-12);
            outlines.context().drawSymbol(c.name, c.weight, c.color, box);
            for (int turn = 0; turn < 2; ++turn) {
                RenderSurface kept({24, 24}, 2);
                kept.context().drawSymbol(c.name, c.weight, c.color, box);
                const Bitmap a = outlines.bitmap(), b = kept.bitmap();
                EXPECT_LE(worstChannelDifference(a, b), 2) << "drawing " << turn;
            }
        }
    }
}

// This test verifies a group cut once by a clip of curves draws what its drawing draws through
// the clip: on an opaque first fill, the same pixels inside the clip and off it, and at the
// curved edge within a little of them; a recording gets the drawing's own primitives.
TEST_F(DrawingTest, AGroupCutOnceDrawsWhatItsDrawingDrawsThroughTheClip) {
    const auto drawing = [](GraphicsContext& g) {
        g.fill(Path::rect({0, 0, 30, 20}), Color::rgb(0.1, 0.2, 0.5));
        g.fill(Path::roundedRect({4, 3, 12, 8}, 3, Corners::continuous), Color::white(1, 0.4));
        g.stroke(Path::ellipse({14, 6, 10, 10}), Color::rgb(0, 0.5, 1, 0.9), StrokeStyle{});
    };
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        const auto scene = [&](GraphicsContext& g, bool cutOnce) {
            g.fill(Path::rect({0, 0, 34, 24}), Color::white(0.5));
            g.translate(2, 2);
            g.clip(Path::roundedRect({0, 0, 30, 20}, 6, Corners::continuous));
            if (cutOnce)
                g.drawGroupCutOnce({0, 0, 30, 20}, 1, drawing);
            else
                drawing(g);
        };
        RenderSurface direct({34, 24}, scale), group({34, 24}, scale);
        scene(direct.context(), false);
        scene(group.context(), true);
        const Bitmap a = direct.bitmap(), b = group.bitmap();
        EXPECT_LE(worstChannelDifference(a, b), 40);
        const auto at = [&](const Bitmap& m, double x, double y) {
            return m.at(static_cast<int>(x * scale), static_cast<int>(y * scale));
        };
        for (Point p : {Point{1, 12}, Point{8, 7}, Point{12, 18}, Point{33, 23}, Point{0.5, 0.5}})
            EXPECT_EQ(at(b, p.x, p.y), at(a, p.x, p.y)) << p.x << ", " << p.y;
    }
    RecordingContext rec({34, 24});
    rec.context().drawGroupCutOnce({0, 0, 30, 20}, 1, drawing);
    EXPECT_EQ(rec.commands().size(), 3u);
}

// This test verifies an outline stroked around a hollow it never touches is the same picture,
// pixel for pixel, as the outline stroked whole: over a background and over nothing, at whole
// and fractional places and scales, with a normal and an adding blend and a wide line.
TEST_F(DrawingTest, AnOutlineStrokedAroundItsHollowIsTheSamePictureAsStrokedWhole) {
    struct Case {
        const char* name;
        double scale;
        Point at;
        double radius;
        double width;
        BlendMode mode;
        bool background;
    } cases[] = {
        {"card at scale 2", 2, {2, 2}, 12, 1, BlendMode::plusLighter, true},
        {"off the pixel grid", 2, {2.3, 1.7}, 12, 1, BlendMode::plusLighter, true},
        {"scale 1, over nothing", 1, {1.5, 3}, 6, 1, BlendMode::normal, false},
        {"scale 1.5, wide line", 1.5, {3.25, 2.6}, 9, 3, BlendMode::normal, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rect box{0.5, 0.5, 119, 79};
        const double clear = 1.53 * c.radius + c.width / 2 + 1;
        const auto scene = [&](GraphicsContext& g, Rect hollow) {
            if (c.background) g.fill(Path::rect({0, 0, 126, 86}), Color::rgb(0.2, 0.3, 0.4, 0.8));
            g.translate(c.at.x, c.at.y);
            g.setBlendMode(c.mode);
            const Path outline = Path::roundedRect(box, c.radius, Corners::continuous);
            StrokeStyle line;
            line.lineWidth = c.width;
            if (hollow.isNull())
                g.stroke(outline, Color::white(1, 0.3), line);
            else
                g.stroke(outline, Color::white(1, 0.3), line, hollow);
        };
        RenderSurface whole({126, 86}, c.scale), banded({126, 86}, c.scale), cut({126, 86}, c.scale);
        scene(whole.context(), Rect::null());
        scene(banded.context(), box.insetBy(clear, clear));
        EXPECT_EQ(worstChannelDifference(whole.bitmap(), banded.bitmap()), 0);
        // A hollow the line crosses leaves that part of it out: the bands are what is drawn.
        scene(cut.context(), box.insetBy(clear, -4));
        EXPECT_GT(worstChannelDifference(whole.bitmap(), cut.bitmap()), 0);
    }
}

// This test verifies fills over the clear pixels of a fresh surface, copied rather than blended,
// make the same picture, pixel for pixel, as on a surface that does not follow what it drew (one
// whose Cairo context was asked for): a card over nothing, under a rounded clip, at a fraction of
// a pixel, then fills and a stroke and text that overlap what is drawn and must blend with it.
TEST_F(DrawingTest, FillsOverClearPixelsMakeTheSamePictureAsBlended) {
    const auto scene = [](GraphicsContext& g) {
        g.drawText("Title", Font::system(13), Color::rgb(0.1, 0.1, 0.1), {4, 1});
        g.save();
        g.translate(2.3, 14.6);
        g.clip(Path::roundedRect({0, 0, 80, 50}, 9, Corners::continuous));
        g.fill(Path::roundedRect({0, 0, 80, 50}, 9, Corners::continuous), Color::white(0, 0.045));
        g.fill(Path::capsule({40.2, 8.1, 30.5, 17.3}), Color::rgb(0.1, 0.5, 1, 0.9));
        g.fill(Path::ellipse({41.5, 9.4, 14.7, 14.7}), Color::white(1));
        g.stroke(Path::rect({-2, 30.5, 90, 10}), Color::rgb(0.9, 0.2, 0.1, 0.5), StrokeStyle{});
        g.restore();
        g.fill(Path::ellipse({0, 0, 20, 20}), Color::rgb(0.2, 0.8, 0.3, 0.6));
        g.fill(Path::ellipse({60.4, 70.2, 18, 18}), Color::rgb(0.6, 0.2, 0.8, 0.7));
        g.fill(Path::rect({70, 60, 20, 20}), Color::rgb(0.9, 0.9, 0.1, 0.5));
    };
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        RenderSurface copied({90, 90}, scale), blended({90, 90}, scale);
        (void)blended.context().cairo();
        scene(copied.context());
        scene(blended.context());
        EXPECT_EQ(worstChannelDifference(copied.bitmap(), blended.bitmap()), 0);
    }
}

// This test verifies a picture drawn without the last scale and put down scaled by it lands where
// the drawing lands when drawn directly: whole pixels alike, edges within a little of them, for
// a halving and a slight shrink, at two places; a turned transform or a recording draws directly.
TEST_F(DrawingTest, APictureScaledLandsWhereTheDrawingDoes) {
    const auto drawing = [](GraphicsContext& g) {
        g.fill(Path::rect({-6, -4, 12, 8}), Color::rgb(0.2, 0.6, 0.9, 0.8));
        g.fill(Path::ellipse({-2, -2, 4, 4}), Color::white(1));
    };
    struct Case {
        const char* name;
        double shrink;
        Point at;
        int edge;  // the largest difference allowed (of 255) where resampling blends
        int disc[2], block[2];  // pixels inside the disc and inside the block only
    } cases[] = {
        {"halved", 0.5, {10, 8}, 40, {20, 16}, {15, 13}},
        {"shrunk a little, between pixels", 0.965, {10.3, 8.6}, 40, {20, 17}, {15, 13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto scene = [&](GraphicsContext& g, bool picture) {
            g.translate(c.at.x, c.at.y);
            g.scaleBy(c.shrink, c.shrink);
            if (picture)
                g.drawPictureScaled({-7, -5, 14, 10}, c.shrink, drawing);
            else
                drawing(g);
        };
        RenderSurface direct({20, 16}, 2), picture({20, 16}, 2);
        scene(direct.context(), false);
        scene(picture.context(), true);
        const Bitmap a = direct.bitmap(), b = picture.bitmap();
        int same = 0;
        for (std::size_t i = 0; i < a.pixels.size(); ++i) same += a.pixels[i] == b.pixels[i];
        EXPECT_LE(worstChannelDifference(a, b), c.edge);
        EXPECT_GT(same, static_cast<int>(a.pixels.size()) * 3 / 4);
        // The middle of the disc and of the block come out as drawn.
        EXPECT_EQ(b.at(c.disc[0], c.disc[1]), a.at(c.disc[0], c.disc[1]));
        EXPECT_EQ(b.at(c.block[0], c.block[1]), a.at(c.block[0], c.block[1]));
    }
    RecordingContext rec({20, 16});
    rec.context().scaleBy(0.5, 0.5);
    rec.context().rotate(0.3);
    rec.context().drawPictureScaled({-7, -5, 14, 10}, 0.5, drawing);
    ASSERT_EQ(rec.commands().size(), 2u);
    EXPECT_NEAR(rec.commands()[0].transform.a, 0.5 * std::cos(0.3), 1e-12);
}

}  // namespace
}  // namespace platform::drawing

namespace platform::drawing {
namespace {

// This test verifies that the kit's public headers keep Cairo, Pango and GLib to themselves, so
// their users compile without those headers (and their build time).
TEST(DrawingHeaders, PublicHeadersIncludeNoCairoPangoOrGlib) {
    const auto root = std::filesystem::path(KESTRAMOND_FIXTURES_DIR) / ".." / "..";
    int checked = 0;
    for (const char* folder : {"Platform/drawing", "Platform/ui"}) {
        for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
            // The two headers the kit's own renderers share with each other.
            const auto name = entry.path().filename();
            if (entry.path().extension() != ".h" || name == "PangoText.h" || name == "CairoPath.h")
                continue;
            std::ifstream in(entry.path());
            std::string line;
            while (std::getline(in, line)) {
                if (line.rfind("#include", 0) != 0) continue;
                for (const char* banned : {"cairo", "pango", "glib"})
                    EXPECT_EQ(line.find(banned), std::string::npos) << entry.path() << ": " << line;
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 10);
}

// This test verifies a transparent bitmap large enough to take fresh memory of its own is clear
// in full, also when made again in the memory a drawn one just gave back.
TEST_F(DrawingTest, ALargeSurfaceStartsClearAfterOneWasDrawnAndFreed) {
    for (int pass = 0; pass < 2; ++pass) {
        RenderSurface surface({1200, 900}, 2);
        const std::uint32_t* pixels = surface.pixels();
        const auto count = static_cast<std::size_t>(surface.stride() / 4) *
                           static_cast<std::size_t>(surface.pixelHeight());
        std::size_t inked = 0;
        for (std::size_t i = 0; i < count; ++i) inked += pixels[i] != 0;
        EXPECT_EQ(inked, 0u) << "pass " << pass;
        surface.context().fill(Path::rect({0, 0, 1200, 900}), Color::rgb(1, 0, 0));
        EXPECT_EQ(surface.image().bitmap->color(100, 100), (Rgba{1, 0, 0, 1}));
    }
}

}  // namespace
}  // namespace platform::drawing
