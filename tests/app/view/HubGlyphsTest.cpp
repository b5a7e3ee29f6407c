/*
 * Checks how the hub's face is drawn: which kind of glyph an icon string turns into and at what
 * size, the geometry of the looped mark, text set along an arc, and the pointer dot shown in
 * flight. Most tests host one view and read sizes, fonts and positions through a probe, while the
 * path and width tests call the geometry directly. A fixed text shaper stays in force for each
 * test, which is why exact text sizes can be expected.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>

#include "Kestramond/view/HubGlyphs.h"
#include "Kestramond/view/KestramondMark.h"
#include "Kestramond/windows/CustomCursor.h"
#include "Platform/appkit/Cursor.h"
#include "Platform/drawing/TextShaper.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "tests/app/shell/ConfigEdit.h"

namespace kestramond {
namespace {

namespace ui = platform::ui;
using platform::drawing::Color;
using platform::testing::label;
using platform::testing::Probe;
using platform::testing::symbol;
using platform::testing::tag;
using platform::testing::text;
using platform::testing::type;

class HubGlyphsTest : public platform::testing::PlatformFixture {
protected:
    // A member and not a local in each test, so the fixed metrics last for the whole test and are
    // given back when the fixture is destroyed.
    platform::drawing::ShaperScope fixed{platform::drawing::TextShaper::fixed()};
};

TEST_F(HubGlyphsTest, TheHubGlyphTakesItsShareOfTheHub) {
    {
        ui::HostingView host(ui::View(HubGlyph{"kestramond.mark", 100}));
        Probe p(host);
        const auto mark = p.find(type<KestramondMark>());
        // A hub of 100 makes the sizes here read as percentages: 54 for this mark, 46 for the
        // other, and font sizes of 40 for a symbol and 38 for text.
        EXPECT_EQ(mark.frame().size, (platform::Size{54, 54}));
        // Drawn at 0.92 as one group of its own.
        const auto& box = static_cast<const ui::BoxOf<KestramondMark>&>(*mark.node().node->box);
        // The opacity may sit on the mark itself or on the view around it, so the product is
        // checked and not either factor.
        EXPECT_NEAR(box.value.opacity * mark.presented().opacity, 0.92, 1e-12);
    }
    {
        ui::HostingView host(ui::View(HubGlyph{"kestramond.appmark", 100, Color::red}));
        Probe p(host);
        EXPECT_EQ(p.find(type<AppStoreMark>()).frame().size, (platform::Size{46, 46}));
    }
    {
        ui::HostingView host(ui::View(HubGlyph{"safari", 100}));
        Probe p(host);
        const auto glyph = p.find(symbol("safari"));
        EXPECT_EQ(glyph.font().size, 40);
        EXPECT_EQ(glyph.font().weight, ui::FontWeight::semibold);
    }
    // Whatever is neither a mark, a symbol nor a readable image falls back to text, so a path
    // whose file is gone shows as the path itself.
    for (const char* icon : {"🦊", "com.apple.Safari", "/no/such/icon.png"}) {
        ui::HostingView host(ui::View(HubGlyph{icon, 100}));
        Probe p(host);
        const auto t = p.find(text(icon));
        EXPECT_EQ(t.font().size, 38) << icon;
        EXPECT_EQ(t.node().env->minimumScaleFactor, 0.5) << icon << ": may shrink to 19";
        EXPECT_EQ(t.node().env->lineLimit, 1) << icon;
    }
}

TEST_F(HubGlyphsTest, ACustomIconIsFittedInARoundedSquare) {
    // Custom icons are stored by absolute path.
    const std::string fixture =
        std::filesystem::absolute(std::string(KESTRAMOND_FIXTURES_DIR) + "/icons/tile.png")
            .lexically_normal()
            .string();
    // The same kind of string as the missing path above, but this file exists, so an image node is
    // expected and not text.
    ui::HostingView host(ui::View(HubGlyph{fixture, 100}));
    Probe p(host);
    const auto image = p.find(platform::testing::Selector{
        [](const ui::RNode& n) { return n.kind == ui::NodeKind::image; }, "image"});
    EXPECT_EQ(image.frame().size, (platform::Size{47.5, 47.5}));
    EXPECT_TRUE(image.node().node->flags[0] && image.node().node->flags[1]) << "resizable, fit";
}

TEST_F(HubGlyphsTest, GlyphArcsHaveAtLeastEightSegments) {
    const KestramondGlyph glyph{1, 0, 0};
    // Nine elements are one move and eight lines. By its share of the full circle, 0.1 radians
    // would get only 160 * 0.1 / 6.28, about 2.5 segments, so the minimum applies.
    EXPECT_EQ(glyph.arc(0, 0.1, false).elements().size(), 9u);
    const auto full = glyph.arc(0, 2 * std::numbers::pi, true);
    EXPECT_EQ(full.elements().size(), 162u) << "160 segments and the close";
    // An arc of 0.84 radians gets 160 * 0.84 / 6.28, about 21.4, cut to 21 segments; the opening
    // move makes 22 elements.
    EXPECT_EQ(glyph.arc(std::numbers::pi / 2 - 0.42, std::numbers::pi / 2 + 0.42, false)
                  .elements()
                  .size(),
              22u);
    // Angles that are not finite give an empty path, since no segment count can be worked out from
    // them.
    EXPECT_TRUE(glyph.arc(0, INFINITY, false).isEmpty());
    EXPECT_TRUE(glyph.arc(NAN, 1, false).isEmpty());
    // The loop crosses itself at the centre.
    const auto centre =
        KestramondGlyph{1, 10, 20}.arc(std::numbers::pi / 2, std::numbers::pi / 2, false);
    // Start and end are the same angle here, yet the path still opens with a move whose point can
    // be compared.
    EXPECT_NEAR(centre.elements()[0].p[0].x, 10, 1e-9);
    EXPECT_NEAR(centre.elements()[0].p[0].y, 20, 1e-9);
}

TEST_F(HubGlyphsTest, MarkStrokeWidthsHaveFloors) {
    EXPECT_NEAR(KestramondMark::widths(20).thick, 84.0 * 20 / 760, 1e-12);
    // In proportion the gap would be 17 * 20 / 760, about 0.45, so the floor of 0.9 wins, while
    // the stroke at 2.21 is still above its own floor. At size 10 the stroke would be 1.1 and is
    // raised to 1.4.
    EXPECT_EQ(KestramondMark::widths(20).gap, 0.9);
    EXPECT_EQ(KestramondMark::widths(10).thick, 1.4);
    EXPECT_NEAR(KestramondMark::widths(760).gap, 17, 1e-12);
}

TEST_F(HubGlyphsTest, ArcTextIsCutToFitWithAnEllipsis) {
    // Fixed shaper: 7.2 points a character, cap height 8.4, so r = 8 + 4 + 4.2 = 16.2 and five
    // characters fit in 150 degrees.
    EXPECT_EQ((HubArcText{"abcdefgh", 8}.shown()), "abcd\u2026");
    // 150 degrees at radius 16.2 is about 42.4 points long: five characters take 36 and fit, six
    // would take 43.2. Text of exactly five therefore stays whole, while longer text keeps four
    // characters and gives the fifth place to the ellipsis.
    EXPECT_EQ((HubArcText{"abcde", 8}.shown()), "abcde");
    EXPECT_EQ((HubArcText{"abc", 8}.shown()), "abc");
    EXPECT_EQ((HubArcText{"", 8}.shown()), "");

    ui::HostingView host(ui::View(HubArcText{"abcdefgh", 8}));
    Probe p(host);
    // The label carries the full text even though the drawn glyphs are cut.
    const auto whole = p.find(label("abcdefgh"));
    // 56.4 is the circle's diameter, 2 * 16.2, plus 24. Empty text below takes up the same room,
    // so the layout does not jump when text comes or goes.
    EXPECT_EQ(whole.frame().size, (platform::Size{56.4, 56.4}));
    EXPECT_EQ(p.findAll(text("\u2026")).size(), 1u);

    ui::HostingView empty(ui::View(HubArcText{"", 8}));
    EXPECT_EQ(empty.fittingSize(), (platform::Size{56.4, 56.4}));
}

TEST_F(HubGlyphsTest, ArcTextSitsGlyphsOnTheCircleFromItsTop) {
    ui::HostingView host(
        ui::View(ArcText{"A", 0, {50, 50}, ui::Font::system(12), 0}).frame(100, 100));
    host.setFrame({0, 0, 100, 100});
    Probe p(host);
    const auto a = p.find(text("A"));
    EXPECT_NEAR(a.center().x, 50, 1e-9);
    // The glyph sits on the circle's top, one point above the centre at 50.
    EXPECT_NEAR(a.center().y, 49, 1e-9) << "radius 0 counts as 1";

    const ArcText two{"AB", 40, {50, 50}, ui::Font::system(10), 2};
    ASSERT_EQ(two.glyphs().size(), 2u);
    // The fixed shaper gives 7.2 at font size 12, so 0.6 of the size: 6 at size 10. The trailing 2
    // is not part of the width.
    EXPECT_EQ(two.glyphs()[1].width, 6);
}

TEST_F(HubGlyphsTest, TheFlightDotIsTheArrowWithItsHotSpotOnThePoint) {
    FlightDotClock clock;
    ui::HostingView host(ui::View(FlightDotView{&clock}).frame(200, 200));
    host.setFrame({0, 0, 200, 200});
    Probe p(host);
    // A lambda, so that the tree is searched afresh after the point changes.
    auto images = [&] {
        return p.findAll(platform::testing::Selector{
            [](const ui::RNode& n) { return n.kind == ui::NodeKind::image; }, "image"});
    };
    EXPECT_TRUE(images().empty());
    // Only the clock is written; the view must follow it without a new root view.
    clock.point = platform::Point{100, 60};
    const auto arrow = images();
    ASSERT_EQ(arrow.size(), 1u);
    const platform::Cursor& cursor = platform::Cursor::arrow();
    // The image is shifted back by the hot spot, so the arrow's active point, not its corner,
    // lands on 100, 60.
    EXPECT_EQ(arrow[0].frame().origin,
              (platform::Point{100 - cursor.hotSpot.x, 60 - cursor.hotSpot.y}));
    EXPECT_FALSE(arrow[0].isHitTestable());
}

TEST_F(HubGlyphsTest, WithItsOwnPointerStyleTheFlightDotIsTheProgramsDot) {
    // Set before the view is built. The assertion after it stops the test if the style did not
    // take effect, as the checks below would then look for the wrong pointer.
    testing::editConfig([](RadialConfig& config) { config.cursorStyle = "dot"; });
    ASSERT_TRUE(CustomCursor::styleEnabled());
    FlightDotClock clock;
    ui::HostingView host(ui::View(FlightDotView{&clock}).frame(200, 200));
    host.setFrame({0, 0, 200, 200});
    Probe p(host);
    EXPECT_FALSE(p.exists(tag("PointerDotView.staticDot"))) << "no point: nothing";
    clock.point = platform::Point{100, 60};
    const auto dot = p.find(tag("PointerDotView.staticDot"));
    // The dot is centred on the point, with no hot spot to subtract as for the arrow.
    EXPECT_EQ(dot.center(), (platform::Point{100, 60}));
    EXPECT_FALSE(dot.isHitTestable());
}

TEST_F(HubGlyphsTest, Snapshot) {
    // Puts each face on the same grey disc of 100, so the variants can be compared side by side in
    // one picture.
    const auto hub = [](ui::View face) {
        return ui::ZStack({ui::fill(ui::Circle{}, Color::white(0.16)), std::move(face)})
            .frame(100, 100);
    };
    ui::HostingView
        host(
            ui::HStack(
                {hub(ui::View(HubGlyph{"kestramond.mark", 100})),
                 hub(ui::View(HubGlyph{"kestramond.appmark", 100, Color::white(1)})),
                 hub(ui::View(HubGlyph{"safari", 100, Color::white(1)})),
                 hub(ui::View(HubGlyph{"🦊", 100}).foreground(Color::white(1))),
                 hub(ui::View(
                         HubAltSplit{
                             true, 100,
                             [] {
                                 return ui::View(HubGlyph{"kestramond.mark", 100});
                             }}))
                     .environment(&ui::EnvironmentValues::colorScheme, ui::ColorScheme::dark),
                 ui::ZStack({hub(ui::View{}), ui::View(HubArcText{"Deep work until five", 50})})},
                16)
                .padding(16)
                .background(ui::ColorView(Color::rgb(0.1, 0.1, 0.14))));
    platform::testing::snapshotPng(host, "hub_glyphs");

    // The mark large enough to see its crossing: the strand through the centre passes over a
    // clear channel cut into the other.
    ui::HostingView large(ui::View(KestramondMark{240})
                              .padding(8)
                              .background(ui::ColorView(Color::rgb(0.1, 0.1, 0.14))));
    platform::testing::snapshotPng(large, "kestramond_mark", 1);
    // At scale 1 a pixel is a point: 240 plus 8 of padding on both sides is 256, so the mark's
    // centre is at 128, 128.
    const auto image = large.render(1);
    // Asserted because the lines below read the bitmap through its pointer.
    ASSERT_TRUE(image.hasPixels());
    EXPECT_GT(image.bitmap->color(128, 128).g, 0.9) << "the over strand at the centre";
    EXPECT_GT(image.bitmap->color(132, 100).g, 0.9) << "the under strand, above the crossing";
    // At size 240 a stroke is 84 * 240 / 760, about 26.5 wide, so 14 pixels above the centre is
    // just beyond half of it. The background's green is 0.1, hence the limit of 0.2 for a spot
    // where nothing is drawn.
    EXPECT_LT(image.bitmap->color(132, 114).g, 0.2) << "the channel cut beside the over strand";
}

}  // namespace
}  // namespace kestramond
