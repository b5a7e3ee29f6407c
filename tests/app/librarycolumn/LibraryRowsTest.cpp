#include "tests/app/librarycolumn/ColumnFixture.h"

#include "Kestramond/config/CommunityPreset.h"
#include "Kestramond/usage/LibraryIdentity.h"
#include "Kestramond/windows/WindowCommand.h"

namespace kestramond::testing {
namespace {

class LibraryRows : public ColumnFixture {};

// This test verifies the saved category: drafts first with their "Draft" detail, then the saved
// pills, each carrying its entry by id.
TEST_F(LibraryRows, SavedListsDraftsThenSavedPills) {
    library().add(libPill("Mail", "launch"));
    library().addDraft(libPill("Rec", "sequence"), "");
    library().addDraft(libPill("Rec two", "sequence"), "Morning");
    const std::vector<LibraryRow> got = raw(LibraryCategory::saved);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(labels(got), (std::vector<std::string>{"Rec two", "Rec", "Mail"}));
    EXPECT_EQ(got[0].detail, "Draft \u00B7 Morning");
    EXPECT_EQ(got[1].detail, "Draft");
    EXPECT_EQ(got[2].detail, std::nullopt);
    EXPECT_EQ(got[0].item, LibraryDragItem::draft(library().drafts()[0].id));
    EXPECT_EQ(got[2].item, LibraryDragItem::template_(library().entries()[0].id));
    EXPECT_EQ(got[2].id, library().entries()[0].id.toString());
}

// This test verifies the history order: pills deleted from a menu whose name contains the
// arranged one come first; with no arranged menu the stored order stays.
TEST_F(LibraryRows, HistoryPutsTheArrangedMenuFirst) {
    library().archiveDeleted({libPill("A")}, "Safari · Context");
    library().archiveDeleted({libPill("B")}, "Main");
    library().archiveDeleted({libPill("C")}, "Safari");
    EXPECT_EQ(labels(raw(LibraryCategory::history)), (std::vector<std::string>{"C", "B", "A"}));
    arranging("Safari");
    EXPECT_EQ(labels(raw(LibraryCategory::history)), (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_EQ(raw(LibraryCategory::history)[0].item,
              LibraryDragItem::history(library().deleted()[0].id));
}

// This test verifies most used: only fired pills, the arranged menu's first, then by count,
// equal counts in configuration order, at most eight.
TEST_F(LibraryRows, MostUsedRanksFiredPillsOfTheArrangedMenuFirst) {
    std::vector<SliceConfig> main, other;
    for (int i = 0; i < 6; ++i) main.push_back(libPill("m" + std::to_string(i)));
    for (int i = 0; i < 5; ++i) other.push_back(libPill("w" + std::to_string(i)));
    useMenus({{"universal", libMenu({{"", main}})}, {"window", libMenu({{"", other}})}});
    const std::vector<int> mainFires{1, 0, 3, 3, 2, 1}, otherFires{9, 9, 0, 1, 1};
    for (int i = 0; i < 6; ++i)
        for (int n = 0; n < mainFires[i]; ++n) library().noteFired(main[i]);
    for (int i = 0; i < 5; ++i)
        for (int n = 0; n < otherFires[i]; ++n) library().noteFired(other[i]);

    EXPECT_EQ(labels(raw(LibraryCategory::mostUsed)),
              (std::vector<std::string>{"w0", "w1", "m2", "m3", "m4", "m0", "m5", "w3"}));
    arranging("Main");
    EXPECT_EQ(labels(raw(LibraryCategory::mostUsed)),
              (std::vector<std::string>{"m2", "m3", "m4", "m0", "m5", "w0", "w1", "w3"}));
    EXPECT_EQ(raw(LibraryCategory::mostUsed)[0].id, "used-" + main[2].id.toString());
}

// This test verifies the fixed catalogues: 47 window entries in their sections and order, the
// layouts last; eight starters; both built once per run.
TEST_F(LibraryRows, TheCataloguesAreFixedForTheRun) {
    const auto& catalogue = PillLibraryView::windowCatalogue();
    ASSERT_EQ(catalogue.size(), 47u);
    EXPECT_EQ(catalogue[0].key, "left-half");
    EXPECT_EQ(catalogue[1].key, "center-half");
    EXPECT_EQ(catalogue[18].key, "first-third");
    EXPECT_EQ(catalogue[18].section, "Thirds");
    EXPECT_EQ(catalogue.back().key, "layout-topBottom");
    EXPECT_EQ(catalogue.back().slice.label, "Top + Bottom");
    EXPECT_EQ(catalogue[43].slice.label, "\u2154 + \u2153");
    EXPECT_EQ(catalogue[17].slice.label, "Previous Display");
    EXPECT_EQ(catalogue[0].slice.icon, "macwindow");
    EXPECT_EQ(catalogue[0].slice.script, "left-half");
    EXPECT_EQ(catalogue.back().slice.actionType, "layout");
    EXPECT_TRUE(catalogue.back().slice.placements.has_value());
    EXPECT_EQ(PillLibraryView::windowCatalogue()[0].slice.id, catalogue[0].slice.id);

    const auto& starters = PillLibraryView::starterPills();
    ASSERT_EQ(starters.size(), 8u);
    EXPECT_EQ(starters[0].label, "Mute");
    EXPECT_EQ(starters[0].script, "mute");
    EXPECT_EQ(starters[4].script, "left-half");
    EXPECT_NE(starters[4].id, catalogue[0].slice.id);
    EXPECT_EQ(starters[7].hotkey, "cmd+shift+4");
    EXPECT_EQ(starters[7].actionType, std::nullopt);
    EXPECT_EQ(ids(raw(LibraryCategory::starters))[2], "starter-Play / Pause");
    const std::vector<LibraryRow> window = raw(LibraryCategory::window);
    EXPECT_EQ(window[0].id, "window-left-half");
    EXPECT_EQ(window[0].section, "Halves");
}

// This test verifies the community rows: the first four entries, a launch pill for an app's
// context preset, the lane's compass icon or "switch.2" otherwise, the detail's plural, and a
// tap that opens the category.
TEST_F(LibraryRows, CommunityRowsShowTheFirstFourPresets) {
    auto entry = [](std::optional<std::string> menu, std::string name, std::int64_t pills,
                    std::string author) {
        CommunityIndex::Entry e;
        e.menu = std::move(menu);
        e.bundleId = "com.apple.Safari";
        e.appName = "Safari";
        e.name = std::move(name);
        e.author = std::move(author);
        e.pills = pills;
        e.file = e.name + ".json";
        return e;
    };
    state->community = {entry("context", "Tabs", 1, ""), entry("deck", "Deck", 3, "ann"),
                        entry("universal", "Uni", 2, "bo"), entry(std::nullopt, "Plain", 2, ""),
                        entry("window", "Fifth", 2, "")};
    const std::vector<LibraryRow> got = raw(LibraryCategory::community);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].id, "community-Tabs.json");
    EXPECT_EQ(got[0].slice.actionType, "launch");
    EXPECT_EQ(got[0].slice.label, "Tabs");
    EXPECT_EQ(got[0].detail, "Safari \u00B7 1 pill \u00B7 by anonymous");
    EXPECT_EQ(got[1].detail, "Control Deck \u00B7 3 pills \u00B7 by ann");
    EXPECT_EQ(got[1].slice.icon, "switch.2");
    EXPECT_NE(got[2].slice.icon, "switch.2");
    EXPECT_EQ(got[3].slice.actionType, "launch");
    ASSERT_TRUE(got[1].tapAction);
    got[1].tapAction();
    EXPECT_EQ(state->expanded, LibraryCategory::community);
}

// This test verifies that the layouts category stays empty while the panel is hidden or no ring
// exists, and that shared pills of one preset keep ids of their own.
TEST_F(LibraryRows, LayoutsNeedAShownPanelAndSharedRowsKeepDistinctIds) {
    EXPECT_TRUE(raw(LibraryCategory::layouts).empty());
    PillLibraryPanel::shared().isShowing = true;
    EXPECT_TRUE(raw(LibraryCategory::layouts).empty()) << "no ring";
    PillLibraryPanel::shared().isShowing = false;

    CommunityPreset preset;
    preset.schema = 1;
    preset.menu = "universal";
    preset.name = "Set";
    preset.author = "me";
    preset.version = 1;
    preset.pills = {libPill("One", "url", "https://1"), libPill("Two", "url", "https://2")};
    (void)library().sharedDir();  // made on first read
    put("shared/set.json", *preset.encoded());
    const std::vector<LibraryRow> shared = raw(LibraryCategory::shared);
    ASSERT_EQ(ids(shared), (std::vector<std::string>{"shared-Set", "shared-Set-1"}));
    EXPECT_TRUE(shared[0].detail->ends_with(" \u00B7 Set"));
}

// This test verifies the other menus: every pill whose layer is not the arranged one, with its
// home and its menu as the section.
TEST_F(LibraryRows, OtherMenusLeaveTheArrangedLayerOut) {
    useMenus({{"universal", libMenu({{"", {libPill("Here")}}})},
              {"window", libMenu({{"", {libPill("There")}}})}});
    EXPECT_EQ(labels(raw(LibraryCategory::otherMenus)), (std::vector<std::string>{"Here", "There"}));
    arranging("Main");
    const std::vector<LibraryRow> got = raw(LibraryCategory::otherMenus);
    ASSERT_EQ(labels(got), (std::vector<std::string>{"There"}));
    EXPECT_TRUE(got[0].home.has_value());
    EXPECT_EQ(got[0].section, "Window");
    EXPECT_EQ(got[0].id, "menu-" + got[0].slice.id.toString());
}

// ---- Suggestions ----

class SuggestionRows : public ColumnFixture {
protected:
    static SliceConfig link(const std::string& label, const std::string& url) {
        SliceConfig p = libPill(label, "url", url);
        return p;
    }
};

// This test verifies the order by tier and the twins: a fresh clipboard link leads; a clipboard
// link for the page in front is dropped, and so is an earlier one for it; a stale clipboard
// pill comes just before the earlier ones.
TEST_F(SuggestionRows, TiersOrderTheRowsAndTwinsOfTheOpenPageGo) {
    library().openSuggestions = {libPill("Notes", "launch"), link("Front page", "https://example.com/a")};
    library().noteClipRecent(link("Old", "https://example.org/old"));
    library().noteClipRecent(link("Same page", "https://example.com/a"));
    state->clipMirror = link("Copied", "https://example.net/new");
    state->clipFreshMirror = true;
    std::vector<LibraryRow> got = raw(LibraryCategory::suggestion);
    EXPECT_EQ(ids(got), (std::vector<std::string>{"suggestion", "open-1-" + libraryIdentity(library().openSuggestions()[1]),
                                                  "open-0-" + libraryIdentity(library().openSuggestions()[0]), "clip-0"}));
    EXPECT_EQ(got[0].tier, SuggestionTier::justCopied);
    EXPECT_EQ(got[1].tier, SuggestionTier::pageYouAreOn);
    EXPECT_EQ(got[1].section, "Links");
    EXPECT_EQ(got[2].section, "Apps");
    EXPECT_EQ(got[3].slice.label, "Old");
    EXPECT_EQ(got[0].item, LibraryDragItem::suggestion());

    state->clipFreshMirror = false;
    got = raw(LibraryCategory::suggestion);
    EXPECT_EQ(got[2].id, "suggestion");
    EXPECT_EQ(got[2].tier, SuggestionTier::copiedEarlier);

    state->clipMirror = link("Twin", "https://EXAMPLE.com/a");
    got = raw(LibraryCategory::suggestion);
    EXPECT_EQ(std::count_if(got.begin(), got.end(), [](const LibraryRow& r) { return r.id == "suggestion"; }), 0);
}

// This test verifies the page's keep action and mark: kept once the tray holds the page; keeping
// puts a link pill at the tray's front.
TEST_F(SuggestionRows, AnOpenPageCanBeKeptInTheTray) {
    library().openSuggestions = {link("Front page", "https://example.com/a")};
    LibraryRow page = raw(LibraryCategory::suggestion).at(0);
    EXPECT_FALSE(page.kept);
    ASSERT_TRUE(page.keepAction);
    page.keepAction();
    ASSERT_EQ(library().tray().size(), 1u);
    EXPECT_EQ(library().tray()[0].actionType, "url");
    EXPECT_TRUE(library().tray()[0].useFavicon);
    EXPECT_TRUE(raw(LibraryCategory::suggestion).at(0).kept);
}

// This test verifies that used shortcuts show only while an app's context menu is arranged, and
// that one already in the arranged layer carries the checkmark.
TEST_F(SuggestionRows, UsedShortcutsNeedAnAppMenu) {
    SliceConfig shortcut = libPill("Copy");
    shortcut.hotkey = "cmd+c";
    library().usedInAppPills = {shortcut};
    EXPECT_TRUE(raw(LibraryCategory::suggestion).empty());
    SliceConfig here = libPill("Copy it");
    here.hotkey = "cmd+c";
    useMenus({{"universal", libMenu({{"", {here}}})}});
    arranging("Main", "com.apple.Safari");
    const std::vector<LibraryRow> got = raw(LibraryCategory::suggestion);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id, "used-cmd+c");
    EXPECT_EQ(got[0].section, "Shortcuts");
    EXPECT_EQ(got[0].badge, "checkmark");
    EXPECT_EQ(got[0].badgeHelp->rfind("Already here \u00B7 ", 0), 0u);
    EXPECT_TRUE(got[0].badgeHelp->ends_with(" \u2014 click to reveal"));
}

}  // namespace
}  // namespace kestramond::testing
