// The "More" area's cards: the four safeguards with the undo slider and its hint, the folder's
// open-as cards with their film, and the design rows' swatch grids.

#include <gtest/gtest.h>

#include "Platform/testing/Probe.h"
#include "Platform/ui/Controls.h"
#include "tests/app/editor/SheetViewFixture.h"

namespace kestramond::testing {
namespace {

namespace ui = platform::ui;
using platform::Uuid;
using platform::testing::Probe;
using platform::testing::tag;
using platform::testing::text;
using State = AddShortcutSheet::EditState;
using Guard = AddShortcutSheet::Safeguard;

class SafeguardsTest : public SheetViewFixture {
protected:
    // The editor on `pill` with its "More" area open.
    Probe showMore(const SliceConfig& pill) {
        Probe p = show(editing(pill), 900);
        if (!p.exists(tag("safeguardCards"))) {
            p.find(tag("moreRow")).press();
            settle();
        }
        EXPECT_TRUE(p.find(tag("moreRow")).scroll(0, 1000));
        settle();
        return p;
    }
};

// This test verifies the taps: turning one safeguard on turns the other three off, turning one
// off touches nothing; the undo card sets five seconds or clears them.
TEST_F(SafeguardsTest, OneSafeguardAtATime) {
    struct Case {
        const char* name;
        bool confirm, hard, click;
        double undo;
        Guard tap;
        bool confirmAfter, hardAfter, clickAfter;
        double undoAfter;
    };
    const Case cases[] = {
        {"confirm on", false, true, true, 3, Guard::confirm, true, false, false, 0},
        {"confirm off", true, true, false, 0, Guard::confirm, false, true, false, 0},
        {"hard press on", true, false, false, 2, Guard::hardPress, false, true, false, 0},
        {"click only on", true, true, false, 0, Guard::clickOnly, false, false, true, 0},
        {"click only off", false, true, true, 0, Guard::clickOnly, false, true, false, 0},
        {"undo on", true, true, true, 0, Guard::undo, false, false, false, 5},
        {"undo off", true, false, false, 4, Guard::undo, true, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        State s;
        s.requireConfirm = c.confirm;
        s.hardPress = c.hard;
        s.clickOnly = c.click;
        s.undoSeconds = c.undo;
        AddShortcutSheet::tapSafeguard(c.tap, s);
        EXPECT_EQ(s.requireConfirm, c.confirmAfter);
        EXPECT_EQ(s.hardPress, c.hardAfter);
        EXPECT_EQ(s.clickOnly, c.clickAfter);
        EXPECT_EQ(s.undoSeconds, c.undoAfter);
    }
    const std::pair<double, const char*> titles[] = {
        {0, "Undo window"},
        {-1, "Undo window"},
        {5, "Undo 5s"},
        {2.9, "Undo 2s"},
        {std::numeric_limits<double>::infinity(), "Undo window"},
        {std::numeric_limits<double>::quiet_NaN(), "Undo window"}};
    for (const auto& [seconds, title] : titles)
        EXPECT_EQ(AddShortcutSheet::undoTitle(seconds), title) << seconds;
}

// This test verifies when the undo window is offered: the seven kinds without "then" steps; a
// step or another kind disables the card, which keeps a stored value.
TEST_F(SafeguardsTest, UndoIsOfferedByKindAndSteps) {
    struct Case {
        const char* kind;
        int steps;
        bool offered;
    };
    const Case cases[] = {{"launch", 0, true},  {"url", 0, true},    {"hotkey", 0, true},
                          {"hotkey", 1, false}, {"paste", 0, false}, {"window", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.steps));
        AddShortcutSheet sheet = editing(formPill(c.kind, "x"));
        State s = sheet.initialState();
        for (int i = 0; i < c.steps; ++i)
            s.thenSteps.push_back(SliceConfig::step({ActionType::wait, "100", std::nullopt}));
        EXPECT_EQ(sheet.undoAvailable(s), c.offered);
    }
}

// This test verifies the undo card in the editor: a tap on a link sets "Undo 5s"; hovering shows
// the slider, which stores whole seconds from 1 to 5; a second tap clears it. On a paste pill the
// card is faded with the hint as its tooltip, taps do nothing, and hovering fades the hint line
// in; a stored value on such a pill still reveals its slider.
TEST_F(SafeguardsTest, TheUndoCardAndItsSlider) {
    Probe p = showMore(formPill("url", "https://example.com"));
    EXPECT_EQ(p.find(tag("undoHint")).presented().opacity, 0);
    EXPECT_FALSE(p.exists(tag("undoSlider")));
    p.find(tag("safeguard:undo")).press();
    settle();
    EXPECT_TRUE(p.find(tag("safeguard:undo")).contains(text("Undo 5s")));
    EXPECT_EQ(live.back().undoSeconds, 5);
    p.find(tag("safeguard:undo")).hover();
    settle();
    EXPECT_TRUE(p.find(tag("safeguardAccessory")).isHitTestable());
    EXPECT_EQ(p.find(tag("undoHint")).presented().opacity, 0) << "no hint where undo is offered";
    platform::testing::snapshotPng(*host_, "safeguards-undo-slider", 2, "editor");
    p.find(tag("undoSlider")).setValue(2.4);
    settle();
    EXPECT_EQ(live.back().undoSeconds, 2);
    p.find(tag("undoSlider")).setValue(0.2);
    settle();
    EXPECT_EQ(live.back().undoSeconds, 1);
    p.find(tag("safeguard:undo")).unhover();
    p.find(tag("safeguard:confirm")).press();
    settle();
    EXPECT_EQ(live.back().undoSeconds, 0);
    EXPECT_TRUE(live.back().requireConfirm);

    SliceConfig paste = formPill("paste", "hello");
    paste.undoSeconds = 3;
    p = showMore(paste);
    EXPECT_DOUBLE_EQ(p.find(tag("safeguard:undo")).presented().opacity, 0.45);
    EXPECT_TRUE(p.find(tag("safeguard:undo")).contains(text("Undo 3s")));
    p.find(tag("safeguard:undo")).hover();
    settle();
    EXPECT_EQ(p.find(tag("undoHint")).presented().opacity, 1);
    EXPECT_TRUE(p.find(tag("safeguardAccessory")).isHitTestable());
    const std::size_t before = live.size();
    p.find(tag("safeguard:undo")).find(text("Undo 3s")).press();
    settle();
    EXPECT_EQ(live.size(), before) << "a disabled card takes no tap";
    p.find(tag("undoSlider")).setValue(4);
    settle();
    EXPECT_EQ(live.back().undoSeconds, 4);
    p.find(tag("safeguard:undo")).unhover();
    settle();
    EXPECT_EQ(p.find(tag("undoHint")).presented().opacity, 0);
}

// This test verifies the open-as cards: a new folder highlights "Submenu" with its film; hovering
// another card changes only the film, whatever order enter and leave arrive in; a tap stores the
// style; without a modifier bound to a menu the film shows "control".
TEST_F(SafeguardsTest, OpenAsCardsAndTheirFilm) {
    State s;
    EXPECT_EQ(AddShortcutSheet::shownOpenAs(s), FolderOpenStyle::submenu);
    AddShortcutSheet::hoverOpenAs(FolderOpenStyle::menu, true, s);
    AddShortcutSheet::hoverOpenAs(FolderOpenStyle::strip, true, s);
    AddShortcutSheet::hoverOpenAs(FolderOpenStyle::menu, false, s);  // a late leave
    EXPECT_EQ(AddShortcutSheet::shownOpenAs(s), FolderOpenStyle::strip);
    AddShortcutSheet::hoverOpenAs(FolderOpenStyle::strip, false, s);
    EXPECT_EQ(AddShortcutSheet::shownOpenAs(s), FolderOpenStyle::submenu);

    editConfig([](RadialConfig& c) { c.modifierMenus.clear(); });
    EXPECT_EQ(AddShortcutSheet::openAsFilmKey(), "control");
    editConfig([](RadialConfig& c) { c.modifierMenus = {{"option", "main"}}; });
    EXPECT_EQ(AddShortcutSheet::openAsFilmKey(), "option");

    Probe p = showMore(formPill("submenu"));
    ASSERT_TRUE(p.exists(tag("openAs")));
    EXPECT_TRUE(p.exists(tag("gestureFilm openAsSubmenu option")));
    EXPECT_TRUE(p.find(tag("openAs:submenu"))
                    .contains(platform::testing::symbol("circle.grid.cross.fill")));
    p.find(tag("openAs:strip")).hover();
    settle();
    EXPECT_TRUE(p.exists(tag("gestureFilm openAsStrip option")));
    p.find(tag("openAs:menu")).press();
    settle();
    EXPECT_EQ(live.back().openAs, FolderOpenStyle::menu);
    platform::testing::snapshotPng(*host_, "open-as-cards", 2, "editor");
    p.find(tag("openAs:strip")).unhover();
    settle();
    EXPECT_TRUE(p.exists(tag("gestureFilm openAsMenu option")));
}

// This test verifies the swatch grids: 29 colours and a clear button; the ring only on the
// exact stored text; a click stores the palette text and the clear button stores none; the two
// grids open independently, by the row or the chevron.
TEST_F(SafeguardsTest, SwatchGrids) {
    SliceConfig lower = formPill("url", "https://example.com");
    lower.tint = "#0a84ff";
    Probe p = show(editing(lower));
    p.find(tag("tintRow")).find(text("Tint")).press();
    settle();
    ASSERT_TRUE(p.exists(tag("tintSwatches")));
    EXPECT_FALSE(p.exists(tag("glyphSwatches")));
    EXPECT_EQ(p.find(tag("tintSwatches")).findAll(tag("swatchEdge")).size(), 29u);
    EXPECT_FALSE(p.exists(tag("swatchRing"))) << "lower-case hex rings nothing";
    p.find(tag("swatch:#0A84FF")).press();
    settle();
    EXPECT_EQ(live.back().tint, "#0A84FF");
    EXPECT_TRUE(p.find(tag("swatch:#0A84FF")).contains(tag("swatchRing")));
    p.find(tag("glyphRow")).find(platform::testing::symbol("chevron.down")).press();
    settle();
    EXPECT_TRUE(p.exists(tag("tintSwatches")));
    EXPECT_TRUE(p.exists(tag("glyphSwatches")));
    p.find(tag("tintSwatches")).find(tag("swatch:none")).press();
    settle();
    EXPECT_EQ(live.back().tint, std::nullopt);
    EXPECT_FALSE(p.exists(tag("swatchRing")));
}

}  // namespace
}  // namespace kestramond::testing
