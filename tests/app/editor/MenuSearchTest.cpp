// The search over another app's menu shortcuts: grouping and filtering, the quick read once per
// editor, the deep read with its activation and return, and a pick.

#include <gtest/gtest.h>

#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimAx.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/Controls.h"
#include "tests/app/editor/SheetViewFixture.h"
#include "tests/app/log/LogCapture.h"

namespace kestramond::testing {
namespace {

namespace ui = platform::ui;
using platform::AxElement;
using platform::Uuid;
using platform::testing::Probe;
using platform::testing::tag;
using platform::testing::text;
using State = AddShortcutSheet::EditState;

constexpr const char* kMenuApp = "com.example.editor";

DiscoveredShortcut menuHit(std::vector<std::string> path, const std::string& label) {
    return {Uuid::random(), std::move(path), label, "cmd+x", "LGUI(KC_X)"};
}

class MenuSearchTest : public SheetViewFixture {
protected:
    void SetUp() override {
        SheetViewFixture::SetUp();
        log_.emplace();
    }
    void TearDown() override {
        log_.reset();
        SheetViewFixture::TearDown();
    }
    std::vector<std::string> scanLines() {
        runUntilIdle();
        return log_->startingWith("[MENUSCAN] editor");
    }
    // A running editor app whose File menu holds `count` items with shortcuts.
    pid_t launchWithItems(int count) {
        const pid_t pid = desktop().launch({0, kMenuApp, "Editor", "", ""}).pid;
        AxElement file = ax().addMenu(ax().menuBar(pid), "File");
        for (int i = 0; i < count; ++i)
            ax().addMenuItem(file, "Item " + std::to_string(i), std::nullopt, 122,
                             static_cast<double>(i % 8));
        return pid;
    }
    Probe showSearch() {
        SliceConfig keys = SliceConfig::blank(Uuid::random());
        keys.label = "Keys";
        keys.hotkey = "cmd+k";
        AddShortcutSheet s = editing(keys);
        s.menuSearchBundleId = kMenuApp;
        Probe p = show(s, 1200);
        settle();
        return p;
    }
    std::optional<LogCapture> log_;
};

// This test verifies the filter and the groups: the query lower-cased but not trimmed, matching
// a label or the path joined with " › "; groups by top menu in first-appearance order, an empty
// path under "Menu".
TEST_F(MenuSearchTest, GroupsAndFilter) {
    State s;
    s.menuShortcuts = {menuHit({"File", "Save"}, "Save"), menuHit({"Edit", "Copy"}, "Copy"),
                       menuHit({}, "Loose"), menuHit({"File", "Export", "PDF"}, "PDF"),
                       menuHit({"Edit", "Paste and Match"}, "Paste and Match")};
    struct Case {
        const char* query;
        std::vector<std::pair<std::string, std::vector<std::string>>> groups;
    };
    const Case cases[] = {
        {"",
         {{"File", {"Save", "PDF"}}, {"Edit", {"Copy", "Paste and Match"}}, {"Menu", {"Loose"}}}},
        {"SAVE", {{"File", {"Save"}}}},
        {"export", {{"File", {"PDF"}}}},
        {"file › export", {{"File", {"PDF"}}}},
        {"paste ", {{"Edit", {"Paste and Match"}}}},
        {"copy ", {}},
        {"nothing", {}},
    };
    for (const Case& c : cases) {
        s.menuQuery = c.query;
        std::vector<std::pair<std::string, std::vector<std::string>>> got;
        for (const auto& g : AddShortcutSheet::menuGroups(s)) {
            std::vector<std::string> labels;
            for (const auto& item : g.items) labels.push_back(item.label);
            got.emplace_back(g.title, labels);
        }
        EXPECT_EQ(got, c.groups) << "query '" << c.query << "'";
    }
}

// This test verifies the quick read: once per editor whatever the number of showings, nothing
// and a zero count for an app that is not running, and the lines it writes.
TEST_F(MenuSearchTest, TheQuickReadRunsOnce) {
    State s;
    AddShortcutSheet::requestMenuScan(kMenuApp, s);
    EXPECT_TRUE(s.menuScanRequested);
    EXPECT_TRUE(s.menuShortcuts.empty());
    launchWithItems(3);
    AddShortcutSheet::requestMenuScan(kMenuApp, s);
    EXPECT_TRUE(s.menuShortcuts.empty()) << "asked once already";
    EXPECT_EQ(scanLines(), (std::vector<std::string>{
                               "[MENUSCAN] editor scan requested for com.example.editor",
                               "[MENUSCAN] editor scan com.example.editor → 0 shortcuts"}));
    State again;
    AddShortcutSheet::requestMenuScan(kMenuApp, again);
    EXPECT_EQ(again.menuShortcuts.size(), 3u);
}

// This test verifies the section on a running app: its rows by menu, the deep read offered under
// a short list, the app brought forward and the front app back, the longer result taken and the
// offer gone; a pick writes the item's stored hotkey, its name and the glyph, and clears the
// search.
TEST_F(MenuSearchTest, TheSectionReadsDeepAndPicks) {
    const pid_t front = desktop().frontApp()->pid;
    const pid_t pid = launchWithItems(3);
    Probe p = showSearch();
    ASSERT_TRUE(p.exists(tag("menuHits")));
    EXPECT_TRUE(p.exists(tag("menuGroup:File")));
    EXPECT_EQ(scanLines().back(), "[MENUSCAN] editor scan com.example.editor → 3 shortcuts");
    ASSERT_TRUE(p.exists(tag("menuDeepScan")));

    const std::size_t activatedBefore = journal().effects<platform::sim::AppActivated>().size();
    EXPECT_TRUE(p.find(tag("typeHero")).scroll(0, 1000));
    settle();
    p.find(tag("menuDeepScan")).press();
    runUntilIdle();
    EXPECT_FALSE(p.exists(tag("menuDeepScan"))) << "asked once";
    // A menu that fills in only once the app is in front.
    AxElement view = ax().addMenu(ax().menuBar(pid), "View");
    ax().addMenuItem(view, "Zoom", "z");
    advance(MenuBarScanner::kActivationWait);
    advance(MenuBarScanner::kSettleWait + 2 * MenuBarScanner::kMenuOpenPause);
    settle();
    const auto activated = journal().effects<platform::sim::AppActivated>();
    ASSERT_GE(activated.size(), activatedBefore + 2);
    EXPECT_EQ(activated[activatedBefore].pid, pid);
    EXPECT_EQ(activated.back().pid, front);
    const auto lines = scanLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2],
              "[MENUSCAN] editor DEEP scan requested for com.example.editor");
    EXPECT_EQ(lines.back(), "[MENUSCAN] editor deep scan com.example.editor → 4 shortcuts");
    EXPECT_TRUE(p.exists(tag("menuGroup:View")));
    platform::testing::snapshotPng(*host_, "menu-search", 2, "editor");

    p.find(tag("menuQuery"))
        .find(platform::testing::control(ui::ControlInfo::Kind::textField))
        .control()
        ->text.set("zzz");
    settle();
    EXPECT_TRUE(p.exists(tag("menuNoMatch")));
    p.find(tag("menuQuery"))
        .find(platform::testing::control(ui::ControlInfo::Kind::textField))
        .control()
        ->text.set("zoom");
    settle();
    p.find(tag("menuHit:Zoom")).press();
    settle();
    EXPECT_EQ(live.back().label, "Zoom");
    EXPECT_EQ(live.back().hotkey, "LGUI(KC_Z)");
    EXPECT_TRUE(live.back().glyphPill);
    EXPECT_TRUE(p.exists(tag("menuHit:Item 0"))) << "the search was cleared";
}

// This test verifies the offer's bound and the empty states: 15 items offer no deep read; an
// app that is not running shows the scanning caption and no offer.
TEST_F(MenuSearchTest, TheOfferAndTheEmptyStates) {
    Probe p = showSearch();
    EXPECT_TRUE(p.exists(text("Scanning the app's menus…")));
    EXPECT_FALSE(p.exists(tag("menuDeepScan")));
    launchWithItems(15);
    p = showSearch();
    EXPECT_TRUE(p.exists(tag("menuHits")));
    EXPECT_FALSE(p.exists(tag("menuDeepScan")));
}

}  // namespace
}  // namespace kestramond::testing
