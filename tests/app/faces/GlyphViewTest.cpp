/*
 * Hosts single glyphs in a view tree and probes what each kind of pill really draws: the letter,
 * symbol, hotkey or emoji with its font and colour, the app icon's bitmap, or one of the drawn
 * marks. The glyph helper wraps a slice in a PillGlyph of a given icon size, a HostingView lays it
 * out, and a Probe finds the resulting node by text, symbol or view type. App icons come from the
 * shared AppIconCache, so a test stores one under a bundle id before hosting the pill that names
 * it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FacesFixture.h"
#include "Kestramond/actions/AppIconCache.h"
#include "Kestramond/view/ContrastColor.h"
#include "Kestramond/view/KestramondMark.h"
#include "Kestramond/view/faces/PillGlyph.h"
#include "Kestramond/windows/WindowGlyph.h"
#include "Platform/drawing/TextShaper.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {
namespace {

namespace ui = platform::ui;
using platform::testing::Probe;
using platform::testing::symbol;
using platform::testing::text;
using platform::testing::type;

class GlyphViewTest : public testing::FacesFixture {
protected:
    // The frame equals the icon size, so text that must shrink to fit has exactly that much room.
    static ui::View glyph(SliceConfig slice, double iconSize, bool appIconFace = false) {
        return ui::View(PillGlyph{std::move(slice), iconSize, 56, appIconFace}).frame(iconSize);
    }
    // A member, so that the scope covers the whole of a test body, including layout and the
    // probing of fonts.
    platform::drawing::ShaperScope fixed{platform::drawing::TextShaper::fixed()};
};

TEST_F(GlyphViewTest, TheLetterTileAndItsQuestionMark) {
    // The first letter is shown in upper case, and an empty label still gets a tile, with a
    // question mark.
    for (const auto& [label, shown] :
         std::vector<std::pair<std::string, std::string>>{{"mail", "M"}, {"", "?"}}) {
        ui::HostingView host(glyph(pill(label), 40));
        Probe p(host);
        const auto letter = p.find(text(shown));
        // At an icon size of 40 the letter takes 22 points, a ratio of 0.55.
        EXPECT_EQ(letter.font().size, 22);
        EXPECT_EQ(letter.font().design, platform::drawing::FontDesign::rounded);
        EXPECT_EQ(letter.foreground(), ui::Color::primary);
    }
}

TEST_F(GlyphViewTest, SymbolsHotkeysAndEmojiTakeTheirFonts) {
    auto colored = pill("S", "star");
    colored.glyphColor = "#FF0000";
    {
        ui::HostingView host(glyph(colored, 30));
        Probe p(host);
        EXPECT_EQ(p.find(symbol("star")).foreground(), colorFromHex("#FF0000"));
    }
    {
        auto hot = pill("K");
        hot.glyphPill = true;
        hot.hotkey = "cmd+k";
        ui::HostingView host(glyph(hot, 30));
        Probe p(host);
        const auto t = p.find(text("⌘ K"));
        // The environment holds the font as requested, 60 points for a 30-point icon, while font()
        // gives the size after fitting. The small scale factor permits shrinking down to 3 points,
        // so a long hotkey can still fit.
        EXPECT_EQ(t.node().env->font.size, 60);
        EXPECT_EQ(t.node().env->minimumScaleFactor, 0.05);
        EXPECT_LE(t.font().size, 20) << "shrunk to the 30-pt frame";
    }
    {
        ui::HostingView host(glyph(pill("E", "🚀"), 40));
        Probe p(host);
        // An emoji fills more of the icon than a letter does: 38 points of 40.
        EXPECT_EQ(p.find(text("🚀")).font().size, 38);
    }
}

TEST_F(GlyphViewTest, AnAppIconDrawsTheRepresentationForItsPixels) {
    Image icon = Image::blank({256, 256}, "app");
    // Three widths are offered so that the choice is visible: 40 points make 80 pixels, and 128 is
    // the smallest that covers them.
    for (const int w : {128, 256, 512}) {
        icon.representations.push_back({w, w, std::make_shared<platform::drawing::Bitmap>(w, w)});
    }
    AppIconCache::cache().set(icon, "com.example.app");
    auto p = pill("Go", "", "launch");
    p.bundleId = "com.example.app";
    // The last argument marks an app icon face. Without it a launch pill does not take its app's
    // icon.
    ui::HostingView host(glyph(p, 40, true));
    Probe probe(host);
    const auto image = probe.find(platform::testing::Selector{
        [](const ui::RNode& n) { return n.kind == ui::NodeKind::image; }, "image"});
    EXPECT_EQ(image.frame().size, (platform::Size{40, 40}));
    ASSERT_EQ(image.node().node->image().representations.size(), 1u);
    EXPECT_EQ(image.node().node->image().representations[0].pixelsWide, 128) << "40 pt at scale 2";
}

TEST_F(GlyphViewTest, MarksAndWindowCommands) {
    {
        ui::HostingView host(glyph(pill("B", "kestramond.mark"), 30));
        Probe p(host);
        EXPECT_TRUE(p.exists(type<KestramondMark>()));
    }
    {
        auto w = pill("W", "", "window");
        // The window type alone is not enough; the script has to name a known window command.
        w.script = "left-half";
        ui::HostingView host(glyph(w, 30));
        Probe p(host);
        EXPECT_TRUE(p.exists(type<WindowGlyph>()));
    }
}

TEST_F(GlyphViewTest, Snapshot) {
    Image icon = Image::blank({256, 256}, "app");
    auto bitmap = std::make_shared<platform::drawing::Bitmap>(128, 128);
    std::fill(bitmap->pixels.begin(), bitmap->pixels.end(), 0xFF3D7BD9u);
    // Both entries share one flat bitmap, so the app tile looks the same whichever of them is
    // picked.
    icon.representations = {{128, 128, bitmap}, {256, 256, bitmap}};
    AppIconCache::cache().set(icon, "com.example.app");
    auto app = pill("Go", "", "launch");
    app.bundleId = "com.example.app";
    std::vector<ui::View> row;
    for (const auto& p : {pill("mail"), pill(""), pill("S", "star"), pill("E", "🚀"), app,
                          pill("B", "kestramond.mark")}) {
        row.push_back(glyph(p, 40, true));
    }
    ui::HostingView host(
        ui::HStack(row, 12).padding(8).background(ui::ColorView(ui::Color::white(0.75))));
    // The check is that an image was produced. The drawing itself is left to the eye.
    EXPECT_FALSE(platform::testing::snapshotPng(host, "glyphs").empty());
}

}  // namespace
}  // namespace kestramond
