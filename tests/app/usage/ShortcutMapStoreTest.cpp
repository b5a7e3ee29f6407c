// The shortcut map's data: its file (scans and tested chords), and the rows of the program's own
// hotkeys, of an app's menus and of the system's shortcuts.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Kestramond/config/HotkeyDisplay.h"
#include "Kestramond/insights/ShortcutMapData.h"
#include "Kestramond/usage/RecommendationEngine.h"
#include "Kestramond/usage/ShortcutMapStore.h"
#include "Platform/appkit/Window.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/sim/SimAx.h"
#include "Platform/sim/SimSystemDefaults.h"
#include "tests/app/insights/InsightsFixture.h"

namespace kestramond::testing {
namespace {

using Store = ShortcutMapStore;

MappedShortcut mapRow(const std::string& key, const std::string& label,
                      std::optional<std::string> category = std::nullopt) {
    // The display text is the key with a mark added, so a writer or reader that swapped the two
    // fields would fail the comparison.
    return {platform::Uuid::random(), key, key + "!", label, std::move(category)};
}

std::vector<std::string> mapLabels(const std::vector<MappedShortcut>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.label);
    return out;
}

// Lists the keys in stored order, which the tests rely on to check that the newest comes first.
std::vector<std::string> testedKeys(const Store& store) {
    std::vector<std::string> out;
    for (const auto& t : store.tested) out.push_back(t.key);
    return out;
}

// Works on the store's real file path and the simulated preferences, so the tests can plant bytes
// for the loader and inspect what a save wrote.
class ShortcutMapStoreTest : public InsightsFixture {
protected:
    std::filesystem::path mapFile() { return Store::file(); }
    void writeMap(const std::string& bytes) {
        // The assertion leaves only this helper when it fails; the calling test goes on.
        ASSERT_TRUE(platform::Files::writeAtomically(mapFile(), bytes).ok());
    }
    // Parses the file directly instead of going through the store's loader, so a mistake shared by
    // writing and loading would still be seen.
    platform::Json mapJson() { return platform::parseJson(platform::Files::read(mapFile()).bytes); }
    // The symbolic hotkeys the simulated machine reports, replaced by this dictionary.
    void setSystemHotkeys(const std::string& dictionary) {
        // The text is spliced into the JSON as it stands, so it must be valid JSON itself. It need
        // not be a dictionary: one test passes an array on purpose.
        platform::UserDefaults::setSuite(
            ShortcutMapData::kSymbolicHotkeysDomain,
            platform::UserDefaults::inMemory(ShortcutMapData::kSymbolicHotkeysDomain,
                                             R"({"AppleSymbolicHotKeys": )" + dictionary + "}"));
    }
};

// This test verifies the file: keys sorted, dates as seconds since 2001, "category" only when
// present, and that what is written reads back whole.
TEST_F(ShortcutMapStoreTest, AScanAndATestAreWrittenAndReadBack) {
    const platform::Date now = platform::Clock::shared().now();
    Store store = Store::load();
    // With no file yet, loading gives the same value as a default store.
    EXPECT_EQ(store, Store{});
    // Recording saves at once; the test reads the file below without calling save. The second row
    // has no category and a key that is not a code and mask pair, and both must survive.
    store.record("com.example.editor", "Editor",
                 {mapRow("1048621|1048576", "New", "File"), mapRow("cmd+#300", "Odd")});
    store.recordTest("8|1048576", "⌘ C", "free");

    const platform::Json json = mapJson();
    const platform::Json& scan = json["apps"]["com.example.editor"];
    EXPECT_EQ(scan["name"], "Editor");
    // 978307200 is the number of seconds from the start of 1970 to the start of 2001, the two
    // epochs being converted here.
    EXPECT_DOUBLE_EQ(scan["scanned"].get<double>(), now.secondsSince1970 - 978307200.0);
    EXPECT_EQ(scan["shortcuts"][0],
              platform::Json({{"key", "1048621|1048576"}, {"display", "1048621|1048576!"},
                              {"label", "New"}, {"category", "File"}}));
    EXPECT_FALSE(scan["shortcuts"][1].contains("category"));
    EXPECT_EQ(json["tested"][0]["verdict"], "free");
    EXPECT_DOUBLE_EQ(json["tested"][0]["when"].get<double>(), now.referenceSeconds());
    // Parsing the file and writing it again must give the same bytes, which pins the layout and
    // the key order and not just the values.
    EXPECT_EQ(platform::Files::read(mapFile()).bytes, platform::writeJsonPretty(json));
    // Saved shortcuts hold key, display, label and category but not the random id of the mapped
    // row, so equality does not depend on ids.
    EXPECT_EQ(Store::load(), store);

    // Another app's scan joins; a new scan of the first replaces its name, date and rows.
    advance(90);
    store.record("com.example.other", "Other", {mapRow("k", "K")});
    // The editor's two old rows are dropped and not merged, so one remains.
    store.record("com.example.editor", "Editor 2", {mapRow("z", "Z")});
    const Store loaded = Store::load();
    ASSERT_EQ(loaded.apps.size(), 2u);
    EXPECT_EQ(loaded.apps.at("com.example.editor").name, "Editor 2");
    EXPECT_EQ(loaded.apps.at("com.example.editor").shortcuts.size(), 1u);
    EXPECT_DOUBLE_EQ(loaded.apps.at("com.example.editor").scanned.since(now), 90);
    EXPECT_EQ(loaded.apps.at("com.example.other").shortcuts[0].label, "K");
}

// This test verifies the tested list: one entry per chord, newest first, at most 200; a file
// with more, or with duplicates, loads whole and is cut at the next test.
TEST_F(ShortcutMapStoreTest, TheTestedListKeepsOneEntryPerChordAndTwoHundredAtMost) {
    Store store;
    store.recordTest("a", "A", "free");
    store.recordTest("b", "B", "free");
    // Without the step both tests of "a" would carry the same time, and the check that its date
    // was renewed could not tell them apart.
    advance(5);
    store.recordTest("a", "A", "taken: x");
    // Before the repeat the order was b, a. The new test removes the old entry for "a" and puts
    // the new one in front.
    EXPECT_EQ(testedKeys(store), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(store.tested[0].verdict, "taken: x");
    EXPECT_GT(store.tested[0].when.since(store.tested[1].when), 4.0);

    // 198 new chords and the two already there fill the list to exactly 200 without dropping one.
    for (int i = 0; i < 198; ++i) store.recordTest("k" + std::to_string(i), "K", "free");
    ASSERT_EQ(store.tested.size(), 200u);
    EXPECT_EQ(store.tested.back().key, "b");  // "a" moved up; "b" is the oldest
    // The 201st chord pushes out "b", so "a" becomes the last entry.
    store.recordTest("k198", "K", "free");
    EXPECT_EQ(store.tested.size(), 200u);
    EXPECT_EQ(store.tested.back().key, "a");

    // 205 entries, "dup" three times.
    platform::Json tested = platform::Json::array();
    // The dates rise with the index, so the newest by date stands at the end of this run. The
    // loader keeps the order of the file, and the later cut goes by position and not by date.
    for (int i = 0; i < 202; ++i)
        tested.push_back({{"key", "t" + std::to_string(i)}, {"display", "T"}, {"verdict", "free"},
                          {"when", 1000 + i}});
    for (int i = 0; i < 3; ++i)
        tested.push_back({{"key", "dup"}, {"display", "D"}, {"verdict", "free"}, {"when", 5}});
    writeMap(platform::writeJsonPretty({{"apps", platform::Json::object()}, {"tested", tested}}));
    Store many = Store::load();
    EXPECT_EQ(many.tested.size(), 205u);
    // All three old "dup" entries go, leaving 202, and the new one makes 203. The cut to 200 keeps
    // "dup" and t0 to t198, so the last three go although their dates are the latest.
    many.recordTest("dup", "D", "free");
    EXPECT_EQ(many.tested.size(), 200u);
    EXPECT_EQ(many.tested[0].key, "dup");
    const std::vector<std::string> keys = testedKeys(many);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "dup"), 1);
    EXPECT_EQ(many.tested.back().key, "t198");
}

// This test verifies the reader: every fault anywhere gives an empty store and leaves the file as
// it was; the first save keeps a copy of it aside. A null category reads as none.
TEST_F(ShortcutMapStoreTest, AFileThatDoesNotReadWholeGivesAnEmptyStoreAndIsKeptAside) {
    // Most rows are valid JSON with one fault, some deep inside a single entry, because one bad
    // entry must make the whole file count as unreadable instead of being skipped.
    const struct {
        const char* name;
        const char* bytes;
    } cases[] = {
        {"not JSON", "{\"apps\": "},
        {"an array", "[]"},
        {"no tested", R"({"apps": {}})"},
        {"apps not an object", R"({"apps": [], "tested": []})"},
        {"a scan without a date", R"({"apps": {"a": {"name": "A", "shortcuts": []}}, "tested": []})"},
        {"a date as text", R"({"apps": {}, "tested": [{"key": "k", "display": "K", "verdict": "v", "when": "now"}]})"},
        {"a shortcut without a label",
         R"({"apps": {"a": {"name": "A", "scanned": 1, "shortcuts": [{"key": "k", "display": "K"}]}}, "tested": []})"},
        {"a category that is a number",
         R"({"apps": {"a": {"name": "A", "scanned": 1, "shortcuts": [{"key": "k", "display": "K", "label": "L", "category": 3}]}}, "tested": []})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeMap(c.bytes);
        Store store = Store::load();
        EXPECT_TRUE(store.apps.empty());
        EXPECT_TRUE(store.tested.empty());
        // Loading alone must not touch the file. Its bytes are still the planted ones after the
        // failed read.
        EXPECT_EQ(platform::Files::read(mapFile()).bytes, c.bytes);
    }

    // The file still holds the bytes of the last case, and this load marks the start of the part
    // that saves.
    Store broken = Store::load();
    // The first record replaces the unreadable file after a copy is put aside. The second finds a
    // good file, so it must not make another copy.
    broken.recordTest("k", "K", "free");
    broken.recordTest("j", "J", "free");
    std::vector<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(mapFile().parent_path()))
        if (entry.path().filename().string().starts_with("shortcut-map.json.bak-unreadable-"))
            aside.push_back(entry.path());
    // Exactly one copy also shows that the repeated loads in the loop above made none.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(platform::Files::read(aside[0]).bytes, cases[std::size(cases) - 1].bytes);
    // Both records are in the new file, so the second save did not start again from an empty list.
    EXPECT_EQ(Store::load().tested.size(), 2u);

    // Unknown fields at two levels and a date with a fraction are accepted. Only missing or
    // wrongly typed known fields make a file unreadable.
    writeMap(R"({"apps": {"a": {"name": "A", "scanned": 2.5, "shortcuts": [{"key": "k", "display": "K", "label": "L", "category": null, "extra": 1}]}}, "tested": [], "more": true})");
    Store nullCategory = Store::load();
    ASSERT_EQ(nullCategory.apps.at("a").shortcuts.size(), 1u);
    EXPECT_EQ(nullCategory.apps.at("a").shortcuts[0].category, std::nullopt);
    // A null category is not written back as null; after a save the field is gone.
    nullCategory.save();
    EXPECT_FALSE(mapJson()["apps"]["a"]["shortcuts"][0].contains("category"));
}

// This test verifies the orders the map lists by: app scans by name and menu groups by name, by
// code points ("Other" among them, lower case and non-ASCII after upper-case ASCII).
TEST_F(ShortcutMapStoreTest, ScansAndMenuGroupsSortByCodePoints) {
    Store store;
    const platform::Date when{1000};
    // The ids are chosen so that neither id order (Zed, beta, Alpha) nor insertion order (beta,
    // Zed, Alpha) gives the expected list. "Zed" comes before "beta" because upper-case letters
    // have the lower code points.
    store.apps["z.b"] = {"beta", when, {}};
    store.apps["z.a"] = {"Zed", when, {}};
    store.apps["z.c"] = {"Alpha", when, {}};
    std::vector<std::string> names;
    for (const auto& [bid, scan] : store.appsByName()) names.push_back(scan->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Zed", "beta"}));

    Store::AppScan scan{"App", when, {}};
    for (const char* category : {"View", "", "edit", "File", "Édition", "Edit", "View"}) {
        Store::SavedShortcut s{"k", "K", std::string("item ") + category, std::nullopt};
        // The empty string in the list stands for a shortcut without a category, which is grouped
        // under "Other" and sorted by that word like a real menu title.
        if (*category) s.category = category;
        scan.shortcuts.push_back(s);
    }
    std::vector<std::string> groups;
    // The group size is joined to the name, so the two "View" items show as one group of two.
    for (const auto& [name, rows] : Store::categoryGroups(scan))
        groups.push_back(name + ":" + std::to_string(rows.size()));
    EXPECT_EQ(groups, (std::vector<std::string>{"Edit:1", "File:1", "Other:1", "View:2", "edit:1",
                                                "Édition:1"}));
}

// This test verifies the program's own rows: both triggers (an empty one adds nothing), then every
// pill that sends its hotkey, "(pill)" for one without label, pills of other kinds left out.
TEST_F(ShortcutMapStoreTest, OwnRowsAreTheTriggersAndTheHotkeyPills) {
    // The kind is passed as an optional so that a missing kind and an empty one can both be
    // tested; both count as sending the hotkey.
    auto pill = [](const std::string& label, const std::string& hotkey,
                   std::optional<std::string> kind) {
        SliceConfig s = SliceConfig::blank(platform::Uuid::random());
        s.label = label;
        s.hotkey = hotkey;
        s.actionType = std::move(kind);
        return s;
    };
    editConfig([&](RadialConfig& config) {
        config.trigger = "ctrl+alt+shift+cmd+tab";
        config.contextTrigger = "";
        // An unknown kind is treated like a hotkey pill, so "Odd" is listed. "Launch" and "App
        // keys" have hotkeys but do other things, and "No key" has nothing to send, so these three
        // give no row.
        config.setSlices({pill("Copy", "cmd+c", std::nullopt), pill("", "cmd+j", std::string("")),
                          pill("Odd", "cmd+k", std::string("noSuchKind")),
                          pill("Launch", "cmd+l", std::string("launch")),
                          pill("App keys", "cmd+m", std::string("appHotkey")),
                          pill("No key", "", std::nullopt), pill("Copy again", "cmd+C", std::nullopt)},
                         *config.editableStartRef("universal"));
    });
    const auto rows = ShortcutMapData::kestramondShortcuts();
    EXPECT_EQ(mapLabels(rows), (std::vector<std::string>{"Open the radial menu", "Copy", "(pill)", "Odd",
                                                         "Copy again"}));
    EXPECT_EQ(rows[0].chordKey, RecommendationEngine::normalized("ctrl+alt+shift+cmd+tab"));
    EXPECT_EQ(rows[0].display, HotkeyDisplay::format("ctrl+alt+shift+cmd+tab"));
    // "cmd+c" and "cmd+C" are the same chord, yet both pills stay listed with ids of their own.
    // Own rows are not merged, unlike the rows of an app's menus.
    EXPECT_EQ(rows[1].chordKey, rows[4].chordKey);
    EXPECT_NE(rows[1].id, rows[4].id);
    EXPECT_EQ(rows[1].category, std::nullopt);

    editConfig([](RadialConfig& config) {
        config.trigger = "";
        // A single space is not an empty trigger, so it still gives a row. That row comes first
        // because the main trigger is now empty and adds none.
        config.contextTrigger = " ";
    });
    EXPECT_EQ(mapLabels(ShortcutMapData::kestramondShortcuts()).front(), "Open the context menu");
}

// This test verifies an app's rows: titled items once per chord and title (the first menu wins),
// sorted by menu title (none last, as "~") and title; nothing for an app that does not run.
TEST_F(ShortcutMapStoreTest, AppRowsAreTheTitledMenuShortcutsOncePerChordAndTitle) {
    // The app must be running in the simulation before its menu bar can be read. The menus are
    // then added out of alphabetical order, so the expected order can only come from sorting.
    const pid_t pid = launchApp("com.example.editor");
    const platform::AxElement bar = ax().menuBar(pid);
    const platform::AxElement view = ax().addMenu(bar, "View");
    ax().addMenuItem(view, "Zoom", "z");
    ax().addMenuItem(view, "Actual Size", "0");
    const platform::AxElement file = ax().addMenu(bar, "File");
    ax().addMenuItem(file, "Save", "s");
    ax().addMenuItem(file, "", "u");  // untitled: left out
    const platform::AxElement edit = ax().addMenu(bar, "Edit");
    ax().addMenuItem(edit, "Copy", "c");
    ax().addMenuItem(edit, "Zoom", "z");    // same chord and title as in View: View's comes first
    // The last argument adds shift to the cmd that the other items have by default, as the
    // expected row shift+cmd+c shows.
    ax().addMenuItem(edit, "Copy", "c", std::nullopt, 1);  // same title, another chord: kept
    // The lower-case title sorts after "View", because upper-case letters come first by code
    // point.
    const platform::AxElement lower = ax().addMenu(bar, "window");
    ax().addMenuItem(lower, "Minimise", "m");

    const auto rows = ShortcutMapData::appShortcuts("com.example.editor");
    std::vector<std::string> seen;
    // Joins menu, title and chord into one text, so a single comparison checks the order, the
    // merging and the display together. "-" would mark a row without a menu.
    for (const auto& r : rows) seen.push_back(r.category.value_or("-") + "/" + r.label + "/" + r.display);
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "Edit/Copy/" + HotkeyDisplay::format("cmd+c"),
                        "Edit/Copy/" + HotkeyDisplay::format("shift+cmd+c"),
                        "File/Save/" + HotkeyDisplay::format("cmd+s"),
                        "View/Actual Size/" + HotkeyDisplay::format("cmd+0"),
                        "View/Zoom/" + HotkeyDisplay::format("cmd+z"),
                        "window/Minimise/" + HotkeyDisplay::format("cmd+m"),
                    }));
    EXPECT_EQ(rows[0].chordKey, RecommendationEngine::normalized("cmd+c"));
    EXPECT_TRUE(ShortcutMapData::appShortcuts("com.example.absent").empty());
    // An empty bundle id gives no rows, the same as an app that is not running.
    EXPECT_TRUE(ShortcutMapData::appShortcuts("").empty());
}

// This test verifies the system rows from the simulated machine's preferences: only enabled
// entries of the table, sorted by label, their chords without the function-row bit.
TEST_F(ShortcutMapStoreTest, SystemRowsComeFromTheSymbolicHotkeysDomain) {
    const auto rows = ShortcutMapData::systemShortcuts();
    EXPECT_EQ(mapLabels(rows),
              (std::vector<std::string>{
                  "Application windows", "Finder search window", "Mission Control",
                  "Move focus to next window", "Move left a space", "Move right a space",
                  "Next input source", "Previous input source", "Screenshot options",
                  "Screenshot → clipboard", "Screenshot → file", "Show Desktop", "Show Help menu",
                  "Show Spotlight", "Turn Dock hiding on/off", "Window screenshot → clipboard",
                  "Window screenshot → file"}));
    const auto spotlight = std::find_if(rows.begin(), rows.end(),
                                        [](const auto& r) { return r.label == "Show Spotlight"; });
    EXPECT_EQ(spotlight->chordKey, RecommendationEngine::normalized("cmd+space"));
    EXPECT_EQ(spotlight->display, HotkeyDisplay::format("cmd+space"));
    const auto mission = std::find_if(rows.begin(), rows.end(),
                                      [](const auto& r) { return r.label == "Mission Control"; });
    // "up" is an arrow key, for which the system sets the function bit in the mask. The key
    // matches plain ctrl+up only when that bit is removed.
    EXPECT_EQ(mission->chordKey, RecommendationEngine::normalized("ctrl+up"));

    // Without the preferences domain there is nothing to list, and no built-in set of shortcuts
    // takes its place.
    platform::UserDefaults::removeAllSuites();
    EXPECT_TRUE(ShortcutMapData::systemShortcuts().empty());
}

// The second parameter is the key code, 49 for space, and the third is the modifier mask. The
// first may be 32 or 0 without changing the chord. 9437184 is 8388608 + 1048576, and only the cmd
// part is kept. 70000 is refused, while 300 is accepted and shown by its number.
TEST_F(ShortcutMapStoreTest, MalformedSystemEntriesAreLeftOut) {
    const struct {
        const char* name;
        const char* entry;
        // Text that both the expected key and the expected display are made from, so one column
        // checks two fields.
        std::optional<std::string> chord;  // none: no row
    } cases[] = {
        {"on", R"({"enabled": true, "value": {"parameters": [32, 49, 1048576]}})", "cmd+space"},
        {"on as 1", R"({"enabled": 1, "value": {"parameters": [32, 49, 1048576]}})", "cmd+space"},
        {"off", R"({"enabled": false, "value": {"parameters": [32, 49, 1048576]}})", std::nullopt},
        {"0", R"({"enabled": 0, "value": {"parameters": [32, 49, 1048576]}})", std::nullopt},
        {"enabled as text", R"({"enabled": "1", "value": {"parameters": [32, 49, 1048576]}})", std::nullopt},
        {"no enabled", R"({"value": {"parameters": [32, 49, 1048576]}})", std::nullopt},
        {"two parameters", R"({"enabled": true, "value": {"parameters": [32, 49]}})", std::nullopt},
        {"a parameter as text", R"({"enabled": true, "value": {"parameters": [32, "49", 0]}})", std::nullopt},
        {"no value", R"({"enabled": true})", std::nullopt},
        {"not a dictionary", R"([1, 2, 3])", std::nullopt},
        {"a key code out of range", R"({"enabled": true, "value": {"parameters": [0, 70000, 0]}})", std::nullopt},
        {"a negative mask", R"({"enabled": true, "value": {"parameters": [0, 49, -1]}})", std::nullopt},
        {"other mask bits", R"({"enabled": true, "value": {"parameters": [0, 49, 9437184]}})", "cmd+space"},
        {"four parameters", R"({"enabled": true, "value": {"parameters": [0, 49, 1048576, 7]}})", "cmd+space"},
        {"a key without a name", R"({"enabled": true, "value": {"parameters": [0, 300, 262144]}})", "ctrl+#300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same entry is stored under three ids, and only "64" may give a row. Sharing the
        // entry shows that the other two are dropped for their ids and not for their contents.
        setSystemHotkeys(std::string(R"({"64": )") + c.entry + R"(, "7": )" + c.entry +
                         R"(, "sixty": )" + c.entry + "}");
        const auto rows = ShortcutMapData::systemShortcuts();
        if (!c.chord) {
            EXPECT_TRUE(rows.empty());
            continue;
        }
        ASSERT_EQ(rows.size(), 1u);  // ids outside the table, or not integers, give nothing
        EXPECT_EQ(rows[0].label, "Show Spotlight");
        EXPECT_EQ(rows[0].chordKey, RecommendationEngine::normalized(*c.chord));
        EXPECT_EQ(rows[0].display, HotkeyDisplay::format(*c.chord));
    }
    // The chord for an unnamed key does not parse and stays as text, so in that case the
    // comparison above is between two plain strings.
    EXPECT_EQ(RecommendationEngine::normalized("ctrl+#300"), "ctrl+#300");
    // Here the whole collection has the wrong type, not just one entry, and the result is again an
    // empty list.
    setSystemHotkeys("[]");
    EXPECT_TRUE(ShortcutMapData::systemShortcuts().empty());
}

}  // namespace
}  // namespace kestramond::testing
