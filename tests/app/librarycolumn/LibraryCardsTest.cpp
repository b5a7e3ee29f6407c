#include "tests/app/librarycolumn/ColumnFixture.h"

#include "Kestramond/diagnostics/ArrangeProbe.h"
#include "Kestramond/usage/LibraryIdentity.h"

namespace kestramond::testing {
namespace {

class LibraryCards : public ColumnFixture {
protected:
    const PillLibraryView::Card* card(LibraryCategory category) {
        for (const PillLibraryView::Card& c : view().categories())
            if (c.cat == category) return &c;
        return nullptr;
    }
    static LibraryRow tiered(std::optional<SuggestionTier> tier, std::string section = "Links") {
        LibraryRow row;
        row.tier = tier;
        row.section = std::move(section);
        return row;
    }
};

// This test verifies the memo: an unchanged key gives back the very same cards with no probe
// line; a library change rebuilds and names what changed.
TEST_F(LibraryCards, AnUnchangedKeyKeepsTheCards) {
    ArrangeProbe::until = 1e12;  // armed
    const std::vector<PillLibraryView::Card>* first = &view().categories();
    EXPECT_EQ(first->size(), LibraryCategories::kCount);
    EXPECT_EQ(messagesStartingWith("[ARRANGEPROBE] library cards built in").size(), 1u);
    EXPECT_TRUE(messagesStartingWith("[ARRANGEPROBE]").back().ends_with(" \u2014 changed: first build"));
    EXPECT_EQ(&view().categories(), first);
    EXPECT_EQ(messagesStartingWith("[ARRANGEPROBE] library cards built in").size(), 1u);

    library().add(libPill("Mail", "launch"));
    state->clipMirror = libPill("Clip", "url", "https://x");
    ASSERT_EQ(card(LibraryCategory::saved)->rows.size(), 1u);
    EXPECT_TRUE(messagesStartingWith("[ARRANGEPROBE]").back().ends_with(" \u2014 changed: library, clipboard"));
    ArrangeProbe::until = 0;
}

// This test verifies the row pass: repeats of one identity go (the first stays), a saved pill
// that lives in the arranged layer gets the checkmark naming its home, history hides what is
// here, and fire counts fill in.
TEST_F(LibraryCards, TheRowPassDropsRepeatsMarksAndHides) {
    SliceConfig mail = libPill("Mail", "launch");
    mail.bundleId = "com.apple.mail";
    useMenus({{"universal", libMenu({{"", {mail}}})}});
    library().add(mail);
    library().add(mail);  // the same pill saved twice
    library().archiveDeleted({mail}, "Other");
    library().noteFired(mail);

    std::vector<LibraryRow> saved = rows(LibraryCategory::saved);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].id, library().entries()[0].id.toString());
    EXPECT_FALSE(saved[0].badge);
    EXPECT_EQ(saved[0].fires, 1);
    EXPECT_EQ(rows(LibraryCategory::history).size(), 1u);

    arranging("Main");
    saved = rows(LibraryCategory::saved);
    EXPECT_EQ(saved[0].badge, "checkmark");
    EXPECT_EQ(saved[0].badgeHelp, "Already here \u00B7 " + saved[0].badgeHome->title() + " \u2014 click to reveal");
    EXPECT_TRUE(saved[0].home.has_value());
    EXPECT_TRUE(rows(LibraryCategory::history).empty());
}

// This test verifies the titles and the empty states the cards show.
TEST_F(LibraryCards, TitlesAndEmptyStates) {
    EXPECT_EQ(PillLibraryView::title(LibraryCategory::forApp), "This App");
    library().forAppName = "Finder";
    EXPECT_EQ(PillLibraryView::title(LibraryCategory::forApp), "Finder");
    PillLibrary::ArrangeContext context;
    context.appName = "Safari";
    library().context = context;
    EXPECT_EQ(PillLibraryView::title(LibraryCategory::forApp), "Safari");
    EXPECT_EQ(PillLibraryView::title(LibraryCategory::otherMenus), "Menus");
    EXPECT_EQ(PillLibraryView::title(LibraryCategory::mostUsed), "Most Used");
    EXPECT_EQ(PillLibraryView::emptyState(LibraryCategory::saved).hint,
              "\u2325\u2318R records; \"Save to library\" keeps");
    EXPECT_EQ(PillLibraryView::emptyState(LibraryCategory::history).glyph, "clock.arrow.circlepath");
    EXPECT_FALSE(PillLibraryView::forAppTitleIcon());
}

// This test verifies the suggestion order line: written once per change within one opening.
TEST_F(LibraryCards, TheSuggestionOrderIsLoggedOncePerChange) {
    struct Case {
        const char* name;
        std::vector<LibraryRow> rows;
        const char* line;
    };
    const std::vector<Case> cases{
        {"three absent", {tiered(SuggestionTier::openRightNow, "Apps"), tiered(SuggestionTier::copiedEarlier), tiered(std::nullopt, "")},
         "[LIBRARY] suggestion order: 3\u00B7Apps 5\u00B7Links 0\u00B7 | shows 3 hides 0"},
        {"six absent", std::vector<LibraryRow>(6, tiered(SuggestionTier::copiedEarlier)),
         "[LIBRARY] suggestion order: 5\u00B7Links 5\u00B7Links 5\u00B7Links 5\u00B7Links | shows 4 hides 2"},
        {"none", {}, "[LIBRARY] suggestion order: \u2014 | shows 0 hides 0"},
    };
    int token = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearMessages();
        SuggestionOrderLog::note(c.rows, ++token);
        SuggestionOrderLog::note(c.rows, token);
        EXPECT_EQ(messagesStartingWith("[LIBRARY] suggestion order"), std::vector<std::string>{c.line});
    }
    std::vector<LibraryRow> six(6, tiered(SuggestionTier::copiedEarlier));
    six[5].tier = SuggestionTier::justCopied;
    clearMessages();
    SuggestionOrderLog::note(six, ++token);
    ASSERT_EQ(messagesStartingWith("[LIBRARY]").size(), 1u);
    EXPECT_TRUE(messagesStartingWith("[LIBRARY]")[0].ends_with("| shows 6 hides 0"));
    SuggestionOrderLog::note({}, ++token);
    SuggestionOrderLog::note({}, ++token);  // a new opening writes the same line again
    EXPECT_EQ(messagesStartingWith("[LIBRARY] suggestion order: \u2014").size(), 2u);
}

// ---- The list ----

// This test verifies the search list: one row per lower-cased label from the earliest card, no
// command rows or empty labels, the filter untrimmed, a localised sort, and the letter keys in
// code-point order with "#" last.
TEST_F(LibraryCards, TheListKeepsOneRowPerNameSortedAndLettered) {
    const std::vector<std::string> mine{"zoom", "mail", "Apple", "\u00E9clair", "2fa", "[x]", ""};
    for (const std::string& label : mine) library().add(libPill(label, "url", "https://" + label));
    library().archiveDeleted({libPill("Mail", "launch")}, "Main");
    // Only these among the starters and window commands every list holds.
    auto ours = [&](const std::vector<LibraryRow>& rows) {
        std::vector<std::string> out;
        for (const LibraryRow& row : rows)
            if (std::find(mine.begin(), mine.end(), row.slice.label) != mine.end() || row.slice.label == "Mail")
                out.push_back(row.slice.label);
        return out;
    };
    const std::vector<LibraryRow>& all = view().listRows();
    EXPECT_EQ(ours(all), (std::vector<std::string>{"[x]", "2fa", "Apple", "\u00E9clair", "mail", "zoom"}));
    for (const LibraryRow& row : all) EXPECT_FALSE(row.tapAction) << row.id;
    std::vector<std::string> keys;
    for (const auto& section : state->cardsMemo.list->sections) keys.push_back(section.key);
    ASSERT_GE(keys.size(), 3u);
    EXPECT_EQ(keys.back(), "#");
    EXPECT_EQ(keys[keys.size() - 2], "\u00C9") << "after Z in code-point order";
    EXPECT_EQ(&view().listRows(), &all) << "memoised";

    state->query = "MAI";
    EXPECT_EQ(labels(view().listRows()), (std::vector<std::string>{"mail"}));
    state->query = " ai";
    EXPECT_TRUE(view().listRows().empty());
    state->query = "";
    library().add(libPill("zzz late"));
    EXPECT_EQ(labels(view().listRows()).back(), "zzz late") << "a library change rebuilds the list";
}

// This test verifies the section groups of an expanded category: titles in first-appearance
// order, rows without a section together under "Other".
TEST_F(LibraryCards, SectionGroupsKeepFirstAppearance) {
    std::vector<LibraryRow> rows(4);
    rows[0].section = "B";
    rows[2].section = "A";
    rows[3].section = "B";
    const auto groups = PillLibraryView::sectionGroups(rows);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].title, "B");
    EXPECT_EQ(groups[0].rows.size(), 2u);
    EXPECT_EQ(groups[1].title, "Other");
    EXPECT_EQ(groups[2].title, "A");

    library().archiveDeleted({libPill("one")}, "A");
    library().archiveDeleted({libPill("two")}, "B");
    library().archiveDeleted({libPill("three")}, "A");
    library().archiveDeleted({libPill("four")}, "a");
    const auto history = PillLibraryView::historyGroups();
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[0].menu, "a");
    EXPECT_EQ(history[1].menu, "A");
    EXPECT_EQ(history[1].rows.size(), 2u);
}

}  // namespace
}  // namespace kestramond::testing
