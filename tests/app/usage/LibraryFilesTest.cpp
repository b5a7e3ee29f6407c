// The library's files: what a start reads from each, the first history taken from the menus, the
// form of a written record file, and an unreadable file kept aside before it is replaced.

#include <gtest/gtest.h>

#include "LibraryFixture.h"
#include "Kestramond/log/DebugLog.h"
#include "Platform/runtime/Clock.h"

namespace kestramond::testing {
namespace {

using Entry = PillLibrary::Entry;

class LibraryFiles : public LibraryFixture {};

struct ReadCase {
    const char* name;
    const char* fixture;
    const char* file;
    std::size_t entries, drafts, deleted, tray;
};

class LibraryRead : public LibraryFixture, public ::testing::WithParamInterface<ReadCase> {};

// This test verifies that each list starts from its own file, and that one bad record empties
// the whole list without a word.
TEST_P(LibraryRead, EachListReadsItsFileAndOneBadRecordEmptiesIt) {
    const ReadCase& c = GetParam();
    putFixture(c.fixture, c.file);
    put("history.json", "[]");
    EXPECT_EQ(library().entries().size(), c.entries);
    EXPECT_EQ(library().drafts().size(), c.drafts);
    EXPECT_EQ(library().deleted().size(), c.deleted);
    EXPECT_EQ(library().tray().size(), c.tray);
    EXPECT_TRUE(library().history().empty());
    EXPECT_TRUE(messages().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, LibraryRead,
    ::testing::Values(
        ReadCase{"OneSavedPillDatedWithAnOffset", "library-one.json", "library.json", 1, 0, 0, 0},
        ReadCase{"ARecordWithoutItsTitle", "library-missing-title.json", "library.json", 0, 0, 0, 0},
        ReadCase{"ADateWithFractionalSeconds", "drafts-fractional-date.json", "drafts.json", 0, 0, 0, 0},
        ReadCase{"ADeletedPillWhoseSourceIsNull", "deleted-null-source.json", "pill-history.json",
                 0, 0, 0, 0},
        ReadCase{"TwoTrayPills", "tray-two.json", "pill-tray.json", 0, 0, 0, 2},
        ReadCase{"ALibraryOfPillsNotEntries", "tray-two.json", "library.json", 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST_F(LibraryFiles, AnEntryReadsEveryField) {
    putFixture("library-one.json", "library.json");
    const Entry& mail = library().entries().at(0);
    EXPECT_EQ(mail.id, *platform::Uuid::parse("6F1C3C9E-8D7A-4B7E-9A55-0F0B5A0C1D2E"));
    EXPECT_EQ(platform::iso8601(mail.savedAt), "2026-03-01T07:30:00Z");
    EXPECT_EQ(mail.slice.label, "Mail");
    EXPECT_EQ(mail.slice.id, *platform::Uuid::parse("0B5E1A7C-3D2F-4E6A-8B9C-1D2E3F4A5B6C"));
    EXPECT_EQ(mail.title, "Mail");
}

// This test verifies that only a history that never existed is taken from the menus: top-level
// substantive pills of every menu but the app switcher and the control deck, in walk order, each
// keeping its own id, at most 200.
TEST_F(LibraryFiles, AMissingHistoryIsSeededFromTheMenus) {
    SliceConfig named = libPill("Mail", "launch");
    named.name = "Post";
    SliceConfig unnamed;  // only an icon: substantive, with no title of its own
    unnamed.icon = "star";
    SliceConfig folder = libPill("Tools", "submenu");
    folder.children = std::vector<SliceConfig>{libPill("Inner", "url")};
    std::vector<SliceConfig> many;
    for (int i = 0; i < 205; ++i) many.push_back(libPill("w" + std::to_string(i), "url"));
    useMenus({
        {"universal", libMenu({{"", {named, SliceConfig{}, unnamed}}, {"Work", {folder}}})},
        {"window", libMenu({{"", many}})},
        {"apps", libMenu({{"", {libPill("App", "launch")}}})},
        {"deck", libMenu({{"", {libPill("Dial", "dial")}}})},
    });

    const std::vector<Entry>& history = library().history();
    ASSERT_EQ(history.size(), 200u);
    EXPECT_EQ(history[0].title, "Post");
    EXPECT_EQ(history[0].slice, named);
    EXPECT_NE(history[0].id, history[1].id);
    EXPECT_EQ(history[1].title, "Untitled pill");
    EXPECT_EQ(history[1].slice.id, unnamed.id);
    EXPECT_EQ(history[2].title, "Tools");
    EXPECT_EQ(history[3].title, "w0");
    EXPECT_EQ(history[199].title, "w196");
    for (const Entry& e : history) EXPECT_TRUE(e.title != "App" && e.title != "Dial" && e.title != "Inner");
    EXPECT_EQ(storedList<Entry>("history.json"), history);
}

TEST_F(LibraryFiles, AnEmptyHistoryIsNotSeeded) {
    useMenus({{"universal", libMenu({{"", {libPill("Mail", "launch")}}})}});
    putFixture("history-empty.json", "history.json");
    EXPECT_TRUE(library().history().empty());
    EXPECT_EQ(stored("history.json"), "[]\n");
}

TEST_F(LibraryFiles, AnUnreadableHistoryIsNotSeeded) {
    useMenus({{"universal", libMenu({{"", {libPill("Mail", "launch")}}})}});
    putFixture("history-not-json.json", "history.json");
    const std::string before = *stored("history.json");
    EXPECT_TRUE(library().history().empty());
    EXPECT_EQ(stored("history.json"), before);
}

// This test verifies the form of a record file: a pretty JSON array with sorted keys, ISO 8601
// dates in whole seconds and upper-case ids, written before the operation returns, into a
// configuration folder made again when it was removed.
TEST_F(LibraryFiles, RecordFilesArePrettySortedAndWrittenAtOnce) {
    put("history.json", "[]");
    PillLibrary& store = library();
    std::filesystem::remove_all(configDir());
    SliceConfig mail = libPill("Mail", "launch");
    mail.id = *platform::Uuid::parse("0b5e1a7c-3d2f-4e6a-8b9c-1d2e3f4a5b6c");
    store.add(mail, "Post");
    const platform::FileContents now = platform::Files::read(file("library.json"));
    ASSERT_TRUE(now.ok()) << "written before add returned";
    const platform::Json doc = platform::parseJson(now.bytes);
    EXPECT_EQ(now.bytes, platform::writeJsonPretty(doc));
    ASSERT_EQ(doc.size(), 1u);
    EXPECT_EQ(doc[0]["id"], store.entries()[0].id.toString());
    EXPECT_EQ(doc[0]["savedAt"], platform::iso8601(platform::Clock::shared().now()));
    EXPECT_EQ(doc[0]["slice"]["id"], "0B5E1A7C-3D2F-4E6A-8B9C-1D2E3F4A5B6C");
    EXPECT_EQ(doc[0]["title"], "Post");
    EXPECT_NE(now.bytes.find("\n  {\n    \"id\""), std::string::npos) << now.bytes;
}

// This test verifies that a record file that is there but does not decode is copied aside, with
// a log line, before the first write replaces it, and that nothing replaces it when the copy
// fails.
TEST_F(LibraryFiles, AnUnreadableFileIsKeptAsideBeforeItIsReplaced) {
    putFixture("library-missing-title.json", "library.json");
    put("history.json", "[]");
    const std::string original = *stored("library.json");
    EXPECT_TRUE(library().entries().empty());

    platform::FileFaults::inject(platform::FileOperation::copy, {}, EIO, 1);
    library().add(libPill("First", "url"));
    EXPECT_EQ(stored("library.json"), original) << "not replaced while it could not be kept";
    EXPECT_EQ(library().entries().size(), 1u);
    EXPECT_EQ(messagesStartingWith("[LIBRARY] library.json could not be read and could not be "
                                   "kept aside (")
                  .size(),
              1u);

    library().add(libPill("Second", "url"));
    const std::string stamp = ConfigManager::backupStamp(platform::Clock::shared().now());
    const std::string aside = "library.json.bak-decodefail-" + stamp;
    EXPECT_EQ(stored(aside), original);
    EXPECT_EQ(messagesStartingWith("[LIBRARY] library.json could not be read — kept as " + aside +
                                   " before it is replaced")
                  .size(),
              1u);
    EXPECT_EQ(storedList<Entry>("library.json").size(), 2u);

    // Kept aside once: later writes just replace.
    library().add(libPill("Third", "url"));
    EXPECT_EQ(storedList<Entry>("library.json").size(), 3u);
    EXPECT_EQ(messagesStartingWith("[LIBRARY] library.json could not be read").size(), 2u);
}

}  // namespace
}  // namespace kestramond::testing
