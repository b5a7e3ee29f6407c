#include "tests/app/librarycolumn/ColumnFixture.h"

#include "Kestramond/library/panel/LibraryPickerWindowController.h"
#include "Kestramond/library/view/CategoryCard.h"
#include "Kestramond/library/view/LibraryListRow.h"
#include "Kestramond/library/view/LibraryRowStack.h"
#include "Kestramond/library/view/PillLibrarySheet.h"
#include "Kestramond/library/view/TrayColumnView.h"
#include "Kestramond/view/kit/CardGlassChoice.h"
#include "Platform/runtime/Clock.h"

namespace kestramond::testing {
namespace {

using platform::testing::snapshotPng;
using platform::testing::tag;
using platform::testing::text;

class LibraryViews : public ColumnFixture {
protected:
    static LibraryRow row(const std::string& label, std::optional<std::string> detail = std::nullopt) {
        LibraryRow r = LibraryRow::copy("id-" + label, libPill(label, "url", "https://" + label));
        r.detail = std::move(detail);
        return r;
    }
};

// This test verifies the tooltip of a row: the age ("just now" under a minute), the home or "Not
// on any menu" (never for a command row), and the fire count.
TEST_F(LibraryViews, TheTooltipTellsAgeHomeAndFires) {
    const platform::Date now = platform::Clock::shared().now();
    LibraryRow r = row("Mail", std::string("Opens mail \u00B7 extra"));
    r.when = platform::Date{now.secondsSince1970 - 59};
    EXPECT_EQ(LibraryListRow{r}.detailLine(), "Opens mail \u00B7 extra \u00B7 just now \u00B7 Not on any menu");
    r.when = platform::Date{now.secondsSince1970 - 120};
    EXPECT_EQ(LibraryListRow{r}.detailLine(), "Opens mail \u00B7 extra \u00B7 2 min. ago \u00B7 Not on any menu");
    r.when.reset();
    r.fires = 3;
    r.home = PillHome{};
    EXPECT_EQ(LibraryListRow{r}.detailLine(), "Opens mail \u00B7 extra \u00B7 " + PillHome{}.title() + " \u00B7 3\u00D7 fired");
    r.tapAction = [] {};
    r.fires = 0;
    EXPECT_EQ(LibraryListRow{r}.detailLine(), "Opens mail \u00B7 extra");

    LibraryRow app = row("Safari");
    app.slice.actionType = "appHotkey";
    app.slice.bundleId = "com.apple.Safari";
    EXPECT_EQ(LibraryListRow{app}.boundApp(), "com.apple.Safari");
    app.slice.actionType = "launch";
    EXPECT_EQ(LibraryListRow{app}.boundApp(), std::nullopt);
}

// This test verifies what a row's second line shows: "Not on any menu" for a pill living nowhere,
// only the tag for a just-copied one, a blank for a command row.
TEST_F(LibraryViews, TheSecondLineShowsTagHomeOrNowhere) {
    LibraryRow nowhere = row("Nowhere");
    Probe& p = mount(platform::ui::View(LibraryListRow{nowhere, 40, false, true}), 320, 80);
    EXPECT_TRUE(p.exists(text("Not on any menu")));
    LibraryRow copied = nowhere;
    copied.tier = SuggestionTier::justCopied;
    Probe& q = mount(platform::ui::View(LibraryListRow{copied, 40, false, true}), 320, 80);
    EXPECT_TRUE(q.exists(text("just copied")));
    EXPECT_FALSE(q.exists(text("Not on any menu")));
    LibraryRow command = nowhere;
    command.tapAction = [] {};
    Probe& c = mount(platform::ui::View(LibraryListRow{command, 40, false, true}), 320, 80);
    EXPECT_FALSE(c.exists(text("Not on any menu")));
}

// This test verifies how many rows a card shows and its overflow line.
TEST_F(LibraryViews, ACardShowsFourOrUpToTheLastPresentRow) {
    auto rowsWith = [](int count, int presentAt, SuggestionTier tier) {
        std::vector<LibraryRow> out;
        for (int i = 0; i < count; ++i) {
            LibraryRow r = LibraryRow::copy("r" + std::to_string(i), libPill("P" + std::to_string(i)));
            if (i == presentAt) r.tier = tier;
            out.push_back(r);
        }
        return out;
    };
    EXPECT_EQ(CategoryCard::shownCount(rowsWith(3, -1, SuggestionTier::justCopied)), 4u);
    EXPECT_EQ(CategoryCard::shownCount(rowsWith(6, -1, SuggestionTier::justCopied)), 4u);
    EXPECT_EQ(CategoryCard::shownCount(rowsWith(6, 5, SuggestionTier::justCopied)), 6u);
    EXPECT_EQ(CategoryCard::shownCount(rowsWith(7, 4, SuggestionTier::pageYouAreOn)), 5u);
    EXPECT_EQ(CategoryCard::shownCount(rowsWith(7, 4, SuggestionTier::openRightNow)), 4u);

    int opened = 0;
    CategoryCard card{"Saved", rowsWith(7, 4, SuggestionTier::pageYouAreOn), 40, "tray", "hint", std::nullopt,
                      true, [&] { ++opened; }};
    Probe& p = mount(platform::ui::View(card), 320, 900);
    EXPECT_TRUE(p.exists(text("and 2 more")));
    p.find(tag("more Saved")).press();
    EXPECT_EQ(opened, 1);
    Probe& e = mount(platform::ui::View(CategoryCard{"Saved", {}, 40, "tray", "Nothing saved", std::nullopt, true, {}}),
                     320, 300);
    EXPECT_TRUE(e.exists(text("Nothing saved")));
    EXPECT_FALSE(e.exists(text("and 0 more")));
}

// This test verifies the keep button: tapping keeps once; a kept link's button does nothing.
TEST_F(LibraryViews, TheKeepButtonKeepsOnce) {
    int kept = 0;
    Probe& p = mount(platform::ui::View(LibraryKeepButton{false, [&] { ++kept; }}), 60, 60);
    p.find(tag("keep")).press();
    EXPECT_EQ(kept, 1);
    Probe& q = mount(platform::ui::View(LibraryKeepButton{true, [&] { ++kept; }}), 60, 60);
    q.find(tag("keep")).press();
    EXPECT_EQ(kept, 1);
}

// ---- The tray ----

// This test verifies the tray column: the newest pill at the bottom, the bleed, clearing logs the
// count, and the empty tray's hint.
TEST_F(LibraryViews, TheTrayShowsTheNewestLastAndClears) {
    library().addToTray(libPill("A"));
    library().addToTray(libPill("B"));
    library().addToTray(libPill("C"));
    const std::vector<LibraryRow> rows = TrayColumnView::rows(library().tray());
    EXPECT_EQ(labels(rows), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(rows[0].id, "tray-" + library().tray()[2].id.toString());
    EXPECT_EQ(TrayColumnView::bleed(60), 9);
    EXPECT_EQ(TrayColumnView::bleed(30), 10);

    Probe& p = mount(platform::ui::View(TrayColumnView{&library(), &CardGlassChoice::shared()}), 80, 600);
    EXPECT_LT(p.find(tag("tray A")).frame().minY(), p.find(tag("tray C")).frame().minY());
    snapshotPng(host(), "tray", 2, "library");
    p.find(tag("tray clear")).press();
    EXPECT_TRUE(library().tray().empty());
    EXPECT_EQ(messagesStartingWith("[TRAY] cleared \u2014 3 pills").size(), 1u);
    p.refresh();
    EXPECT_TRUE(p.exists(text("Drop pills here")));
    EXPECT_FALSE(p.exists(tag("tray clear")));
}

// ---- The whole column ----

// This test verifies the column as a user meets it: the overview's cards, an opened history
// with its two menus, and the search list with its letters.
TEST_F(LibraryViews, TheColumnShowsCardsHistoryAndTheList) {
    useMenus({{"universal", libMenu({{"", {libPill("Notes", "launch"), libPill("Files", "file", "/tmp")}}})}});
    for (const char* label : {"Mail", "Calendar", "Docs", "Weather", "Maps", "Reminders"})
        library().add(libPill(label, "url", std::string("https://") + label));
    library().archiveDeleted({libPill("Old tab", "url", "https://old")}, "Safari");
    library().archiveDeleted({libPill("Gone", "url", "https://gone")}, "Main");
    model.clipSuggestion = libPill("example.com", "url", "https://example.com");
    model.clipSuggestionIsFresh = true;
    const PillLibraryView column(&model, state);
    const double width = PillLibraryPanel::columnWidth();
    Probe& p = mount(platform::ui::View(column), width, 4200);
    EXPECT_TRUE(p.exists(text("Suggestions")));
    EXPECT_TRUE(p.exists(text("just copied")));
    EXPECT_TRUE(p.exists(text("and 2 more")));
    // What the user sees of the column on a screen 1000 points high.
    auto picture = [&](const std::string& name) {
        host().setFrame({0, 0, width, 1000});
        host().updateNow();
        snapshotPng(host(), name, 2, "library");
        host().setFrame({0, 0, width, 4200});
        host().updateNow();
    };
    picture("overview");

    p.find(tag("card History")).press();
    p.refresh();
    EXPECT_EQ(state->expanded, LibraryCategory::history);
    EXPECT_TRUE(p.exists(text("Safari")));
    EXPECT_TRUE(p.exists(text("Main")));
    picture("history-opened");
    p.find(tag("libraryBack")).press();
    p.refresh();
    EXPECT_FALSE(state->expanded);

    p.find(tag("librarySearchCapsule")).press();
    advance(0.35);
    p.refresh();
    EXPECT_TRUE(state->searching);
    EXPECT_TRUE(p.exists(tag("libraryCancel")));
    EXPECT_TRUE(p.exists(tag("rail A")));
    picture("search-list");
    p.find(tag("libraryCancel")).press();
    advance(0.35);
    p.refresh();
    EXPECT_FALSE(state->searching);
}

// ---- The sheet and the picker ----

// This test verifies the sheet's texts: group titles and details by kind, the history grouped by
// kind and sorted by size (equal sizes in first-appearance order).
TEST_F(LibraryViews, TheSheetNamesKindsAndGroupsTheHistory) {
    struct Case {
        std::optional<std::string> kind;
        const char* group;
    };
    for (const Case& c : std::vector<Case>{{std::nullopt, "Shortcuts"}, {"hotkey", "Shortcuts"}, {"url", "Websites"},
                                          {"typeText", "Typetext"}, {"system", "System"}, {"", ""},
                                          {"window", "Window Actions"}, {"two words", "Two Words"}}) {
        SliceConfig pill = libPill("x", c.kind);
        EXPECT_EQ(PillLibrarySheet::typeName(pill), c.group) << c.kind.value_or("(none)");
    }
    SliceConfig folder = libPill("F", "submenu");
    folder.children = std::vector<SliceConfig>{libPill("a")};
    EXPECT_EQ(PillLibrarySheet::subtitle(folder), "Folder \u00B7 1 pill inside");
    SliceConfig macro = libPill("M", "sequence");
    EXPECT_EQ(PillLibrarySheet::subtitle(macro), "Macro \u00B7 0 steps");
    EXPECT_EQ(PillLibrarySheet::subtitle(libPill("N", "notion")), "Notion \u00B7 App \u2014 new tab");
    EXPECT_EQ(PillLibrarySheet::subtitle(libPill("L", "launch")), "App");
    EXPECT_EQ(PillLibrarySheet::subtitle(libPill("W", "wait")), "Wait");
    EXPECT_EQ(PillLibrarySheet::displayTitle(libPill("")), "Untitled pill");

    std::vector<PillLibrary::Entry> history;
    for (const char* kind : {"url", "launch", "launch", "file", "url"})
        history.push_back({platform::Uuid::random(), {}, libPill("p", std::string(kind)), "p"});
    const auto groups = PillLibrarySheet::historyGroups(history);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].title, "Websites");
    EXPECT_EQ(groups[1].title, "Apps");
    EXPECT_EQ(groups[2].title, "Files");
}

// This test verifies the sheet's picks and deletes: a pick is a fresh-id copy; Done cancels;
// the trash removes the entry.
TEST_F(LibraryViews, TheSheetPicksFreshCopiesAndDeletes) {
    useMenus({{"universal", libMenu({{"", {libPill("Notes", "launch")}}})}});
    library().add(libPill("Mail", "launch"), "Mail");
    library().record(libPill("Site", "url", "https://s"), "Site");
    std::vector<SliceConfig> picked;
    int cancelled = 0;
    PillLibrarySheet sheet{[&](const SliceConfig& s) { picked.push_back(s); }, [&] { ++cancelled; }, &library()};
    Probe& p = mount(platform::ui::View(sheet), 600, 700);
    EXPECT_TRUE(p.exists(text("SAVED")));
    EXPECT_TRUE(p.exists(text("HISTORY")));
    snapshotPng(host(), "sheet", 2, "library");
    p.find(tag("pick Mail")).press();
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0].label, "Mail");
    EXPECT_NE(picked[0].id, library().entries()[0].slice.id);
    p.find(tag("libraryDone")).press();
    EXPECT_EQ(cancelled, 1);
    p.find(tag("remove Mail")).press();
    EXPECT_TRUE(library().entries().empty());
}

// This test verifies the picker's place: right of the editor, pushed back 8 points inside the
// visible frame, the top limit winning on a short screen; centred without a frame; a new show
// replaces the old picker, whose pick then never runs.
TEST_F(LibraryViews, ThePickerStandsBesideTheEditor) {
    const platform::Rect v = platform::Screen::main()->visibleFrame;
    EXPECT_EQ(LibraryPickerWindowController::origin({460, 520}, platform::Rect{100, 200, 300, 400}),
              (platform::Point{412, 140}));
    EXPECT_EQ(LibraryPickerWindowController::origin({460, 520}, platform::Rect{v.maxX() - 100, 200, 100, 400})->x,
              v.maxX() - 460 - 8);
    EXPECT_EQ(LibraryPickerWindowController::origin({460, 520}, std::nullopt),
              (platform::Point{v.midX() - 230, v.midY() - 260}));
    EXPECT_EQ(LibraryPickerWindowController::origin({460, v.height()}, platform::Rect{100, 200, 300, 400})->y,
              v.maxY() - v.height() - 8);

    useMenus({});
    library().add(libPill("Mail", "launch"), "Mail");
    LibraryPickerWindowController& picker = LibraryPickerWindowController::shared();
    int first = 0, second = 0;
    picker.show(std::nullopt, [&](const SliceConfig&) { ++first; });
    std::shared_ptr<ZonePanel> old = picker.panel;
    picker.show(platform::Rect{100, 200, 300, 400}, [&](const SliceConfig&) { ++second; });
    ASSERT_TRUE(picker.panel);
    EXPECT_NE(picker.panel, old);
    EXPECT_EQ(picker.panel->level(), 102);
    EXPECT_FALSE(picker.panel->wantsKey);
    auto* host = dynamic_cast<platform::ui::HostingView*>(picker.panel->contentView());
    ASSERT_TRUE(host);
    host->setFrame({0, 0, 460, 520});
    host->updateNow();
    Probe p(*host);
    p.find(tag("pick Mail")).press();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(picker.panel);
}

}  // namespace
}  // namespace kestramond::testing
