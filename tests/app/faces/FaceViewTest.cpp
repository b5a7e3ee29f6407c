/*
 * Builds pill faces in an off-screen host and checks what they draw: icon size, label, question
 * mark, dial hint, colour and layout. The fixture supplies metrics for three surfaces (ring,
 * launcher and compass) and pills whose icons are already in the caches. A face joins a pill,
 * metrics, an optional hint and a favicon generation; the tests host it, then find its elements
 * with a probe and read their frames and text settings. The last test renders bitmaps instead, to
 * tie what is visible to equality between faces.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "FacesFixture.h"
#include "Kestramond/actions/AppIconCache.h"
#include "Kestramond/actions/FaviconCache.h"
#include "Kestramond/log/FrameMeter.h"
#include "Kestramond/view/ContrastColor.h"
#include "Kestramond/view/faces/PillFaceView.h"
#include "Kestramond/view/faces/PillGlyph.h"
#include "Platform/drawing/TextShaper.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {
namespace {

namespace ui = platform::ui;
using platform::testing::Found;
using platform::testing::Probe;
using platform::testing::symbol;
using platform::testing::text;
using platform::testing::type;

// What a face drew: its icon element's side (0 for none), its label and the label's limits,
// and whether the question mark shows.
struct FaceShown {
    double iconSide = 0;
    std::string label;
    // Stays empty when no label was drawn, just as the scale below stays 0, so a case without a
    // label expects {} and 0.
    std::optional<int> lineLimit;
    double minimumScale = 0;
    bool mark = false;
};

class FaceViewTest : public testing::FacesFixture {
protected:
    // Held as a member so that it covers the whole test: wrapping, line counts and label widths
    // all depend on the shaper in force.
    platform::drawing::ShaperScope fixed{platform::drawing::TextShaper::fixed()};

    // Neither icon scale is set here, so the surface has no big fraction and its icons stay at 24.
    // The last flag turns metering on.
    static FaceMetrics ring(bool labels = true) {
        return {56, 24, 11, labels, std::nullopt, false, 1, true, std::nullopt, true};
    }
    // The switcher scale is what makes this a launcher. Its full setting allows big icons of 0.88
    // * 56 = 49.28.
    static FaceMetrics launcher(bool labels) {
        return {56, 24, 11, labels, SwitcherIconScale::full, false, 1, true, std::nullopt, false};
    }
    // The full app icon scale is set on purpose: it shows that a compass face stays small even
    // where a big fraction exists.
    static FaceMetrics compass() {
        return {56, 24, 11, true, std::nullopt, true, 1, true, SwitcherIconScale::full, false};
    }

    // Hosts the face and reads the result back from the view tree, so the cases compare what was
    // built rather than the inputs. Pass a face without a level hint, because a level's text is
    // not recorded.
    static FaceShown shown(const PillFaceView& face) {
        ui::HostingView host{ui::View(face)};
        Probe p(host);
        FaceShown out;
        const auto glyphs = p.findAll(type<PillGlyph>());
        if (!glyphs.empty()) out.iconSide = glyphs.front().frame().width();
        // The silent hint is a plain symbol and not a PillGlyph, so it is looked up separately and
        // measured as the icon.
        if (p.exists(symbol("speaker.slash.fill")))
            out.iconSide = p.find(symbol("speaker.slash.fill")).frame().width();
        // Looking before finding lets a face that drops its label return the defaults instead of
        // failing the lookup.
        if (!face.face.label.empty() && p.exists(text(face.face.label))) {
            const auto label = p.find(text(face.face.label));
            out.label = face.face.label;
            out.lineLimit = label.node().env->lineLimit;
            out.minimumScale = label.node().env->minimumScaleFactor;
        }
        // A pill whose own label is "?" would otherwise be taken for one showing the mark.
        out.mark = face.face.label != "?" && p.exists(text("?"));
        return out;
    }

    SliceConfig appPill(std::string label, std::string type = "launch") {
        // Stored under the same id the pill carries, so the face can use this image as its app
        // icon.
        AppIconCache::cache().set(Image::blank({64, 64}, "app"), "com.example.app");
        auto p = pill(std::move(label), "", std::move(type));
        p.bundleId = "com.example.app";
        return p;
    }
    SliceConfig sitePill(std::string label, std::string type = "url") {
        // The key is the bare host, while the pill's script holds the full address.
        FaviconCache::shared().memoryCache["example.com"] = Image::blank({16, 16}, "site");
        auto p = pill(std::move(label), "globe", std::move(type));
        p.useFavicon = true;
        p.script = "https://example.com";
        return p;
    }
};

TEST_F(FaceViewTest, WhatAFaceDrawsOnEachSurface) {
    auto hidden = pill("", "");
    hidden.hideLabel = true;
    auto hiddenLetter = pill("Mail", "");
    hiddenLetter.hideLabel = true;
    auto windowHidden = appPill("Notes", "focusWindow");
    windowHidden.hideLabel = true;
    auto bigChoice = pill("Star", "star");
    bigChoice.faceSize = FaceSize::big;
    auto mediumChoice = pill("Star", "star");
    mediumChoice.faceSize = FaceSize::medium;
    auto dial = pill("Vol", "speaker.wave.2.fill", "dial");
    dial.faceSize = FaceSize::big;
    // 49.28. From it, a symbol on the body gets 49.28 * 0.805 = 39.67, and a medium choice the
    // mean of that and the small side: (39.67 + 24) / 2 = 31.84.
    const double big = 0.88 * 56;

    struct Case {
        const char* name;
        SliceConfig slice;
        FaceMetrics metrics;
        FaceShown expected;
    };
    // The cases fix an order of precedence. With no icon, the label is drawn even where the
    // surface hides labels; if the pill hides it too, or has none, the mark stands in. A label
    // beside an icon gets two lines, one alone gets three. Big icons need a launcher without
    // labels, and a dial there is still held to about 27.32.
    const Case cases[] = {
        {"no label, no icon: the mark alone", pill("", ""), ring(), {0, "", {}, 0, true}},
        {"hidden label, no icon: the mark alone", hiddenLetter, ring(), {0, "", {}, 0, true}},
        {"empty and hidden", hidden, ring(), {0, "", {}, 0, true}},
        {"icon and label on the ring", pill("Star", "star"), ring(), {24, "Star", 2, 0.5, false}},
        {"no labels on the surface: the icon alone",
         pill("Star", "star"),
         ring(false),
         {24, "", {}, 0, false}},
        {"a label without icon: three lines",
         pill("Mail", ""),
         ring(false),
         {0, "Mail", 3, 0.5, false}},
        {"a window petal: its label alone, never shrunk",
         appPill("Notes", "focusWindow"),
         ring(false),
         {0, "Notes", 3, 1, false}},
        {"a window petal with its label hidden: the icon",
         windowHidden,
         ring(false),
         {24, "", {}, 0, false}},
        {"a window petal with a favicon: both",
         sitePill("Docs", "focusWindow"),
         ring(false),
         {24, "Docs", 2, 1, false}},
        {"no big fraction: small whatever the choice",
         bigChoice,
         ring(false),
         {24, "", {}, 0, false}},
        {"launcher, labels hidden: an app icon is big",
         appPill("Go"),
         launcher(false),
         {big, "", {}, 0, false}},
        {"launcher, labels hidden: a symbol is big on the body",
         pill("Star", "star"),
         launcher(false),
         {big * 0.805, "", {}, 0, false}},
        {"launcher: a medium choice is the mean",
         mediumChoice,
         launcher(false),
         {(big * 0.805 + 24) / 2, "", {}, 0, false}},
        {"launcher: a big dial is capped by its room",
         dial,
         launcher(false),
         {56 * 0.5 * 0.69 * std::sqrt(2.0), "", {}, 0, false}},
        {"launcher with labels: small", appPill("Go"), launcher(true), {24, "Go", 2, 0.5, false}},
        {"compass: small", bigChoice, compass(), {24, "Star", 2, 0.5, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No hint is passed, so the dial case measures its ordinary glyph and not a level.
        const auto got = shown(PillFaceView{c.slice, c.metrics, std::nullopt, 0});
        EXPECT_NEAR(got.iconSide, c.expected.iconSide, 1e-9);
        EXPECT_EQ(got.label, c.expected.label);
        EXPECT_EQ(got.lineLimit, c.expected.lineLimit);
        EXPECT_EQ(got.minimumScale, c.expected.minimumScale);
        EXPECT_EQ(got.mark, c.expected.mark);
    }
}

TEST_F(FaceViewTest, TheStackIsCentredInsideItsMargins) {
    // Long enough to need a second line within the 36 points left between the side margins.
    auto slice = pill("A rather long label that wraps", "star");
    ui::HostingView host{ui::View(PillFaceView{slice, ring(), std::nullopt, 0})};
    Probe p(host);
    const auto icon = p.find(type<PillGlyph>()).frame();
    const auto label = p.find(text(slice.label));
    EXPECT_EQ(host.contentSize(), (platform::Size{56, 56}));
    EXPECT_LE(label.frame().width(), 56 - 20) << "wraps inside 10-pt side margins";
    EXPECT_EQ(label.lineCount(), 2);
    EXPECT_NEAR(label.frame().minY() - icon.maxY(), 4, 1e-9) << "4-pt spacing";
    EXPECT_DOUBLE_EQ(icon.midX(), 28);
    // The space left above the icon, after a 6-pt margin, must equal the space left below the
    // label.
    EXPECT_NEAR(icon.minY() - 6, 56 - 6 - label.frame().maxY(), 1e-9) << "centred vertically";
    EXPECT_EQ(label.node().env->font.size, 11);
    EXPECT_EQ(label.node().env->font.weight, platform::drawing::FontWeight::medium);

    // At a chip's scale the spacing and margins follow, and a tiny label stays readable.
    auto chip = ring();
    // The 4-pt gap times the scale of 0.5 gives 2, but the label size of 4 is raised to 6. The
    // pill and icon sizes are set by hand because they are taken as already scaled.
    chip.pillSize = 28;
    chip.iconSize = 12;
    chip.labelSize = 4;
    chip.scale = 0.5;
    ui::HostingView small{ui::View(PillFaceView{pill("Go", "star"), chip, std::nullopt, 0})};
    Probe q(small);
    const auto go = q.find(text("Go"));
    EXPECT_NEAR(go.frame().minY() - q.find(type<PillGlyph>()).frame().maxY(), 2, 1e-9);
    EXPECT_EQ(go.node().env->font.size, 6);
}

TEST_F(FaceViewTest, TheMarkIsHalfPrimaryWhateverTheGlyphColour) {
    // With neither label nor icon, the face falls back to the mark. The red set next must not
    // reach it.
    auto slice = pill("");
    slice.glyphColor = "#FF0000";
    ui::HostingView host{ui::View(PillFaceView{slice, ring(), std::nullopt, 0})};
    Probe p(host);
    const auto mark = p.find(text("?"));
    EXPECT_EQ(mark.foreground(), ui::Color::primary.opacity(0.5));
    EXPECT_EQ(mark.node().env->font.size, 17);
    EXPECT_EQ(mark.node().env->font.weight, platform::drawing::FontWeight::semibold);
    EXPECT_EQ(mark.node().env->font.design, platform::drawing::FontDesign::rounded);

    auto tiny = ring();
    // At a label size of 11 and scale 1 the mark is 17 pt. Shrinking both inputs this far would
    // take it below the floor of 8.
    tiny.labelSize = 1;
    tiny.scale = 0.1;
    ui::HostingView small{ui::View(PillFaceView{slice, tiny, std::nullopt, 0})};
    Probe q(small);
    EXPECT_EQ(q.find(text("?")).node().env->font.size, 8) << "never below 8 pt";
}

TEST_F(FaceViewTest, DialHints) {
    auto dial = pill("Volume", "speaker.wave.2.fill", "dial");
    // With the label hidden, the number or the silent symbol is all the face has to show.
    dial.hideLabel = true;
    // Written without the number sign, yet expected to give the same colour as "#00FF00".
    dial.glyphColor = "00FF00";
    struct Case {
        const char* name;
        FaceHint hint;
        std::string shown;
    };
    for (const auto& c : {Case{"0.426 rounds to 43", FaceHint::level(0.426), "43"},
                          Case{"full", FaceHint::level(1), "100"},
                          Case{"a half rounds away from zero", FaceHint::level(0.125), "13"},
                          Case{"empty", FaceHint::level(0), "0"}}) {
        SCOPED_TRACE(c.name);
        ui::HostingView host{ui::View(PillFaceView{dial, ring(), c.hint, 0})};
        Probe p(host);
        const auto level = p.find(text(c.shown));
        EXPECT_EQ(level.foreground(), colorFromHex("#00FF00"));
        const auto font = level.node().env->font;
        // The font starts far larger than the 24-pt square and relies on shrinking to fit. The
        // factor of 0.05 lets it go down to 3 pt, so even "100" can stay on one line.
        EXPECT_EQ(font.size, 60);
        EXPECT_EQ(font.weight, platform::drawing::FontWeight::semibold);
        EXPECT_EQ(font.design, platform::drawing::FontDesign::rounded);
        EXPECT_TRUE(font.monospacedDigits);
        EXPECT_EQ(level.node().env->lineLimit, 1);
        EXPECT_EQ(level.node().env->minimumScaleFactor, 0.05);
        EXPECT_LE(level.frame().width(), 24) << "shrunk into the icon's square";
        EXPECT_FALSE(p.exists(type<PillGlyph>())) << "in the icon's place";
    }
    ui::HostingView host{ui::View(PillFaceView{dial, ring(), FaceHint::silent(), 0})};
    Probe p(host);
    const auto silent = p.find(symbol("speaker.slash.fill"));
    EXPECT_EQ(silent.foreground(), colorFromHex("#00FF00"));
    EXPECT_LE(silent.frame().width(), 24);
    EXPECT_LE(silent.frame().height(), 24);
    // The symbol keeps its proportions, so only one side has to reach 24; the checks above keep
    // the other from passing it.
    EXPECT_TRUE(silent.frame().width() == 24 || silent.frame().height() == 24) << "fitted";
}

TEST_F(FaceViewTest, LevelTextsOfAnyNumber) {
    // -0.5 rounds away from zero to -1, and 2.5 gives 250: levels outside 0 to 1 are not clamped.
    EXPECT_EQ(PillFaceView::levelText(-0.005), "-1");
    EXPECT_EQ(PillFaceView::levelText(2.5), "250");
    // NaN, infinity and numbers too large for any integer type become a dash, not a meaningless
    // number.
    EXPECT_EQ(PillFaceView::levelText(std::nan("")), "–");
    EXPECT_EQ(PillFaceView::levelText(std::numeric_limits<double>::infinity()), "–");
    EXPECT_EQ(PillFaceView::levelText(1e300), "–");
}

TEST_F(FaceViewTest, AHintOnAFaceWithoutIconIsDropped) {
    ui::HostingView host{
        ui::View(PillFaceView{pill("Volume", "", "dial"), ring(), FaceHint::level(0.5), 0})};
    Probe p(host);
    EXPECT_FALSE(p.exists(text("50")));
    EXPECT_TRUE(p.exists(text("Volume")));
}

TEST_F(FaceViewTest, GlyphColours) {
    struct Case {
        const char* name;
        std::optional<std::string> hex;
        ui::Color color;
    };
    const auto red = ui::Color::rgb(1, 0, 0);
    // Malformed and missing colours differ: a hex string of the wrong length gives opaque white,
    // while an empty or absent one keeps the primary colour. The label is read because the glyph
    // colour tints it too.
    for (const auto& c :
         {Case{"with a number sign", "#FF0000", red}, Case{"bare", "ff0000", red},
          Case{"bad length", "#FF00", ui::Color::white(1)}, Case{"empty", "", ui::Color::primary},
          Case{"absent", std::nullopt, ui::Color::primary}}) {
        SCOPED_TRACE(c.name);
        auto slice = pill("Mail");
        slice.glyphColor = c.hex;
        ui::HostingView host{ui::View(PillFaceView{slice, ring(), std::nullopt, 0})};
        Probe p(host);
        EXPECT_EQ(p.find(text("Mail")).foreground(), c.color);
    }
}

TEST_F(FaceViewTest, OnTheCompassASmallGlyphTakesItsHubShare) {
    ui::HostingView host{
        ui::View(PillFaceView{pill("Mark", "kestramond.mark"), compass(), std::nullopt, 0})};
    Probe p(host);
    const auto glyph = p.find(type<PillGlyph>());
    EXPECT_EQ(glyph.frame().width(), 24) << "its layout square stays";
    bool scaled = false;
    // The enlargement is a scale node above the glyph, which leaves the glyph's own frame at 24.
    // The factor is 56 * 0.54 / 24 = 1.26, so it is drawn about 30.24 wide.
    for (const auto* n : host.pathTo(&glyph.node())) {
        if (n->kind == ui::NodeKind::scale) {
            EXPECT_DOUBLE_EQ(n->node->v[0], 56 * 0.54 / 24);
            scaled = true;
        }
    }
    // Without this, the test would pass if no scale node were found.
    EXPECT_TRUE(scaled);

    auto noIcon = compass();
    // An icon size of 0 would make the factor a division by zero. The loop below accepts either no
    // scale node or a factor of exactly 1.
    noIcon.iconSize = 0;
    ui::HostingView flat{
        ui::View(PillFaceView{pill("Mark", "kestramond.mark"), noIcon, std::nullopt, 0})};
    Probe q(flat);
    const auto unscaled = q.find(type<PillGlyph>());
    for (const auto* n : flat.pathTo(&unscaled.node())) {
        if (n->kind == ui::NodeKind::scale) {
            EXPECT_EQ(n->node->v[0], 1);
        }
    }
}

TEST_F(FaceViewTest, OnlyRingFacesCountTheirBuilds) {
    ui::HostingView host{
        ui::HStack({ui::View(PillFaceView{pill("A", "star"), ring(), std::nullopt, 0}),
                    ui::View(PillFaceView{pill("B", "star"), launcher(true), std::nullopt, 0})})};
    host.updateNow();
    EXPECT_EQ(FrameMeter::shared().faceBuilds, 1);
}

// Faces are cache keys: every input that changes the drawing must change equality, or a changed
// pill would keep its old picture.
TEST_F(FaceViewTest, EveryInputThatChangesThePictureChangesEquality) {
    auto base = PillFaceView{pill("Mail", "star"), ring(), std::nullopt, 0};
    // Draws at two pixels per point and returns the bitmap, so comparisons are made on pixels.
    auto render = [](const PillFaceView& face) {
        return ui::ImageRenderer::render(ui::View(face), {}, 2)->bitmap;
    };
    const auto basePicture = render(base);
    struct Change {
        const char* name;
        std::function<void(PillFaceView&)> apply;
    };
    const Change changes[] = {
        {"label", [](PillFaceView& f) { f.face.label = "Post"; }},
        {"icon", [](PillFaceView& f) { f.face.icon = "globe"; }},
        {"hidden label", [](PillFaceView& f) { f.face.hideLabel = true; }},
        {"glyph colour", [](PillFaceView& f) { f.face.glyphColor = "#FF0000"; }},
        {"action kind", [](PillFaceView& f) { f.face.actionType = "focusWindow"; }},
        {"pill size", [](PillFaceView& f) { f.m.pillSize = 60; }},
        {"icon size", [](PillFaceView& f) { f.m.iconSize = 30; }},
        {"label size", [](PillFaceView& f) { f.m.labelSize = 14; }},
        {"labels shown", [](PillFaceView& f) { f.m.showLabels = false; }},
        {"compass", [](PillFaceView& f) { f.m.compassPortal = true; }},
        {"scale", [](PillFaceView& f) { f.m.scale = 0.5; }},
        {"hint", [](PillFaceView& f) { f.hint = FaceHint::level(0.5); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        // A fresh copy each time, so changes do not pile up and each row tests one input.
        auto changed = base;
        c.apply(changed);
        // Checked first because it proves the row matters: the inequality below guards the cache
        // only if the picture really changed.
        EXPECT_NE(*render(changed), *basePicture) << "the change shows";
        EXPECT_NE(changed, base);
    }
    // Inputs that draw nothing by themselves still tell faces apart.
    auto newer = base;
    newer.faviconGeneration = 1;
    EXPECT_NE(newer, base);
    EXPECT_EQ(*render(newer), *basePicture);
    auto metered = base;
    // Metering affects build counting, so two faces that differ only in it must not be taken for
    // the same one.
    metered.m.metered = false;
    EXPECT_NE(metered, base);
}

}  // namespace
}  // namespace kestramond
