// Other apps' menu shortcuts, read from menu bars the simulated desktop gives its apps.

#include "Kestramond/actions/MenuBarScanner.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimAx.h"
#include "tests/app/log/LoggedFixture.h"

namespace kestramond {
namespace {

using platform::AxElement;
using platform::sim::AxActionPerformed;
using Shortcuts = std::vector<DiscoveredShortcut>;

constexpr const char* kEditor = "com.example.editor";

// (path joined by " > ", label, natural, QMK) of each record: ids are new every scan.
std::vector<std::string> menuScanRows(const Shortcuts& records) {
    std::vector<std::string> rows;
    for (const auto& r : records) {
        std::string path;
        for (const auto& piece : r.path) path += (path.empty() ? "" : " > ") + piece;
        rows.push_back(path + " | " + r.label + " | " + r.hotkeyNatural + " | " + r.hotkeyQMK);
    }
    return rows;
}

class MenuBarScannerTest : public testing::LoggedFixture {
protected:
    std::vector<std::string> lines() { return messages(); }
    pid_t launchEditor() { return desktop().launch({0, kEditor, "Editor", "", ""}).pid; }
    // An editor whose File menu holds `count` items, each with a shortcut.
    pid_t editorWithItems(int count) {
        const pid_t pid = launchEditor();
        AxElement file = ax().addMenu(ax().menuBar(pid), "File");
        for (int i = 0; i < count; ++i)
            ax().addMenuItem(file, "Item " + std::to_string(i), std::nullopt, 122,
                             static_cast<double>(i % 8));
        return pid;
    }
};

// This test verifies the walk: keys, modifiers, titles, paths and what gets no record.
TEST_F(MenuBarScannerTest, AScanReadsEveryShortcutWithItsPath) {
    const pid_t pid = launchEditor();
    const AxElement bar = ax().menuBar(pid);
    const AxElement file = ax().addMenu(bar, "File");
    ax().addMenuItem(file, "New", "N");                        // no modifiers: command alone
    ax().addMenuItem(file, "Save As…", "S", std::nullopt, 1);  // shift + command
    ax().addMenuItem(file, "Bare", "x", std::nullopt, 8);      // no command
    ax().addMenuItem(file, "Everything", "k", std::nullopt, 7);
    ax().addMenuItem(file, "By key", std::nullopt, 36, 2);  // option+cmd+return
    ax().addMenuItem(file, "", "e");                        // untitled, still a record
    ax().addMenuItem(file, "No shortcut");
    // A key without a name gives no record; its submenu is still walked.
    const AxElement nameless = ax().addMenuItem(file, "Nameless", std::nullopt, 250);
    const AxElement inner = ax().add(nameless, "AXMenu");
    ax().addMenuItem(inner, "Inner", "i", std::nullopt, 4);
    // An untitled element adds nothing to the path below it.
    const AxElement edit = ax().addMenu(bar, "Edit");
    const AxElement untitled = ax().add(edit, "AXGroup");
    ax().addMenuItem(untitled, "Copy", "c");
    ax().addMenuItem(untitled, "Copy", "c");   // the same pair again: dropped
    ax().addMenuItem(edit, "Duplicate", "c");  // the same key, another title: kept

    EXPECT_EQ(menuScanRows(MenuBarScanner::scanMenuBar(pid)),
              (std::vector<std::string>{
                  "File > New | New | cmd+n | LGUI(KC_N)",
                  "File > Save As… | Save As… | shift+cmd+s | LSFT(LGUI(KC_S))",
                  "File > Bare | Bare | x | KC_X",
                  "File > Everything | Everything | ctrl+alt+shift+cmd+k | HYPR(KC_K)",
                  "File > By key | By key | alt+cmd+return | LALT(LGUI(KC_ENT))",
                  "File >  |  | cmd+e | LGUI(KC_E)",
                  "File > Nameless > Inner | Inner | ctrl+cmd+i | LCTL(LGUI(KC_I))",
                  "Edit > Copy | Copy | cmd+c | LGUI(KC_C)",
                  "Edit > Duplicate | Duplicate | cmd+c | LGUI(KC_C)",
              }));
    // Every record has an id of its own.
    const auto again = MenuBarScanner::scanMenuBar(pid);
    EXPECT_NE(again[0].id, MenuBarScanner::scanMenuBar(pid)[0].id);
}

// The bar is depth 0; the children of elements down to depth 9 are read, nothing below.
TEST_F(MenuBarScannerTest, TheWalkStopsBelowDepthNine) {
    const pid_t pid = launchEditor();
    AxElement menu = ax().menuBar(pid);
    // Items at depths 1 to 12: item n sits at depth n.
    for (int depth = 1; depth <= 12; ++depth) {
        AxElement item = ax().addMenuItem(menu, "D" + std::to_string(depth), "a");
        menu = item;
    }
    const auto records = MenuBarScanner::scanMenuBar(pid);
    ASSERT_EQ(records.size(), 10u);
    EXPECT_EQ(records.back().label, "D10");
    EXPECT_EQ(records.back().path.size(), 10u);
}

TEST_F(MenuBarScannerTest, AnAppWithoutAMenuBarOrWhoseCallsFailGivesNothing) {
    const pid_t pid = launchEditor();
    EXPECT_TRUE(MenuBarScanner::scanMenuBar(pid).empty());
    ax().addMenuItem(ax().addMenu(ax().menuBar(pid), "File"), "New", "n");
    ax().failApp(pid, platform::AxError::apiDisabled);
    EXPECT_TRUE(MenuBarScanner::scanMenuBar(pid).empty());
}

// Quick scans and label maps are cached for the run, empty ones too; an app that is not running
// stores nothing.
TEST_F(MenuBarScannerTest, QuickScansAreKeptForTheRun) {
    EXPECT_EQ(MenuBarScanner::quickScan(""), std::nullopt);
    EXPECT_EQ(MenuBarScanner::quickScan(kEditor), std::nullopt);
    EXPECT_EQ(MenuBarScanner::quickLabels(kEditor), std::nullopt);
    const pid_t pid = launchEditor();
    // Running without a menu bar: empty, and it stays empty.
    EXPECT_EQ(MenuBarScanner::quickScan(kEditor), Shortcuts{});
    ax().addMenuItem(ax().addMenu(ax().menuBar(pid), "File"), "New", "n");
    EXPECT_EQ(MenuBarScanner::quickScan(kEditor), Shortcuts{});
    EXPECT_EQ(MenuBarScanner::quickLabels(kEditor), MenuBarScanner::Labels{});
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "[MENUSCAN] quickScan com.example.editor: 0 shortcuts",
                           "[MENUSCAN] quickLabels com.example.editor: 0 named",
                       }));

    const pid_t other = desktop().launch({0, "com.example.mail", "Mail", "", ""}).pid;
    AxElement file = ax().addMenu(ax().menuBar(other), "Message");
    ax().addMenuItem(file, "Send", "D", std::nullopt, 1);
    ax().addMenuItem(file, "Reply", "r");
    ax().addMenuItem(file, "", "u");        // no title: not in the map
    ax().addMenuItem(file, "Answer", "r");  // the first label of a key wins
    ax().addMenuItem(file, "Raw", "raw");   // a key without a QMK name: no record
    const auto scan = MenuBarScanner::quickScan("com.example.mail");
    ASSERT_TRUE(scan);
    EXPECT_EQ(MenuBarScanner::quickScan("com.example.mail"), scan);  // the same records
    const MenuBarScanner::Labels expected = {{"2|1179648", "Send"}, {"15|1048576", "Reply"}};
    EXPECT_EQ(MenuBarScanner::quickLabels("com.example.mail"), expected);
    const auto all = lines();
    EXPECT_EQ(std::vector<std::string>(all.end() - 3, all.end()),
              (std::vector<std::string>{
                  "[MENUSCAN] quickScan com.example.mail: 4 shortcuts",
                  "[MENUSCAN] quickLabels com.example.mail: 2 named",
                  "[MENUSCAN]   titles: Reply | Send",
              }));
    EXPECT_EQ(MenuBarScanner::labelKey("shift+cmd+d"), "2|1179648");
    EXPECT_EQ(MenuBarScanner::labelKey("Cmd+Raw"), "cmd+raw");
}

TEST_F(MenuBarScannerTest, DiscoverCompletesAtOnceAboveFourteenRecordsOrWithoutActivation) {
    editorWithItems(15);
    int completions = 0;
    std::size_t got = 0;
    MenuBarScanner::discover(kEditor, true, [&](Shortcuts list) {
        ++completions;
        got = list.size();
    });
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(got, 15u);
    MenuBarScanner::discover("com.example.absent", true, [&](Shortcuts list) {
        ++completions;
        EXPECT_TRUE(list.empty());
    });
    EXPECT_EQ(completions, 2);
    advance(2);
    EXPECT_EQ(completions, 2);
    EXPECT_TRUE(journal().effects<AxActionPerformed>().empty());
}

// With 14 records the app comes forward, each top-level menu opens and closes, the menus are read
// again, the front app returns and the deep records come first.
TEST_F(MenuBarScannerTest, DiscoverRunsTheDeepScanAtFourteenRecords) {
    const pid_t front = desktop().frontApp()->pid;
    const pid_t pid = editorWithItems(14);
    const AxElement view = ax().addMenu(ax().menuBar(pid), "View");
    ax().addMenuItem(view, "Item 0", std::nullopt, 122, 0);  // a twin: one record of the two

    int completions = 0;
    Shortcuts got;
    MenuBarScanner::discover(kEditor, false, [&](Shortcuts list) { got = std::move(list); });
    EXPECT_EQ(got.size(), 14u);  // no activation allowed: the quick list as it is
    EXPECT_EQ(desktop().frontApp()->pid, front);

    MenuBarScanner::discover(kEditor, true, [&](Shortcuts list) {
        ++completions;
        got = std::move(list);
    });
    runUntilIdle();
    EXPECT_EQ(desktop().frontApp()->pid, pid);
    EXPECT_EQ(completions, 0);
    ax().addMenuItem(view, "Zoom", "z");  // filled in once the menu opened
    advance(0.45);
    const auto pressed = journal().effects<AxActionPerformed>();
    std::vector<std::string> actions;
    for (const auto& p : pressed) actions.push_back(p.title + " " + p.action);
    EXPECT_EQ(actions, (std::vector<std::string>{"File AXPress", "File AXCancel", "View AXPress",
                                                 "View AXCancel"}));
    EXPECT_EQ(completions, 0);
    advance(0.15 + 2 * MenuBarScanner::kMenuOpenPause);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(desktop().frontApp()->pid, front);
    // The deep records first; each quick record was the twin of one of them.
    ASSERT_EQ(got.size(), 15u);
    EXPECT_EQ(got[13].label, "Item 13");
    EXPECT_EQ(got[14].label, "Zoom");
    EXPECT_EQ(lines().back(),
              "[MENUSCAN] deep scan com.example.editor: quick=14 deep=15 merged=15");
    advance(5);
    EXPECT_EQ(completions, 1);
}

}  // namespace
}  // namespace kestramond
