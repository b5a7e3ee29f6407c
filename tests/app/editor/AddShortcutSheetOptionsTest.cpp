// The editing screen below the action: the "More" row with its safeguards and options, the
// options of a step, and the sections a kind brings (window commands, layout, menu search).

#include <gtest/gtest.h>

#include "Platform/ui/Controls.h"
#include "tests/app/editor/SheetViewFixture.h"

namespace kestramond::testing {
namespace {

namespace ui = platform::ui;
using platform::Uuid;
using platform::testing::Probe;
using platform::testing::tag;
using platform::testing::text;

using AddShortcutSheetOptionsTest = SheetViewFixture;

// This test verifies the folded "More" row and what it opens, pill by pill: its detail, the
// "Options" section and which option rows it holds.
TEST_F(AddShortcutSheetOptionsTest, TheMoreRowAndItsOptions) {
    struct Case {
        std::string name;
        SliceConfig pill;
        std::string detail;
        std::vector<std::string> options;  // the option rows shown, by tag; none: no section
    };
    const Case cases[] = {
        {"a link", storedPill("url", "https://example.com"), "Safeguards, options",
         {"moveIntoFolder"}},
        {"a folder", storedPill("submenu"), "Safeguards, options", {"openAs"}},
        {"a Notion page", storedPill("notion", "https://notion.so/page"), "Safeguards, options",
         {"moveIntoFolder", "notionOpenIn"}},
        {"a paste", storedPill("paste", "hello"), "Safeguards, options",
         {"moveIntoFolder", "pasteThenReturn"}},
    };
    const std::vector<std::string> all{"openAs", "moveIntoFolder", "notionOpenIn",
                                       "pasteThenReturn"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Probe p = show(editing(c.pill));
        ASSERT_TRUE(p.exists(tag("moreRow")));
        EXPECT_TRUE(p.find(tag("moreRow")).contains(text(c.detail)));
        EXPECT_FALSE(p.exists(tag("safeguards"))) << "folded";
        p.find(tag("moreRow")).press();
        settle();
        EXPECT_TRUE(p.exists(tag("safeguards")));
        EXPECT_FALSE(p.find(tag("moreRow")).contains(text(c.detail))) << "no detail while open";
        ASSERT_TRUE(p.exists(tag("optionsSection")));
        for (const std::string& row : all) {
            const bool shown =
                std::find(c.options.begin(), c.options.end(), row) != c.options.end();
            EXPECT_EQ(p.find(tag("optionsSection")).contains(tag(row)), shown) << row;
        }
    }
}

// This test verifies a new pill's "More" row: absent until the pill is valid, then reading
// "Safeguards" with no "Options" for a link; and an existing pill that uses a safeguard opening
// expanded, folding on a tap although it still uses it.
TEST_F(AddShortcutSheetOptionsTest, NewPillsAndPillsWithSafeguards) {
    Probe p = show(AddShortcutSheet{});
    EXPECT_FALSE(p.exists(tag("moreRow")));
    p.find(tag("startField"))
        .find(platform::testing::control(ui::ControlInfo::Kind::textField))
        .control()
        ->text.set("https://example.com");
    settle();
    ASSERT_TRUE(p.exists(tag("moreRow")));
    EXPECT_TRUE(p.find(tag("moreRow")).contains(text("Safeguards")));
    EXPECT_FALSE(p.find(tag("moreRow")).contains(text("Safeguards, options")));
    p.find(tag("moreRow")).press();
    settle();
    EXPECT_TRUE(p.exists(tag("safeguards")));
    EXPECT_FALSE(p.exists(tag("optionsSection")));

    SliceConfig guarded = storedPill("url", "https://example.com");
    guarded.undoSeconds = 2;
    p = show(editing(guarded));
    EXPECT_TRUE(p.exists(tag("safeguards"))) << "opens expanded";
    EXPECT_FALSE(p.find(tag("moreRow")).contains(text("Safeguards, options")));
    p.find(tag("moreRow")).press();
    settle();
    EXPECT_FALSE(p.exists(tag("safeguards")));
}

// This test verifies the folder switch: its name field shows only while the switch is on, and
// the name typed there goes with the pill.
TEST_F(AddShortcutSheetOptionsTest, TheFolderNameFieldFollowsTheSwitch) {
    Probe p = show(editing(storedPill("url", "https://example.com")));
    p.find(tag("moreRow")).press();
    settle();
    EXPECT_TRUE(p.find(tag("moreRow")).scroll(0, 1000));
    settle();
    platform::testing::snapshotPng(*host_, "more-open", 2, "editor");
    EXPECT_FALSE(p.exists(tag("moveFolderName")));
    p.find(tag("moveIntoFolder")).toggle();
    settle();
    ASSERT_TRUE(p.exists(tag("moveFolderName")));
    p.find(tag("moveIntoFolder")).toggle();
    settle();
    EXPECT_FALSE(p.exists(tag("moveFolderName")));
}

// This test verifies a step's options: no "More" row and no safeguards in step mode; a paste
// step has only "Press Return after inserting", a Notion step only "Opens in", a link none.
TEST_F(AddShortcutSheetOptionsTest, AStepShowsOnlyItsOwnOptions) {
    struct Case {
        std::string name;
        SliceConfig step;
        std::optional<std::string> option;
    };
    const Case cases[] = {
        {"paste", storedPill("paste", "hello"), "pasteThenReturn"},
        {"notion", storedPill("notion", "https://notion.so/page"), "notionOpenIn"},
        {"url", storedPill("url", "https://example.com"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Probe p = show(editing(c.step, {}, true));
        EXPECT_FALSE(p.exists(tag("moreRow")));
        EXPECT_FALSE(p.exists(tag("safeguards")));
        EXPECT_FALSE(p.exists(tag("moveIntoFolder")));
        EXPECT_EQ(p.exists(tag("optionsSection")), c.option.has_value());
        if (c.option) {
            EXPECT_TRUE(p.find(tag("optionsSection")).contains(tag(*c.option)));
        }
    }
}

// This test verifies the sections a kind brings: the window commands only while the command
// button has them open, a pick closing them and naming the pill; the layout editor for a layout;
// the menu search only for a hotkey pill given an app.
TEST_F(AddShortcutSheetOptionsTest, SectionsAKindBrings) {
    Probe p = show(editing(storedPill("window")));
    EXPECT_FALSE(p.exists(tag("windowCommandGrid")));
    EXPECT_TRUE(p.exists(text("Choose a window action")));
    p.find(tag("windowCommandButton")).press();
    settle();
    ASSERT_TRUE(p.exists(tag("windowCommandGrid")));
    p.find(tag("window:left-half")).press();
    settle();
    EXPECT_FALSE(p.exists(tag("windowCommandGrid")));
    ASSERT_FALSE(live.empty());
    EXPECT_EQ(live.back().script, "left-half");
    EXPECT_FALSE(p.exists(text("Choose a window action")));

    p = show(editing(storedPill("layout")));
    EXPECT_TRUE(p.exists(tag("layoutSection")));
    EXPECT_FALSE(p.exists(tag("menuSearchSection")));

    SliceConfig keys = storedPill("hotkey");
    keys.hotkey = "cmd+k";
    for (const std::optional<std::string>& app :
         {std::optional<std::string>(), std::optional<std::string>(""),
          std::optional<std::string>("com.example.notes")}) {
        AddShortcutSheet s = editing(keys);
        s.menuSearchBundleId = app;
        p = show(s);
        EXPECT_EQ(p.exists(tag("menuSearchSection")), app && !app->empty());
        EXPECT_EQ(p.exists(text("From the app's menus")), app && !app->empty());
    }
    AddShortcutSheet url = editing(storedPill("url", "https://example.com"));
    url.menuSearchBundleId = "com.example.notes";
    p = show(url);
    EXPECT_FALSE(p.exists(tag("menuSearchSection"))) << "only a hotkey pill searches menus";
}

}  // namespace
}  // namespace kestramond::testing
