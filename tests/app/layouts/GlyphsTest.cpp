// The window command and layout glyphs, read through the probe, and their pictures.

#include <gtest/gtest.h>

#include <filesystem>

#include "Kestramond/windows/LayoutGlyph.h"
#include "Kestramond/windows/LayoutPreset.h"
#include "Kestramond/windows/WindowGlyph.h"
#include "Platform/foundation/Bundle.h"
#include "LayoutFixture.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"

namespace kestramond {
namespace {

namespace ui = platform::ui;
using platform::Rect;
using platform::testing::Probe;
using platform::testing::tag;

class GlyphsTest : public platform::testing::PlatformFixture {
protected:
    void TearDown() override {
        platform::Bundle::main().setResourceDirectory({});
        PlatformFixture::TearDown();
    }
    static void expectRect(const Rect& got, const Rect& want, const char* what) {
        EXPECT_NEAR(got.minX(), want.minX(), 1e-9) << what;
        EXPECT_NEAR(got.minY(), want.minY(), 1e-9) << what;
        EXPECT_NEAR(got.width(), want.width(), 1e-9) << what;
        EXPECT_NEAR(got.height(), want.height(), 1e-9) << what;
    }
    static double lineWidthOf(const platform::testing::Found& found) {
        const ui::RNode* n = &found.node();
        while (n->kind != ui::NodeKind::shape) n = n->children.at(0).get();
        return n->node->shapeStyle().stroke.lineWidth;
    }
    static LayoutPlacement placement(std::string region, std::string kind, std::string value = {}) {
        return layoutPlacement(std::move(region), std::move(kind), std::move(value));
    }
};

// This test verifies the drawn glyph in a 27 × 20 space: the outline 27 × 14.4 at the middle with
// a line of 1.485, the window 0.06·W inside its place at 0.9 (0.85 for maximize), the top half's
// top edge at the outline's, a symbol punched out where the table names one; and in a tiny space
// a line of at least 1.2 and a window of at least 2 × 2.
TEST_F(GlyphsTest, TheDrawnWindowGlyph) {
    auto host = [](WindowCommand command, double w, double h) {
        return std::make_unique<ui::HostingView>(
            ui::View(WindowGlyph{command}).frame(w, h));
    };
    struct Case {
        WindowCommand command;
        Rect window;  // in the 27 × 20 space: the place less 1.62 on each side
        double opacity;
        bool symbol;
    };
    const double t = 2.8, s = 14.4, in = 0.06 * 27;
    for (const Case& c : {
             Case{WindowCommand::maximize, {in, t + in, 27 - 2 * in, s - 2 * in}, 0.85, false},
             Case{WindowCommand::almostMaximize,
                  {1.35 + in, t + 0.72 + in, 24.3 - 2 * in, 12.96 - 2 * in}, 0.9, false},
             Case{WindowCommand::topHalf, {in, t + in, 27 - 2 * in, 7.2 - 2 * in}, 0.9, false},
             Case{WindowCommand::makeSmaller,
                  {8.1 + in, t + 4.32 + in, 10.8 - 2 * in, 5.76 - 2 * in}, 0.9, true},
             Case{WindowCommand::nextDisplay,
                  {14.85 + in, t + 2.88 + in, 10.8 - 2 * in, 8.64 - 2 * in}, 0.9, true},
         }) {
        SCOPED_TRACE(WindowCommands::rawValue(c.command));
        auto h = host(c.command, 27, 20);
        Probe p(*h);
        expectRect(p.find(tag("outline")).frame(), {0, t, 27, s}, "outline");
        EXPECT_NEAR(lineWidthOf(p.find(tag("outline"))), 1.485, 1e-12);
        expectRect(p.find(tag("window")).frame(), c.window, "window");
        EXPECT_NEAR(p.find(tag("window")).presented().opacity, c.opacity, 1e-12);
        EXPECT_EQ(p.exists(tag("symbol")), c.symbol);
    }
    // The space it is offered keeps the aspect: 54 × 20 draws 27 wide.
    auto wide = host(WindowCommand::maximize, 54, 20);
    EXPECT_NEAR(Probe(*wide).find(tag("outline")).frame().width(), 27, 1e-9);
    auto tiny = host(WindowCommand::makeSmaller, 5.4, 4);
    Probe p(*tiny);
    EXPECT_NEAR(lineWidthOf(p.find(tag("outline"))), 1.2, 1e-12);
    EXPECT_EQ(p.find(tag("window")).frame().size, (platform::Size{2, 2}));
}

// This test verifies the shipped images: without a "WindowGlyphs" folder every command draws, and
// each command's folder is searched once (a file that turns up later is not seen); with one, the
// image shows as a template at 0.8 of the space.
TEST_F(GlyphsTest, ShippedImagesAreLookedUpOnce) {
    const auto resources = home() / "Resources";
    std::filesystem::create_directories(resources);
    platform::Bundle::main().setResourceDirectory(resources);
    EXPECT_FALSE(WindowCommands::assetImage(WindowCommand::leftHalf));
    std::filesystem::create_directories(resources / "WindowGlyphs");
    platform::drawing::Bitmap pixels(8, 8);
    std::fill(pixels.pixels.begin(), pixels.pixels.end(), 0xFF000000u);
    for (const char* name : {"left-half", "right-half"})
        ASSERT_TRUE(platform::drawing::Image::fromBitmap(pixels, 1).writePng(
            resources / "WindowGlyphs" / (std::string(name) + ".png")));
    EXPECT_FALSE(WindowCommands::assetImage(WindowCommand::leftHalf));
    auto image = WindowCommands::assetImage(WindowCommand::rightHalf);
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->isTemplate);
    ui::HostingView host(ui::View(WindowGlyph{WindowCommand::rightHalf}).frame(40, 40));
    Probe p(host);
    EXPECT_FALSE(p.exists(tag("outline")));
    EXPECT_NEAR(p.find(platform::testing::type<WindowGlyph>()).presented().scaleX, 0.8, 1e-12);
}

// This test verifies the layout glyph: a labelled glyph 180 wide has tiles with corner 5.4 inset
// 2.7 on each side, captions by kind ("https://" dropped wherever it stands), no tile for a region
// without a place; empty tiles faint.
TEST_F(GlyphsTest, TheLayoutGlyph) {
    const std::vector<LayoutPlacement> list{
        placement("left-half", "url", "https://a.com/https://b"),
        placement("top-right", "empty"),
        placement("bottom-right", "file", "/Users/robin/Reports"),
        placement("maximize-height", "hovered"),
        placement("nowhere", "app", "com.example.Notes"),
    };
    ui::HostingView host(ui::View(LayoutGlyph{list, true}).frame(180, 120));
    Probe p(host);
    expectRect(p.find(tag("tile 0")).frame(), {2.7, 2.7, 84.6, 114.6}, "left half");
    expectRect(p.find(tag("tile 1")).frame(), {92.7, 2.7, 84.6, 54.6}, "top right");
    expectRect(p.find(tag("tile 2")).frame(), {92.7, 62.7, 84.6, 54.6}, "bottom right");
    EXPECT_FALSE(p.exists(tag("tile 3")));
    EXPECT_FALSE(p.exists(tag("tile 4")));
    const ui::RNode* tile = &p.find(tag("tile 0")).node();
    while (tile->kind != ui::NodeKind::shape) tile = tile->children.at(0).get();
    const Rect face{0, 0, 84.6, 114.6};
    // A corner of 5.4 (0.03 of 180, in the same arithmetic).
    EXPECT_EQ(tile->node->shape().path(face),
              platform::drawing::Path::roundedRect(face, 180 * 0.03,
                                                   platform::drawing::Corners::continuous));
    EXPECT_TRUE(p.exists(platform::testing::text("a.com/b")));
    EXPECT_TRUE(p.exists(platform::testing::text("Empty")));
    EXPECT_TRUE(p.exists(platform::testing::text("Reports")));
    EXPECT_EQ(LayoutGlyph::caption(placement("left-half", "url", "http://x.org")), "http://x.org");
    EXPECT_EQ(LayoutGlyph::caption(placement("left-half", "hovered")), "This window");
}

}  // namespace
}  // namespace kestramond
