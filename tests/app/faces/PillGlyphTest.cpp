/*
 * Pins down the decisions behind a glyph without hosting any view: which source a pill's picture
 * comes from, its letter and colour, the app of a sequence, the bitmap chosen for a pixel size and
 * the colour its body is painted. PillGlyph's source works as a chain of tests in which the first
 * that yields wins, so the cases give pills several candidates and check which one remains.
 * IconRep keeps its picks in a shared map, and several tests read the map's size to see whether an
 * image was cached, shared or left alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FacesFixture.h"
#include "Kestramond/actions/AppIconCache.h"
#include "Kestramond/actions/FaviconCache.h"
#include "Kestramond/view/faces/PillChip.h"
#include "Kestramond/view/faces/PillGlyph.h"

namespace kestramond {
namespace {

using Kind = PillGlyph::Source::Kind;

class PillGlyphTest : public testing::FacesFixture {
protected:
    // Seeds one app and one website. Any other bundle id, such as x.y in the cases, is meant to
    // miss and show what happens then.
    void SetUp() override {
        FacesFixture::SetUp();
        AppIconCache::cache().set(Image::blank({8, 8}, "app"), "com.example.app");
        FaviconCache::shared().memoryCache["example.com"] = Image::blank({8, 8}, "favicon");
    }
};

TEST_F(PillGlyphTest, SourceDecisionFollowsTheFirstTestThatYields) {
    struct Case {
        std::string name;
        SliceConfig slice;
        bool appIconFace;
        Kind kind;
        std::string text;
    };
    // Takes the slice by value and returns the changed copy, so that a case can be written as one
    // expression.
    auto with = [](SliceConfig p, auto change) {
        change(p);
        return p;
    };
    // Most cases carry the icon star as a competitor: where the kind is symbol, the earlier tests
    // did not yield, and where it is another kind, that test ranks above the symbol. Cases with an
    // empty icon show the end of the chain, the letter.
    const std::vector<Case> cases = {
        {"confirm symbol", with(pill("Yes", "star"), [](auto& p) { p.isSyntheticConfirm = true; }),
         false, Kind::confirmSymbol, "star"},
        {"glyph pill with hotkey",
         with(pill("K", "star"), [](auto& p) { p.glyphPill = true, p.hotkey = "cmd+k"; }), false,
         Kind::hotkeyText, "⌘ K"},
        {"glyph pill without hotkey goes on",
         with(pill("K", "star"), [](auto& p) { p.glyphPill = true; }), false, Kind::symbol, "star"},
        {"window command",
         with(pill("W", "star", "window"), [](auto& p) { p.script = "left-half"; }), false,
         Kind::windowCommand, "left-half"},
        {"unknown window command goes on",
         with(pill("W", "star", "window"), [](auto& p) { p.script = "Left-half"; }), false,
         Kind::symbol, "star"},
        {"layout",
         with(pill("L", "", "layout"),
              [](auto& p) { p.placements = std::vector<LayoutPlacement>(1); }),
         false, Kind::layout, ""},
        {"layout without placements", pill("L", "", "layout"), false, Kind::letter, ""},
        {"favicon beats a symbol",
         with(pill("U", "star", "url"),
              [](auto& p) { p.useFavicon = true, p.script = "https://example.com"; }),
         false, Kind::favicon, ""},
        {"no favicon without the flag",
         with(pill("U", "star", "url"), [](auto& p) { p.script = "https://example.com"; }), false,
         Kind::symbol, "star"},
        {"no favicon without a type",
         with(pill("U", "star"),
              [](auto& p) { p.useFavicon = true, p.script = "https://example.com"; }),
         false, Kind::symbol, "star"},
        {"app mark", pill("A", "kestramond.appmark"), false, Kind::appMark, ""},
        {"brand mark", pill("B", "kestramond.mark"), false, Kind::brandMark, ""},
        {"launch takes the app icon on app faces",
         with(pill("Go", "star", "launch"), [](auto& p) { p.bundleId = "com.example.app"; }), true,
         Kind::appIcon, "com.example.app"},
        {"launch keeps its symbol elsewhere",
         with(pill("Go", "star", "launch"), [](auto& p) { p.bundleId = "com.example.app"; }), false,
         Kind::symbol, "star"},
        {"appHotkey keeps a valid symbol",
         with(pill("Go", "star", "appHotkey"), [](auto& p) { p.bundleId = "com.example.app"; }),
         true, Kind::symbol, "star"},
        {"appHotkey without symbol takes the app icon",
         with(pill("Go", "", "appHotkey"), [](auto& p) { p.bundleId = "com.example.app"; }), true,
         Kind::appIcon, "com.example.app"},
        {"launch with empty icon elsewhere is a letter",
         with(pill("go", "", "launch"), [](auto& p) { p.bundleId = "com.example.app"; }), false,
         Kind::letter, ""},
        {"notion takes the app icon",
         with(pill("N", "", "notion"), [](auto& p) { p.bundleId = "com.example.app"; }), true,
         Kind::appIcon, "com.example.app"},
        {"unknown app keeps falling",
         with(pill("N", "", "launch"), [](auto& p) { p.bundleId = "x.y"; }), true, Kind::letter,
         ""},
        {"sequence shows its app",
         with(pill("S", "", "sequence"),
              [](auto& p) {
                  // The app step stands second, behind a key step, so finding it takes a search
                  // through the steps and not a look at the first.
                  p.steps = {{{}, "key", "a", {}}, {{}, "app", "com.example.app", {}}};
              }),
         false, Kind::appIcon, "com.example.app"},
        {"sequence with an icon does not",
         with(pill("S", "star", "sequence"),
              [](auto& p) {
                  // The same app step is present, yet the pill's own icon keeps it from being
                  // used.
                  p.steps = {{{}, "app", "com.example.app", {}}};
              }),
         false, Kind::symbol, "star"},
        {"emoji shows its first character", pill("E", "🚀🎉"), false, Kind::emoji, "🚀"},
        {"emoji with a modifier is one character", pill("E", "👍🏽x"), false, Kind::emoji,
         "👍🏽"},
        {"digit is no emoji", pill("one", "1"), false, Kind::letter, ""},
        {"symbol", pill("S", "star"), false, Kind::symbol, "star"},
        {"unknown symbol", pill("S", "no.such.symbol"), false, Kind::letter, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The text goes with the kind: a symbol name, a shown string, a window command or a bundle
        // id. It is empty for the kinds that need none, and for a letter, which is computed
        // separately.
        const auto source = PillGlyph::source(c.slice, c.appIconFace);
        EXPECT_EQ(source.kind, c.kind);
        EXPECT_EQ(source.text, c.text);
    }
}

TEST_F(PillGlyphTest, ImagesCarryTheirSource) {
    auto p = pill("Go", "", "launch");
    p.bundleId = "com.example.app";
    // The description was given to the seeded image, so it shows which cache the picture came
    // from.
    EXPECT_EQ(PillGlyph::source(p, true).image->description, "app");
    // A submenu takes a favicon too. The flag needs the pill to have a type, but not the url type.
    p = pill("U", "", "submenu");
    p.useFavicon = true;
    p.script = "https://example.com";
    EXPECT_EQ(PillGlyph::source(p, false).image->description, "favicon");
}

TEST_F(PillGlyphTest, GlyphColourAndLetter) {
    auto p = pill("hello");
    EXPECT_EQ(PillGlyph::glyphColorHex(p), std::nullopt);
    p.glyphColor = "";
    // An empty colour counts as unset, so the default applies and no attempt is made to read it as
    // hex.
    EXPECT_EQ(PillGlyph::glyphColorHex(p), std::nullopt);
    p.glyphColor = "#FF0000";
    EXPECT_EQ(PillGlyph::glyphColorHex(p), "#FF0000");
    EXPECT_EQ(PillGlyph::letter(p), "H");
    // The letter is a character, not a byte: é takes two bytes in UTF-8 and has to be raised to É
    // as a whole.
    EXPECT_EQ(PillGlyph::letter(pill("ébène")), "É");
    EXPECT_EQ(PillGlyph::letter(pill("")), "?");
}

TEST_F(PillGlyphTest, MacroAppIsTheFirstNonEmptyAppStep) {
    auto p = pill("S", "", "sequence");
    // The first step has no bundle id and the second is spelled App, which does not match as case
    // counts. That leaves a.b, which wins over the later c.
    p.steps = {
        {{}, "app", "", {}}, {{}, "App", "no", {}}, {{}, "app", "a.b", {}}, {{}, "app", "c", {}}};
    EXPECT_EQ(PillChip::macroAppBid(p), "a.b");
    p.actionType = "Sequence";
    // The pill's type is compared with case as well, so the same steps yield nothing here.
    EXPECT_EQ(PillChip::macroAppBid(p), std::nullopt);
    p.actionType = "sequence";
    p.steps = {{{}, "key", "a", {}}};
    EXPECT_EQ(PillChip::macroAppBid(p), std::nullopt);
}

TEST_F(PillGlyphTest, IconRepPicksTheSmallestThatCovers) {
    // The widths are given out of order, so a pick that took the first fitting entry would return
    // 1024 for 40 pixels.
    const auto image = sizedImage({1024, 16, 64, 32});
    struct Case {
        double px;
        int wide;
    };
    // An exact match counts as covering, as 64 shows. Above the largest width, as with 2000, the
    // largest is taken although it must be stretched.
    for (const auto& c : std::vector<Case>{{40, 64}, {2000, 1024}, {64, 64}, {63.5, 64}, {1, 16}}) {
        SCOPED_TRACE(c.px);
        const auto picked = IconRep::forDrawing(image, c.px);
        ASSERT_EQ(picked.representations.size(), 1u);
        EXPECT_EQ(picked.representations[0].pixelsWide, c.wide);
        // The logical size survives the pick, so the layout does not depend on which bitmap is
        // drawn.
        EXPECT_EQ(picked.size, image.size);
    }
}

TEST_F(PillGlyphTest, IconRepKeepsOrderAmongEqualWidths) {
    auto image = sizedImage({64, 64});
    // A different height marks the second entry, since equal widths alone could not show which of
    // the two was picked.
    image.representations[1].pixelsHigh = 99;
    EXPECT_EQ(IconRep::forDrawing(image, 50).representations[0].pixelsHigh, 64);
}

TEST_F(PillGlyphTest, IconRepCachesByImageAndRoundedUpSize) {
    const auto image = sizedImage({16, 64});
    IconRep::forDrawing(image, 40.2);
    // Both sizes round up to 41 and share an entry. Widths are whole pixels, so sizes with the
    // same rounded value have the same smallest cover, and sharing cannot give a wrong pick.
    IconRep::forDrawing(image, 40.9);
    EXPECT_EQ(IconRep::picked().size(), 1u);
    // The key rounds up, the pick does not: 16.5 keys as 17 and picks 64.
    EXPECT_EQ(IconRep::forDrawing(image, 16.5).representations[0].pixelsWide, 64);
    EXPECT_EQ(IconRep::picked().size(), 2u);
}

TEST_F(PillGlyphTest, IconRepLeavesSingleImagesAlone) {
    // With no bitmap or just one there is nothing to choose. The image comes back unchanged and
    // takes no room in the map.
    for (const auto& image : {sizedImage({}), sizedImage({128})}) {
        EXPECT_EQ(IconRep::forDrawing(image, 40), image);
    }
    EXPECT_TRUE(IconRep::picked().empty());
    // NaN compares false with every width and cannot be turned into an integer key, so the image
    // is returned with both bitmaps and nothing is stored.
    EXPECT_EQ(IconRep::forDrawing(sizedImage({16, 64}), std::nan("")).representations.size(), 2u);
    EXPECT_TRUE(IconRep::picked().empty());
}

TEST_F(PillGlyphTest, IconRepNeverHandsANewImageAFreedOnesEntry) {
    // Kept outside the block, because the first image is gone by the time the identities are
    // compared.
    std::uint64_t firstIdentity = 0;
    {
        const auto first = sizedImage({16, 64}, "first");
        firstIdentity = first.identity.value;
        EXPECT_EQ(IconRep::forDrawing(first, 40).description, "first");
    }
    // The new image may well land in the memory the first one left. The entry is found by
    // identity, which is not reused, and so the old pick does not come back.
    const auto second = sizedImage({16, 64}, "second");
    EXPECT_NE(second.identity.value, firstIdentity);
    EXPECT_EQ(IconRep::forDrawing(second, 40).description, "second");
    // A copy is the same image.
    const auto copy = second;
    IconRep::forDrawing(copy, 40);
    // Two entries, one for each image: the copy shares the identity of its original and finds that
    // entry.
    EXPECT_EQ(IconRep::picked().size(), 2u);
}

TEST_F(PillGlyphTest, IconRepEmptiesPastItsBound) {
    const auto image = sizedImage({16, 64});
    // The map is checked before an entry goes in, and it is emptied once it holds more than 512.
    // The 513th still fits, and the following size clears everything and is left alone.
    for (int px = 1; px <= 513; ++px) IconRep::forDrawing(image, px);
    EXPECT_EQ(IconRep::picked().size(), 513u);
    IconRep::forDrawing(image, 600);
    EXPECT_EQ(IconRep::picked().size(), 1u);
}

TEST_F(PillGlyphTest, PaintHexFollowsTheAlternate) {
    // An absent tint and an empty one are passed separately, so the cases can show that they count
    // as equal.
    auto withAlt = [](std::optional<std::string> own, std::optional<std::string> alt) {
        SliceConfig p;
        p.tint = std::move(own);
        SliceConfig a;
        a.tint = std::move(alt);
        p.altActionBox = std::vector<SliceConfig>{a};
        return p;
    };
    struct Case {
        std::string name;
        SliceConfig slice;
        bool showsAlternate;
        std::optional<std::string> hex;
    };
    SliceConfig plain;
    plain.tint = "#112233";
    SliceConfig emptyBox = plain;
    emptyBox.altActionBox = std::vector<SliceConfig>{};
    // Two things are needed for the alternate's colour: it must be showing and its tint must
    // differ. An alternate without a tint then gives no colour at all, and the pill's own does not
    // fill in for it.
    const std::vector<Case> cases = {
        {"no alternate", plain, true, "#112233"},
        {"empty alternate box", emptyBox, true, "#112233"},
        {"same tint", withAlt("#112233", "#112233"), true, "#112233"},
        {"absent and empty are the same", withAlt(std::nullopt, ""), true, std::nullopt},
        {"different, showing the alternate", withAlt("#112233", "#445566"), true, "#445566"},
        {"different, not showing", withAlt("#112233", "#445566"), false, "#112233"},
        {"alternate without tint", withAlt("#112233", std::nullopt), true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PillPaint::hex(c.slice, c.showsAlternate), c.hex);
    }
}

}  // namespace
}  // namespace kestramond
