#include "Platform/foundation/Files.h"

#include <sys/stat.h>

#include "Platform/testing/PlatformFixture.h"

namespace {

using platform::FileFaults;
using platform::FileOperation;
using platform::Files;
namespace fs = std::filesystem;

class FilesTest : public platform::testing::PlatformFixture {
protected:
    std::string contents(const fs::path& p) { return Files::read(p).bytes; }
    std::vector<std::string> folderNames() { return Files::list(home()).value_or(std::vector<std::string>{}); }
};

// A failure at any step of an atomic write leaves the old file byte for byte, and no temporary
// file behind.
TEST_F(FilesTest, AtomicWriteThatFailsMidwayLeavesTheOldFile) {
    const fs::path path = home() / "config.json";
    const std::string old = "{\n  \"version\": 13\n}\n";
    struct Case {
        const char* name;
        FileOperation step;
    };
    const Case cases[] = {{"temporary file", FileOperation::createTemporary},
                          {"writing", FileOperation::write},
                          {"sync", FileOperation::sync},
                          {"rename", FileOperation::rename}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Files::write(path, old));
        FileFaults::inject(c.step, path, ENOSPC);
        auto result = Files::writeAtomically(path, "{\"version\": 14}");
        FileFaults::clear();

        EXPECT_FALSE(result);
        EXPECT_EQ(result.step, c.step);
        EXPECT_EQ(result.error, ENOSPC);
        EXPECT_EQ(contents(path), old);
        EXPECT_EQ(folderNames(), std::vector<std::string>{"config.json"});
    }
    EXPECT_TRUE(Files::writeAtomically(path, "new"));
    EXPECT_EQ(contents(path), "new");
    EXPECT_EQ(folderNames(), std::vector<std::string>{"config.json"});
}

TEST_F(FilesTest, AtomicWriteReplacesTheFileAndKeepsItsPermissions) {
    const fs::path path = home() / "settings.json";
    ASSERT_TRUE(Files::writeAtomically(path, "first"));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);

    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    auto before = Files::info(path);
    ASSERT_TRUE(Files::writeAtomically(path, "second"));
    auto after = Files::info(path);
    ASSERT_TRUE(before && after);
    EXPECT_NE(before->inode, after->inode);  // a new file took the name
    EXPECT_EQ(after->size, 6u);
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(FilesTest, FaultsMatchTheirPathAndCountDown) {
    const fs::path a = home() / "a", b = home() / "b";
    FileFaults::inject(FileOperation::read, a, EACCES, 2);
    ASSERT_TRUE(Files::write(a, "A"));
    ASSERT_TRUE(Files::write(b, "B"));

    EXPECT_EQ(Files::read(b).bytes, "B");
    EXPECT_EQ(Files::read(a).error, EACCES);
    EXPECT_EQ(Files::read(a).error, EACCES);
    EXPECT_EQ(Files::read(a).bytes, "A");

    FileFaults::inject(FileOperation::createDirectories);  // every path
    EXPECT_EQ(Files::createDirectories(home() / "x" / "y").error, EIO);
    EXPECT_FALSE(Files::exists(home() / "x"));
}

TEST_F(FilesTest, CopyNeverOverwritesAndCopiesWholeFolders) {
    const fs::path from = home() / "plain", to = home() / "dev";
    ASSERT_TRUE(Files::createDirectories(from / "icons"));
    ASSERT_TRUE(Files::write(from / "config.json", "{}"));
    ASSERT_TRUE(Files::write(from / "icons" / "star.png", "PNG"));

    ASSERT_TRUE(Files::copy(from, to));
    EXPECT_EQ(contents(to / "config.json"), "{}");
    EXPECT_EQ(contents(to / "icons" / "star.png"), "PNG");

    ASSERT_TRUE(Files::write(from / "config.json", "changed"));
    auto again = Files::copy(from / "config.json", to / "config.json");
    EXPECT_EQ(again.error, EEXIST);
    EXPECT_EQ(contents(to / "config.json"), "{}");
    EXPECT_EQ(Files::copy(from, to).error, EEXIST);
}

// A move never replaces what is at its target, with the no-replace rename or without it (a hard
// link for a file, a look before the rename for a folder).
TEST_F(FilesTest, MoveWithoutReplacingRefusesATakenName) {
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused);
        FileFaults::refuseNoReplaceRename(refused);
        const fs::path base = home() / (refused ? "linked" : "renamed");
        ASSERT_TRUE(Files::createDirectories(base / "folder"));
        ASSERT_TRUE(Files::write(base / "a.txt", "a"));
        ASSERT_TRUE(Files::write(base / "b.txt", "b"));
        EXPECT_EQ(Files::moveWithoutReplacing(base / "a.txt", base / "b.txt").error, EEXIST);
        EXPECT_EQ(contents(base / "a.txt"), "a");
        EXPECT_EQ(contents(base / "b.txt"), "b");
        ASSERT_TRUE(Files::moveWithoutReplacing(base / "a.txt", base / "c.txt"));
        EXPECT_FALSE(Files::exists(base / "a.txt"));
        EXPECT_EQ(contents(base / "c.txt"), "a");
        EXPECT_EQ(Files::moveWithoutReplacing(base / "folder", base / "c.txt").error, EEXIST);
        ASSERT_TRUE(Files::moveWithoutReplacing(base / "folder", base / "moved"));
        EXPECT_TRUE(fs::is_directory(base / "moved"));
    }
    FileFaults::clear();
}

TEST_F(FilesTest, ExclusiveCreateRefusesAnExistingFile) {
    const fs::path backup = home() / "config.json.bak-decodefail-20260302-093000";
    ASSERT_TRUE(Files::createExclusive(backup, "first"));
    EXPECT_EQ(Files::createExclusive(backup, "second").error, EEXIST);
    EXPECT_EQ(contents(backup), "first");
}

TEST_F(FilesTest, MissingItemsAreReportedAsMissing) {
    const fs::path missing = home() / "missing";
    EXPECT_EQ(Files::read(missing).error, ENOENT);
    EXPECT_EQ(Files::remove(missing).error, ENOENT);
    EXPECT_EQ(Files::rename(missing, home() / "elsewhere").error, ENOENT);
    EXPECT_FALSE(Files::size(missing));
    EXPECT_FALSE(Files::list(missing));
}

TEST_F(FilesTest, AppendAddsToTheEndAndRemoveTakesFoldersWithTheirContent) {
    const fs::path log = home() / "logs" / "debug.log";
    ASSERT_TRUE(Files::createDirectories(log.parent_path()));
    ASSERT_TRUE(Files::append(log, "one\n"));
    ASSERT_TRUE(Files::append(log, "two\n"));
    EXPECT_EQ(contents(log), "one\ntwo\n");
    EXPECT_EQ(Files::size(log), 8u);
    ASSERT_TRUE(Files::remove(log.parent_path()));
    EXPECT_FALSE(Files::exists(log.parent_path()));
}

}  // namespace
