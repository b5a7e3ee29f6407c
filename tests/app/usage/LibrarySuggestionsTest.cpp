// The library's suggestions on the simulated desktop: the front app's menu shortcuts, the
// shortcuts used in it, and what is open right now.

#include <gtest/gtest.h>

#include "Kestramond/config/AppName.h"
#include "Kestramond/config/HotkeyDisplay.h"
#include "Kestramond/usage/RecommendationEngine.h"
#include "Kestramond/usage/UsageObserver.h"
#include "LibraryFixture.h"
#include "Platform/ax/AxElement.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/Coding.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimAppleScript.h"
#include "Platform/sim/SimAudio.h"
#include "Platform/sim/SimAx.h"

namespace kestramond::testing {
namespace {

using platform::AxElement;


constexpr const char* kSafari = "com.apple.Safari";

class LibrarySuggestions : public LibraryFixture {
protected:
    void SetUp() override {
        LibraryFixture::SetUp();
        put("history.json", "[]");
    }
    // The editor running, its File menu holding `count` items "Item i": ⌘ and a letter, then
    // ⇧⌘ and a letter.
    pid_t editorWithItems(int count, const std::map<int, std::string>& titles = {}) {
        const pid_t pid = desktop().launch({0, kLibraryEditor, "Editor", "", ""}).pid;
        const AxElement file = ax().addMenu(ax().menuBar(pid), "File");
        for (int i = 0; i < count; ++i)
            ax().addMenuItem(file, titles.count(i) ? titles.at(i) : "Item " + std::to_string(i),
                             std::string(1, static_cast<char>('a' + i % 26)),
                             std::nullopt, i < 26 ? 0.0 : 1.0);
        return pid;
    }
    static std::vector<std::string> rows(const std::vector<SliceConfig>& pills) {
        std::vector<std::string> out;
        for (const SliceConfig& p : pills)
            out.push_back(p.label + "|" + p.icon + "|" + p.hotkey + "|" + p.actionType.value_or("-") +
                          "|" + p.bundleId.value_or("-") + "|" + p.script.value_or("-"));
        return out;
    }
    // An app launched with a sound playing (or not).
    pid_t withSound(const std::string& bundleId, const std::string& name, bool playing,
                    platform::ActivationPolicy policy = platform::ActivationPolicy::regular) {
        platform::sim::RunningApp app{0, bundleId, name, "", ""};
        app.activationPolicy = policy;
        const pid_t pid = desktop().launch(app).pid;
        audio().addProcess(pid, bundleId, playing);
        return pid;
    }
    // Safari in front on a page.
    void safariOn(const std::string& url, const std::string& title) {
        if (!safari_) safari_ = desktop().launch({0, kSafari, "Safari", "", ""}).pid;
        const AxElement window = ax().add(AxElement::application(safari_), "AXWindow", "Safari");
        ax().put(AxElement::application(safari_), "AXFocusedWindow", window);
        ax().addWebArea(ax().add(window, "AXGroup"), url, title);
        advance(3);  // past the page reader's memory
    }
    std::vector<std::string> openLabels() {
        std::vector<std::string> out;
        for (const SliceConfig& p : library().openSuggestions()) out.push_back(p.label);
        return out;
    }
    pid_t safari_ = 0;
};

// This test verifies the front app's pills: its first 24 menu shortcuts in menu order, with a
// command glyph where the title calls for one; one scan per front app, again after an empty one.
TEST_F(LibrarySuggestions, TheFrontAppsMenuShortcuts) {
    editorWithItems(30, {{0, "Copy"}, {1, "Execute"}});
    PillLibrary& store = library();
    store.refreshForApp(kLibraryEditor);
    EXPECT_TRUE(store.forAppPills().empty()) << "applied on a later turn of the main queue";
    runUntilIdle();
    const std::vector<std::string> found = rows(store.forAppPills());
    ASSERT_EQ(found.size(), 24u);
    EXPECT_EQ(found[0], "Copy|doc.on.doc|cmd+a|appHotkey|com.example.editor|-");
    EXPECT_EQ(found[1], "Execute|scissors|cmd+b|appHotkey|com.example.editor|-");
    EXPECT_EQ(found[2], "Item 2||cmd+c|appHotkey|com.example.editor|-");
    EXPECT_EQ(found[23], "Item 23||cmd+x|appHotkey|com.example.editor|-");
    EXPECT_EQ(store.forAppName(), "Editor");

    // The same app again: nothing is scanned or replaced.
    store.forAppPills = std::vector<SliceConfig>{};
    store.refreshForApp(kLibraryEditor);
    runUntilIdle();
    EXPECT_TRUE(store.forAppPills().empty());
    // No front app empties both; the app again is scanned again.
    store.refreshForApp("");
    EXPECT_EQ(store.forAppName(), "");
    store.refreshForApp(kLibraryEditor);
    runUntilIdle();
    EXPECT_EQ(store.forAppPills().size(), 24u);
}

TEST_F(LibrarySuggestions, AnAppWithoutMenusGivesNoPillsButItsName) {
    desktop().launch({0, kLibraryEditor, "Editor", "", ""});
    library().refreshForApp(kLibraryEditor);
    runUntilIdle();
    EXPECT_TRUE(library().forAppPills().empty());
    EXPECT_EQ(library().forAppName(), "Editor");
    library().refreshForApp("com.example.notrunning");
    runUntilIdle();
    EXPECT_TRUE(library().forAppPills().empty());
    EXPECT_EQ(library().forAppName(), AppName::display("com.example.notrunning"));
}

// This test verifies the shortcuts used in the front app: its six most recent, others' never,
// labelled by its menus before the configuration before the glyph text; the last uses kept for
// those that have one; an unchanged refresh publishes nothing.
TEST_F(LibrarySuggestions, TheShortcutsUsedInTheFrontApp) {
    editorWithItems(4);  // Item 0 ⌘A, Item 1 ⌘B, Item 2 ⌘C, Item 3 ⌘D
    SliceConfig configured = libPill("Configured B", "hotkey");
    configured.hotkey = "cmd+b";
    SliceConfig configuredK = libPill("Kill line", "hotkey");
    configuredK.hotkey = "ctrl+k";
    useMenus({{"universal", libMenu({{"", {configured, configuredK}}})}});

    // Counts 10 down to 2; five with a last use (alt+x the newest), the rest without: cmd+1 first
    // of those, by count. Another app's newer shortcut is never listed.
    const char* chords[] = {"cmd+d", "cmd+b", "ctrl+k", "cmd+shift+z", "alt+x", "cmd+1", "cmd+2", "cmd+3", "cmd+4"};
    const int last[] = {100, 300, 200, 50, 400, 0, 0, 0, 0};
    platform::Json usage = {{"chords", {{"com.example.other|cmd+o", 99}}},
                            {"lastUsed", {{"com.example.other|cmd+o", 900}}}};
    for (int i = 0; i < 9; ++i) {
        const std::string key = std::string(kLibraryEditor) + "|" + chords[i];
        usage["chords"][key] = 10 - i;
        if (last[i]) usage["lastUsed"][key] = last[i];
    }
    put("usage.json", usage.dump());

    PillLibrary& store = library();
    store.refreshUsedInApp(kLibraryEditor);
    runUntilIdle();
    EXPECT_EQ(rows(store.usedInAppPills()),
              (std::vector<std::string>{
                  HotkeyDisplay::format("alt+x") + "||alt+x|appHotkey|com.example.editor|-",
                  "Item 1||cmd+b|appHotkey|com.example.editor|-",
                  "Kill line||ctrl+k|appHotkey|com.example.editor|-",
                  "Item 3||cmd+d|appHotkey|com.example.editor|-",
                  HotkeyDisplay::format("cmd+shift+z") + "||cmd+shift+z|appHotkey|com.example.editor|-",
                  HotkeyDisplay::format("cmd+1") + "||cmd+1|appHotkey|com.example.editor|-",
              }));
    EXPECT_EQ(store.usedInAppWhen(), (std::map<std::string, platform::Date>{
                                         {"alt+x", platform::Date{400}},
                                         {"cmd+b", platform::Date{300}},
                                         {"ctrl+k", platform::Date{200}},
                                         {"cmd+d", platform::Date{100}},
                                         {"cmd+shift+z", platform::Date{50}},
                                     }));

    const int published = store.publishCount().value();
    const std::vector<SliceConfig> shown = store.usedInAppPills();
    store.refreshUsedInApp(kLibraryEditor);
    runUntilIdle();
    EXPECT_EQ(store.publishCount().value(), published);
    EXPECT_EQ(store.usedInAppPills(), shown) << "the same pills, ids included";

    // No usage for the app: both emptied.
    UsageObserver::shared().deleteAll();
    store.refreshUsedInApp(kLibraryEditor);
    runUntilIdle();
    EXPECT_TRUE(store.usedInAppPills().empty());
    EXPECT_TRUE(store.usedInAppWhen().empty());
}

TEST_F(LibrarySuggestions, NoFrontAppEmptiesTheUsedPillsButKeepsTheirTimes) {
    put("usage.json", R"({"chords": {"com.example.editor|cmd+k": 1},
                          "lastUsed": {"com.example.editor|cmd+k": 100}})");
    library().refreshUsedInApp(kLibraryEditor);
    runUntilIdle();
    ASSERT_EQ(library().usedInAppPills().size(), 1u);
    library().refreshUsedInApp("");
    EXPECT_TRUE(library().usedInAppPills().empty());
    EXPECT_EQ(library().usedInAppWhen().size(), 1u);
}

// This test verifies what is open now: the front app, apps playing sound (at most three, in the
// workspace's order, never this program or an app outside the Dock) and the Finder's selection,
// in that order whatever order the jobs finish in.
TEST_F(LibrarySuggestions, TheFrontAppSoundAndTheFinderSelection) {
    desktop().launch({0, kLibraryEditor, "Editor", "", ""});
    withSound("com.example.quiet", "Quiet", false);
    withSound(std::string(platform::Bundle::kIdentifier), "Kestramond", true);
    withSound("com.example.agent", "Agent", true, platform::ActivationPolicy::accessory);
    withSound("com.example.radio", "Radio", true);
    withSound("com.example.player", "Player", true);
    withSound("com.example.tv", "TV", true);
    withSound("com.example.fourth", "Fourth", true);
    std::filesystem::create_directories(home() / "Docs");
    std::ofstream(home() / "Docs" / "Report.pdf") << "x";
    appleScript().answer(PillLibrary::finderSelectionScript(), (home() / "Docs" / "Report.pdf").string());

    PillLibrary& store = library();
    store.refreshOpenSuggestions(kLibraryEditor);
    EXPECT_EQ(openLabels(), std::vector<std::string>{"Editor"}) << "the front app at once";
    runUntilIdle();
    EXPECT_EQ(openLabels(), (std::vector<std::string>{"Editor", "Radio volume", "Player volume",
                                                      "TV volume", "Report.pdf"}));
    EXPECT_EQ(rows({store.openSuggestions()[0]}),
              std::vector<std::string>{"Editor|||launch|com.example.editor|-"});
    EXPECT_EQ(rows({store.openSuggestions()[1]}),
              std::vector<std::string>{"Radio volume|speaker.wave.2.fill|app:volumeUp|dial|com.example.radio|app:volumeDown"});
    EXPECT_TRUE(store.openSuggestions()[1].hideLabel);
    EXPECT_EQ(rows({store.openSuggestions()[4]}),
              std::vector<std::string>{"Report.pdf|||file|-|" + (home() / "Docs" / "Report.pdf").string()});
    EXPECT_EQ(messagesStartingWith("[OPENSUG]"),
              (std::vector<std::string>{
                  "[OPENSUG] app=com.example.editor audio=com.example.radio,com.example.player,com.example.tv",
                  "[OPENSUG] Finder → " + (home() / "Docs" / "Report.pdf").string(),
              }));

    // The same state again publishes nothing.
    const int published = store.publishCount().value();
    store.refreshOpenSuggestions(kLibraryEditor);
    runUntilIdle();
    EXPECT_EQ(store.publishCount().value(), published);

    // This program in front: no front-app pill; a folder in the Finder is named after itself.
    appleScript().answer(PillLibrary::finderSelectionScript(), (home() / "Docs").string() + "/");
    store.refreshOpenSuggestions(std::string(platform::Bundle::kIdentifier));
    runUntilIdle();
    EXPECT_EQ(openLabels(), (std::vector<std::string>{"Radio volume", "Player volume", "TV volume", "Docs"}));
    store.refreshOpenSuggestions("com.apple.finder");
    runUntilIdle();
    EXPECT_EQ(openLabels().size(), 4u) << "the Finder in front is no app pill";
}

// This test verifies the Finder job's failures: no Finder, no script run; a path that does not
// exist gives nothing and logs nothing; a refused Automation logs the hint.
TEST_F(LibrarySuggestions, TheFinderSelectionsFailures) {
    const std::string& script = PillLibrary::finderSelectionScript();
    appleScript().answer(script, "/nowhere/at/all.txt");
    library().refreshOpenSuggestions("");
    runUntilIdle();
    EXPECT_TRUE(library().openSuggestions().empty());
    EXPECT_EQ(messagesStartingWith("[OPENSUG] Finder").size(), 0u);
    EXPECT_EQ(messagesStartingWith("[OPENSUG] app=-").size(), 1u);

    appleScript().failRun(script, {{"NSAppleScriptErrorNumber", "-1743"},
                                   {"NSAppleScriptErrorMessage", "\"Not authorized to send Apple events to Finder.\""}});
    library().refreshOpenSuggestions("");
    runUntilIdle();
    EXPECT_EQ(messagesStartingWith("[OPENSUG] Finder"),
              std::vector<std::string>{"[OPENSUG] Finder not readable (-1743): Not authorized to send "
                                       "Apple events to Finder. — Automation for Finder is OFF: System "
                                       "Settings › Privacy & Security › Automation"});
    appleScript().failRun(script, {});
    clearMessages();
    library().refreshOpenSuggestions("");
    runUntilIdle();
    EXPECT_EQ(messagesStartingWith("[OPENSUG] Finder"),
              std::vector<std::string>{"[OPENSUG] Finder not readable (0): ?"});

    desktop().terminate(platform::sim::Desktop::kFinderPid);
    const std::size_t ran = journal().effects<platform::sim::AppleScriptRan>().size();
    clearMessages();
    library().refreshOpenSuggestions("");
    runUntilIdle();
    EXPECT_EQ(journal().effects<platform::sim::AppleScriptRan>().size(), ran) << "no Finder: no script";
    EXPECT_TRUE(messagesStartingWith("[OPENSUG] Finder").empty());
}

// This test verifies the page in front: read for a browser and named, kept while the browser
// stays in front until its new page is read, gone at once for another app.
TEST_F(LibrarySuggestions, ThePageInTheFrontBrowser) {
    desktop().launch({0, kLibraryEditor, "Editor", "", ""});
    safariOn("https://www.example.com/a", "Example Domain");
    PillLibrary& store = library();
    store.refreshOpenSuggestions(kSafari);
    runUntilIdle();
    EXPECT_EQ(rows(store.openSuggestions()),
              (std::vector<std::string>{"Safari|||launch|com.apple.Safari|-",
                                        "Example Domain|globe||url|-|https://www.example.com/a"}));
    EXPECT_EQ(messagesStartingWith("[SITE] library row:"),
              std::vector<std::string>{"[SITE] library row: com.apple.Safari → page read, named by page"});

    safariOn("https://other.example/b", "Other Page");
    store.refreshOpenSuggestions(kSafari);
    EXPECT_EQ(openLabels(), (std::vector<std::string>{"Safari", "Example Domain"}))
        << "the old page until the new one is read";
    runUntilIdle();
    EXPECT_EQ(openLabels(), (std::vector<std::string>{"Safari", "Other Page"}));

    store.refreshOpenSuggestions(kLibraryEditor);
    EXPECT_EQ(openLabels(), std::vector<std::string>{"Editor"}) << "another app: gone at once";

    desktop().terminate(safari_);
    advance(3);
    clearMessages();
    store.refreshOpenSuggestions(kSafari);
    runUntilIdle();
    EXPECT_EQ(openLabels(), std::vector<std::string>{"Safari"});
    EXPECT_EQ(messagesStartingWith("[SITE] library row:"),
              std::vector<std::string>{"[SITE] library row: com.apple.Safari → no page read"});
}

// This test verifies that the results of a refresh overtaken by a newer one are dropped.
TEST_F(LibrarySuggestions, AStaleRefreshIsDropped) {
    std::filesystem::create_directories(home() / "One");
    std::filesystem::create_directories(home() / "Two");
    const std::string& script = PillLibrary::finderSelectionScript();
    withSound("com.example.radio", "Radio", true);
    PillLibrary& store = library();
    appleScript().answer(script, (home() / "One").string());
    store.refreshOpenSuggestions("");
    appleScript().answer(script, (home() / "Two").string());
    withSound("com.example.tv", "TV", true);
    store.refreshOpenSuggestions("");
    runUntilIdle();
    EXPECT_EQ(openLabels(), (std::vector<std::string>{"Radio volume", "TV volume", "Two"}));
    EXPECT_EQ(messagesStartingWith("[OPENSUG]"),
              (std::vector<std::string>{"[OPENSUG] app=- audio=com.example.radio,com.example.tv",
                                        "[OPENSUG] Finder → " + (home() / "Two").string()}));
}

}  // namespace
}  // namespace kestramond::testing
