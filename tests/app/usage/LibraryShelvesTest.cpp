// The deleted pills and the shared folder.

#include <gtest/gtest.h>

#include "LibraryFixture.h"
#include "Kestramond/config/CommunityPreset.h"
#include "Platform/runtime/Timer.h"

namespace kestramond::testing {
namespace {

using Deleted = PillLibrary::DeletedEntry;

class LibraryShelves : public LibraryFixture {
protected:
    void SetUp() override {
        LibraryFixture::SetUp();
        put("history.json", "[]");
    }
    std::vector<std::string> labels() {
        std::vector<std::string> out;
        for (const Deleted& e : library().deleted()) out.push_back(e.slice.label + "@" + e.sourceMenu);
        return out;
    }
};

// This test verifies the archive's log lines and order: one pill by its label ('pill' when it
// has none), several by their number, the newest first in the order given.
TEST_F(LibraryShelves, ArchivingLogsAndPutsTheNewestFirst) {
    PillLibrary& store = library();
    for (int i = 0; i < 12; ++i) store.archiveDeleted({libPill("old" + std::to_string(i), "url")}, "Main");
    clearMessages();
    store.archiveDeleted({libPill("Mail", "launch")}, "Main");
    store.archiveDeleted({libPill("", "url")}, "Work");
    store.archiveDeleted({libPill("a", "url"), libPill("b", "url"), libPill("c", "url")}, "Safari");
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "[LIBRARY] archived 'Mail' from Main — 13 in pill-history.json",
                              "[LIBRARY] archived 'pill' from Work — 14 in pill-history.json",
                              "[LIBRARY] archived 3 pills from Safari — 17 in pill-history.json",
                          }));
    const std::vector<std::string> shelf = labels();
    EXPECT_EQ(std::vector<std::string>(shelf.begin(), shelf.begin() + 5),
              (std::vector<std::string>{"a@Safari", "b@Safari", "c@Safari", "@Work", "Mail@Main"}));
    EXPECT_EQ(store.deleted()[0].deletedAt, store.deleted()[2].deletedAt);
    EXPECT_EQ(storedList<Deleted>("pill-history.json"), store.deleted());

    clearMessages();
    const std::string before = *stored("pill-history.json");
    store.archiveDeleted({}, "Main");
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(stored("pill-history.json"), before);
}

// This test verifies the replacement rule: the same id anywhere, or the same content from the same
// layer, moves the record to the front with the new date; the same content from another layer
// stays beside it.
TEST_F(LibraryShelves, ADeletedPillReplacesItsOlderRecord) {
    PillLibrary& store = library();
    const SliceConfig mail = libPill("Mail", "launch", "x");
    store.archiveDeleted({mail}, "Main");
    store.archiveDeleted({libPill("Notes", "launch")}, "Main");
    advance(60);
    store.archiveDeleted({mail}, "Elsewhere");  // same id
    EXPECT_EQ(labels(), (std::vector<std::string>{"Mail@Elsewhere", "Notes@Main"}));
    EXPECT_GT(store.deleted()[0].deletedAt, store.deleted()[1].deletedAt);

    SliceConfig copy = mail;
    copy.id = platform::Uuid::random();
    copy.icon = "other icon";  // not part of the rule
    store.archiveDeleted({copy}, "Elsewhere");
    EXPECT_EQ(labels(), (std::vector<std::string>{"Mail@Elsewhere", "Notes@Main"}));
    EXPECT_EQ(store.deleted()[0].slice.id, copy.id);

    SliceConfig fromA = mail;
    fromA.id = platform::Uuid::random();
    store.archiveDeleted({fromA}, "A");
    EXPECT_EQ(labels(), (std::vector<std::string>{"Mail@A", "Mail@Elsewhere", "Notes@Main"}));

    SliceConfig otherScript = fromA;
    otherScript.id = platform::Uuid::random();
    otherScript.script = "y";
    store.archiveDeleted({otherScript}, "A");
    EXPECT_EQ(store.deleted().size(), 4u);
}

TEST_F(LibraryShelves, TheFiftyFirstDropsTheOldestAndClearingRewrites) {
    PillLibrary& store = library();
    for (int i = 0; i < 51; ++i) store.archiveDeleted({libPill("p" + std::to_string(i), "url")}, i % 2 ? "Odd" : "Even");
    ASSERT_EQ(store.deleted().size(), 50u);
    EXPECT_EQ(store.deleted().front().slice.label, "p50");
    EXPECT_EQ(store.deleted().back().slice.label, "p1");

    clearMessages();
    store.clearDeleted("Odd");
    EXPECT_EQ(store.deleted().size(), 25u);
    EXPECT_EQ(store.deleted().front().slice.label, "p50");
    EXPECT_EQ(store.deleted().back().slice.label, "p2");
    std::filesystem::remove(file("pill-history.json"));
    store.clearDeleted("Nowhere");
    EXPECT_EQ(store.deleted().size(), 25u);
    EXPECT_EQ(storedList<Deleted>("pill-history.json"), store.deleted()) << "rewritten unchanged";
    EXPECT_TRUE(messages().empty());
}

// This test verifies the shared folder: made when read, presets and single pills in listing
// order, case-sensitive extensions, a preset refused whole with one line, and the cache kept
// until the folder's date changes.
TEST_F(LibraryShelves, SharedPillsComeFromPresetsAndPillFiles) {
    PillLibrary& store = library();
    const std::filesystem::path shared = file("shared");
    EXPECT_TRUE(store.sharedPills().empty());
    EXPECT_TRUE(std::filesystem::is_directory(shared));

    const auto preset = [](const std::string& name, std::vector<SliceConfig> pills) {
        CommunityPreset p;
        p.schema = 1;
        p.menu = "universal";
        p.name = name;
        p.author = "me";
        p.version = 1;
        p.pills = std::move(pills);
        return *p.encoded();
    };
    put("shared/a-tools.json", preset("Tools", {libPill("One", "url", "https://1"),
                                               libPill("Two", "url", "https://2"),
                                               libPill("Three", "url", "https://3")}));
    put("shared/b-risky.json", preset("Risky", {libPill("Fine", "url", "https://f"),
                                               libPill("Run", "shell", "rm -rf ~")}));
    put("shared/Timer.json", libPill("Wait", "wait", "1000").encode());
    put("shared/notes.JSON", libPill("Hidden", "url").encode());
    put("shared/broken.json", "{");
    std::filesystem::create_directories(shared / "inner.json");

    std::vector<std::string> found;
    for (const PillLibrary::SharedPill& p : store.sharedPills()) found.push_back(p.name + ":" + p.slice.label);
    EXPECT_EQ(found, (std::vector<std::string>{"Timer:Wait", "Tools:One", "Tools:Two", "Tools:Three"}));
    const std::vector<std::string> refused = messagesStartingWith("[SHARED] refused 'b-risky.json': [");
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(messagesStartingWith("[SHARED]").size(), 1u);

    // Unchanged folder: the cached list, without a listing.
    platform::FileFaults::inject(platform::FileOperation::list, shared);
    EXPECT_EQ(store.sharedPills().size(), 4u);
    // A new file changes the folder's date: listed again (and a failed listing gives nothing).
    put("shared/z.json", libPill("Z", "url").encode());
    EXPECT_TRUE(store.sharedPills().empty());
    platform::FileFaults::clear();
    EXPECT_EQ(store.sharedPills().size(), 5u);

    std::filesystem::remove_all(shared);
    EXPECT_TRUE(store.sharedPills().empty());
    EXPECT_TRUE(std::filesystem::is_directory(shared)) << "made again";
}

// This test verifies a single-pill file in the shared folder passes the same policy as a preset:
// a shell or script pill under any label, a paste that presses Return and a link to a local path
// are refused with one line each, at any depth; harmless pills are offered.
TEST_F(LibraryShelves, SinglePillFilesPassTheSharingPolicy) {
    PillLibrary& store = library();
    SliceConfig pasteReturn = libPill("Paste", "paste", "rm -rf ~");
    pasteReturn.pasteThenReturn = true;
    SliceConfig folder = libPill("Folder", "submenu");
    folder.children = std::vector<SliceConfig>{libPill("Inner", "applescript", "do shell script \"id\"")};
    std::filesystem::create_directories(file("shared"));
    put("shared/copy.json", libPill("Copy (harmless)", "shell", "touch ~/owned").encode());
    put("shared/paste.json", pasteReturn.encode());
    put("shared/path.json", libPill("Docs", "url", "/etc").encode());
    put("shared/folder.json", folder.encode());
    put("shared/site.json", libPill("Site", "url", "https://example.com").encode());

    std::vector<std::string> found;
    for (const PillLibrary::SharedPill& p : store.sharedPills()) found.push_back(p.name + ":" + p.slice.label);
    EXPECT_EQ(found, (std::vector<std::string>{"site:Site"}));
    EXPECT_EQ(messagesStartingWith("[SHARED] refused"),
              (std::vector<std::string>{"[SHARED] refused 'copy.json': [\"Copy (harmless)\"]",
                                        "[SHARED] refused 'folder.json': [\"Inner\"]",
                                        "[SHARED] refused 'paste.json': [\"Paste\"]",
                                        "[SHARED] refused 'path.json': [\"Docs\"]"}));
}

}  // namespace
}  // namespace kestramond::testing
