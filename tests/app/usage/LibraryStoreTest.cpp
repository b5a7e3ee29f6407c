// The library store's operations: saved pills, the history, drafts, fresh copies, the tray, fire
// counts, clipboard pills and replacing a suggestion list.

#include <gtest/gtest.h>

#include "LibraryFixture.h"

namespace kestramond::testing {
namespace {

using Entry = PillLibrary::Entry;

// Tests put any file the store should find before their first library() call, because the lists
// are read when the store is first used. Later checks go through stored() or storedList(), which
// first let the background writes run.
class LibraryStore : public LibraryFixture {
protected:
    void SetUp() override {
        LibraryFixture::SetUp();
        // The file has to exist, even if empty: when it is missing, the store fills the history
        // from the menus and writes it back, and the sizes counted below would no longer start
        // from zero.
        put("history.json", "[]");  // no seeding
    }
};

// This test verifies the history: only the newest entry is compared (the whole pill, id
// included), the 201st drops the oldest, and the file follows each change.
TEST_F(LibraryStore, RecordComparesTheNewestAndKeeps200) {
    PillLibrary& store = library();
    const SliceConfig mail = libPill("Mail", "launch");
    store.record(mail);
    // Taken between the two identical calls, so that the later comparison of bytes shows whether
    // the second one wrote anything.
    const std::string once = *stored("history.json");
    store.record(mail);
    EXPECT_EQ(store.history().size(), 1u);
    EXPECT_EQ(stored("history.json"), once) << "an unchanged pill writes nothing";

    const SliceConfig notes = libPill("Notes", "launch");
    store.record(notes);
    // The newest entry is now notes, so mail no longer matches it and goes in again. The history
    // reads mail, notes, mail.
    store.record(mail);  // equal to the second newest: recorded
    EXPECT_EQ(store.history().size(), 3u);
    SliceConfig renamed = mail;
    renamed.id = platform::Uuid::random();  // same content, another id: recorded
    store.record(renamed);
    EXPECT_EQ(store.history().size(), 4u);

    // Four entries plus 196 make exactly 200, so nothing has been dropped yet and the oldest is
    // still the first mail. One more, p196, pushes that mail out and leaves notes at the back.
    for (int i = 0; i < 196; ++i) store.record(libPill("p" + std::to_string(i), "url"));
    ASSERT_EQ(store.history().size(), 200u);
    EXPECT_EQ(store.history().back().slice, mail);
    store.record(libPill("p196", "url"));
    ASSERT_EQ(store.history().size(), 200u);
    EXPECT_EQ(store.history().front().title, "p196");
    EXPECT_EQ(store.history().back().slice, notes);
    EXPECT_EQ(storedList<Entry>("history.json"), store.history());
}

TEST_F(LibraryStore, TitlesOfNewEntries) {
    // The title falls through in steps: the one given, then the pill's name, then its label, then
    // a fixed text. An empty string counts as absent at each step, which is why the name and the
    // title are optional here and are tried both unset and empty.
    struct Case {
        const char* name;
        std::optional<std::string> pillName;
        std::string label;
        std::optional<std::string> title;
        const char* expected;
    } cases[] = {
        {"the title given, untrimmed", "Name", "Label", " Given ", " Given "},
        {"an empty title: the name", "Name", "Label", "", "Name"},
        {"no title: the name", "Name", "Label", std::nullopt, "Name"},
        {"an empty name: the label", "", "Mail", "", "Mail"},
        {"no name: the label", std::nullopt, "Mail", "", "Mail"},
        {"nothing at all", std::nullopt, "", "", "Untitled pill"},
    };
    PillLibrary& store = library();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pill built here has its own id, and record relies on that. The second case has the
        // same name and label as the first, so with equal ids record would skip it and the front
        // title would still be " Given ".
        SliceConfig pill = libPill(c.label, "url");
        pill.name = c.pillName;
        store.add(pill, c.title);
        EXPECT_EQ(store.entries().front().title, c.expected);
        store.record(pill, c.title);
        EXPECT_EQ(store.history().front().title, c.expected);
    }
    store.addDraft(libPill("Mail"), "");
    EXPECT_EQ(store.drafts().front().title, "") << "a draft keeps its title as given";
    // Saving twice keeps two entries.
    store.add(libPill("Twice", "url"));
    store.add(store.entries().front().slice);
    // Unlike record, add does not compare with what is already saved. The two entries hold the
    // same pill, pill id included, and only the ids of the entries tell them apart, so a removal
    // must go by the entry's id.
    EXPECT_EQ(store.entries()[0].slice, store.entries()[1].slice);
    EXPECT_NE(store.entries()[0].id, store.entries()[1].id);
    // Six table cases and the two saves of "Twice" make eight. The draft is not among them, as it
    // goes to drafts.json.
    EXPECT_EQ(storedList<Entry>("library.json").size(), 8u);
}

// This test verifies that a removal rewrites its file even when nothing matched.
TEST_F(LibraryStore, RemovesRewriteTheirFile) {
    PillLibrary& store = library();
    store.add(libPill("Keep", "url"));
    store.add(libPill("Go", "url"));
    store.addDraft(libPill("Draft"), "Draft");
    store.record(libPill("Edited", "url"));
    store.remove(store.entries().front().id);
    EXPECT_EQ(store.entries().size(), 1u);
    EXPECT_EQ(store.entries().front().title, "Keep");
    // With the files gone, finding them again after the calls below proves that each removal wrote
    // its list, although the unknown id matched nothing.
    for (const char* name : {"library.json", "drafts.json", "history.json"}) {
        std::filesystem::remove(file(name));
    }
    const platform::Uuid unknown = platform::Uuid::random();
    store.remove(unknown);
    store.removeDraft(unknown);
    store.removeHistory(unknown);
    EXPECT_EQ(storedList<Entry>("library.json"), store.entries());
    EXPECT_EQ(storedList<Entry>("drafts.json").size(), 1u);
    EXPECT_EQ(storedList<Entry>("history.json").size(), 1u);
    store.removeDraft(store.drafts().front().id);
    store.removeHistory(store.history().front().id);
    // A list that becomes empty is written as an empty array, not deleted: storedList fails the
    // test on a missing file. For the history this matters at the next start, where a missing file
    // would be seeded from the menus.
    EXPECT_TRUE(storedList<Entry>("drafts.json").empty());
    EXPECT_TRUE(storedList<Entry>("history.json").empty());
}

// This test verifies fresh copies: every level gets a new id (children, an alternative, following
// steps, an alternative's children); labels, slots and absent lists stay as they were.
TEST_F(LibraryStore, FreshCopiesRenewEveryId) {
    SliceConfig child1 = libPill("one", "url");
    child1.slot = 2;
    SliceConfig alt = libPill("alt", "url");
    alt.children = std::vector<SliceConfig>{libPill("alt child", "url")};
    child1.setAltAction(alt);
    SliceConfig child2 = libPill("two", "url");
    child2.thenSteps = std::vector<SliceConfig>{libPill("then", "hotkey")};
    SliceConfig folder = libPill("Folder", "submenu");
    folder.children = std::vector<SliceConfig>{child1, child2};
    // An empty box, as opposed to none at all, so the copy can be checked for keeping the two
    // apart.
    folder.altActionBox = std::vector<SliceConfig>{};

    const SliceConfig copy = PillLibrary::template_(folder);
    std::vector<platform::Uuid> ids;
    // Visits a pill, then its three nested lists, depth first. The lambda receives itself as self
    // because it cannot name itself, and the return type is spelled out because a deduced one
    // could not be used in the recursive call. In the loop *list asks whether the list is present
    // and **list is the list itself.
    const auto collect = [&](const auto& self, const SliceConfig& p) -> void {
        ids.push_back(p.id);
        for (const auto* list : {&p.children, &p.altActionBox, &p.thenSteps})
            if (*list)
                for (const SliceConfig& inner : **list) self(self, inner);
    };
    collect(collect, folder);
    // Saved before ids is cleared and filled again from the copy.
    const std::vector<platform::Uuid> before = ids;
    ids.clear();
    collect(collect, copy);
    ASSERT_EQ(ids.size(), before.size());
    // Folder, one, alt, alt child, two and then: six pills. The fixed number guards the walk
    // itself, since a walk that missed a level would miss it in both trees and the sizes would
    // still agree.
    ASSERT_EQ(ids.size(), 6u);
    // Each new id is looked for among all the old ones, not just the one at its own position, so
    // ids that were merely swapped around would fail too.
    for (const platform::Uuid& id : ids)
        EXPECT_EQ(std::count(before.begin(), before.end(), id), 0);
    EXPECT_EQ(copy.label, "Folder");
    EXPECT_EQ((*copy.children)[0].slot, 2);
    EXPECT_EQ((*copy.children)[0].altAction()->label, "alt");
    EXPECT_EQ((*copy.children)[1].thenSteps->front().label, "then");
    EXPECT_EQ(copy.altActionBox, std::vector<SliceConfig>{}) << "an empty box stays empty";
    EXPECT_FALSE((*copy.children)[1].children) << "an absent list stays absent";

    library().add(folder);
    // instantiate takes a saved entry rather than a pill. The saved pill keeps its ids, and the
    // placed one differs from it at the top and in its children.
    const SliceConfig placed = PillLibrary::instantiate(library().entries().front());
    EXPECT_NE(placed.id, folder.id);
    EXPECT_NE((*placed.children)[0].id, child1.id);
}

// This test verifies the tray: fresh copies at the front, at most 24, written compact in place,
// the writes kept in the order of the changes.
TEST_F(LibraryStore, TheTrayKeeps24AndIsWrittenInOrder) {
    PillLibrary& store = library();
    // t0 to t24 are 25 pills, one over the limit, so the oldest, t0, falls off the back and t1
    // becomes the last.
    for (int i = 0; i < 25; ++i) store.addToTray(libPill("t" + std::to_string(i), "url"));
    ASSERT_EQ(store.tray().size(), 24u);
    EXPECT_EQ(store.tray().front().label, "t24");
    EXPECT_EQ(store.tray().back().label, "t1");
    // Must come before the call to stored(), which runs the waiting writes and would make the file
    // appear.
    EXPECT_FALSE(platform::Files::exists(file("pill-tray.json"))) << "written in the background";
    const std::optional<std::string> bytes = stored("pill-tray.json");
    ASSERT_TRUE(bytes);
    // Writing the parsed bytes again in compact form gives the same bytes only if the file had no
    // extra spaces or line breaks.
    EXPECT_EQ(*bytes, platform::writeJsonCompact(platform::parseJson(*bytes)));
    EXPECT_EQ(platform::decodeJson<std::vector<SliceConfig>>(*bytes), store.tray());

    const SliceConfig original = libPill("copied", "url");
    store.addToTray(original);
    EXPECT_NE(store.tray().front().id, original.id);
    // Three changes follow one another with no wait between them: an addition, a removal and a
    // clearing. If their writes ran out of order, the file could end with one of the longer lists
    // instead of the empty one.
    store.removeFromTray(store.tray().front().id);
    store.clearTray();
    EXPECT_EQ(stored("pill-tray.json"), "[]") << "the last change is the last write";
}

// This test verifies fire counts: the file is read once, on the first need, and its counts go
// on from there.
TEST_F(LibraryStore, FireCountsLoadOnceAndCountOn) {
    SliceConfig mail = libPill("Mail", "launch");
    mail.id = *platform::Uuid::parse("0b5e1a7c-3d2f-4e6a-8b9c-1d2e3f4a5b6c");
    put("pill-usage.json", R"({"0B5E1A7C-3D2F-4E6A-8B9C-1D2E3F4A5B6C":4,"other":2})");
    PillLibrary& store = library();
    // Reading fireCounts() does not load the file; noteFired and fireCount do.
    EXPECT_TRUE(store.fireCounts().empty()) << "not read at start";
    // Loads the stored 4 before adding one, hence 5. Counting without loading first would give 1
    // and lose the earlier count.
    store.noteFired(mail);
    EXPECT_EQ(store.fireCount(mail.id), 5);
    // A second read would show up as 40. The counts in memory win, and the write still waiting
    // from noteFired then replaces this file when stored() lets it run.
    put("pill-usage.json", R"({"0B5E1A7C-3D2F-4E6A-8B9C-1D2E3F4A5B6C":40})");
    EXPECT_EQ(store.fireCount(mail.id), 5) << "not read again";
    EXPECT_EQ(store.fireCount(platform::Uuid::random()), 0);
    const std::optional<std::string> bytes = stored("pill-usage.json");
    // The key "other" is not an id of the usual form, yet it survives the rewrite with its count.
    EXPECT_EQ(platform::parseJson(*bytes),
              platform::parseJson(R"({"0B5E1A7C-3D2F-4E6A-8B9C-1D2E3F4A5B6C":5,"other":2})"));
}

TEST_F(LibraryStore, AMissingUsageFileIsNotTriedAgain) {
    PillLibrary& store = library();
    const SliceConfig mail = libPill("Mail", "launch");
    // This first need finds no file, and that settles the matter: the 9 written next is not picked
    // up, so one firing gives 1, not 10.
    EXPECT_EQ(store.fireCount(mail.id), 0);
    put("pill-usage.json", "{\"" + mail.id.toString() + "\":9}");
    store.noteFired(mail);
    EXPECT_EQ(store.fireCount(mail.id), 1);
}

// This test verifies the clipboard pills: the same script and label replace the older one, and
// a sixth leaves five; the times are kept by script and never trimmed.
TEST_F(LibraryStore, ClipboardPillsKeepFiveNewestFirst) {
    PillLibrary& store = library();
    for (int i = 0; i < 6; ++i)
        store.noteClipRecent(libPill("l" + std::to_string(i), "url", "https://" + std::to_string(i)));
    ASSERT_EQ(store.clipRecents().size(), 5u);
    EXPECT_EQ(store.clipRecents().front().label, "l5");
    EXPECT_EQ(store.clipRecents().back().label, "l1");
    // The list dropped l0, but its time stays, so there are six times for five pills.
    EXPECT_EQ(store.clipRecentWhen().size(), 6u);

    // l3 is taken out of the middle and put in front, so the order becomes l3, l5, l4, l2, l1 and
    // the size stays at five.
    store.noteClipRecent(libPill("l3", "url", "https://3"));
    ASSERT_EQ(store.clipRecents().size(), 5u);
    EXPECT_EQ(store.clipRecents()[0].label, "l3");
    EXPECT_EQ(store.clipRecents()[1].label, "l5");
    // The script alone does not make a match. Under another label the pill is added beside l3, and
    // the last one, l1, falls off to keep five.
    store.noteClipRecent(libPill("other label", "url", "https://3"));
    EXPECT_EQ(store.clipRecents()[0].label, "other label");
    EXPECT_EQ(store.clipRecents()[1].label, "l3");
    EXPECT_FALSE(platform::Files::exists(file("clip-recents.json")));
}

// This test verifies that a refreshed list whose pills match the shown ones in content keeps the
// shown pills, ids included, and announces nothing; a changed list is assigned once.
TEST_F(LibraryStore, SetIfChangedKeepsMatchingPillsAndPublishesOnlyChanges) {
    PillLibrary& store = library();
    // Changes are counted from here, so the test does not depend on what was published before.
    const int start = store.publishCount().value();
    SliceConfig a = libPill("A", "url", "https://a");
    SliceConfig b = libPill("B", "url", "https://b");
    store.setIfChanged(store.openSuggestions, {a, b});
    EXPECT_EQ(store.publishCount().value(), start + 1);

    SliceConfig a2 = a;
    a2.id = platform::Uuid::random();
    a2.tint = "red";  // not part of the content
    SliceConfig b2 = b;
    b2.id = platform::Uuid::random();
    store.setIfChanged(store.openSuggestions, {a2, b2});
    EXPECT_EQ(store.publishCount().value(), start + 1) << "nothing assigned";
    EXPECT_EQ(store.openSuggestions()[0].id, a.id);

    SliceConfig c = libPill("C", "url", "https://c");
    // Shown pills are matched by content, not by position: b and a have changed places around the
    // new c, and both still keep their shown ids. The whole replacement counts as one change.
    store.setIfChanged(store.openSuggestions, {b2, c, a2});
    EXPECT_EQ(store.publishCount().value(), start + 2);
    ASSERT_EQ(store.openSuggestions().size(), 3u);
    EXPECT_EQ(store.openSuggestions()[0].id, b.id);
    EXPECT_EQ(store.openSuggestions()[1].id, c.id);
    EXPECT_EQ(store.openSuggestions()[2].id, a.id);

    store.trayDropActive = true;
    EXPECT_EQ(store.publishCount().value(), start + 3) << "every published change counts";
}

TEST_F(LibraryStore, SameContentTable) {
    // Icon, hotkey, action type and bundle id are set so that the rows can alter or remove them.
    // The script is left unset, so the row that makes it empty shows that absent and empty are
    // different content.
    const SliceConfig base = [] {
        SliceConfig p = libPill("Mail", "launch");
        p.icon = "envelope";
        p.hotkey = "cmd+m";
        p.bundleId = "com.apple.mail";
        return p;
    }();
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(SliceConfig&);
        bool same;
    } cases[] = {
        {"another id, name, tint and slot", [](SliceConfig& p) {
             // These four fields are changed together because none of them is compared. Children
             // are not compared either, as the next row shows, while following steps are.
             p.id = platform::Uuid::random();
             p.name = "x";
             p.tint = "red";
             p.slot = 3;
         }, true},
        {"children differ", [](SliceConfig& p) { p.children = std::vector<SliceConfig>{libPill("c")}; }, true},
        {"label", [](SliceConfig& p) { p.label = "mail"; }, false},
        {"icon", [](SliceConfig& p) { p.icon = ""; }, false},
        {"hotkey", [](SliceConfig& p) { p.hotkey = "cmd+n"; }, false},
        {"no action type", [](SliceConfig& p) { p.actionType.reset(); }, false},
        {"bundle id", [](SliceConfig& p) { p.bundleId.reset(); }, false},
        {"script", [](SliceConfig& p) { p.script = ""; }, false},
        {"hideLabel", [](SliceConfig& p) { p.hideLabel = true; }, false},
        {"following steps", [](SliceConfig& p) { p.thenSteps = std::vector<SliceConfig>{libPill("t", "url")}; }, false},
    };
    for (const Case& c : cases) {
        // Each row starts again from a fresh copy of base, so its result depends on its own change
        // alone.
        SliceConfig other = base;
        c.change(other);
        EXPECT_EQ(PillLibrary::sameContent(base, other), c.same) << c.name;
    }
}

}  // namespace
}  // namespace kestramond::testing
