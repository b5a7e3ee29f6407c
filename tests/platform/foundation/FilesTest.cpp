/*
 * Exercises the file operations on real files in the fixture's home folder: atomic and exclusive
 * writes, copies, moves, appends, removal and bounded reads. Failures are provoked with
 * FileFaults, which makes a chosen step on a path fail with a given errno, or by placing awkward
 * items such as FIFOs and link loops. The checks then look at three things: the error reported,
 * the bytes at the target and the names left in the folder. Faults are state outside the test
 * object, so a test that leaves one armed must clear it before it goes on.
 */
#include "Platform/foundation/Files.h"

#include <sys/stat.h>
#include <unistd.h>

#include "Platform/testing/PlatformFixture.h"

namespace {

using platform::FileFaults;
using platform::FileOperation;
using platform::Files;
namespace fs = std::filesystem;

class FilesTest : public platform::testing::PlatformFixture {
protected:
    // Drops the error, and a failed read has no bytes, so this proves most when the expected text
    // is not empty.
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
        // Puts the old content back so that the cases do not depend on one another.
        ASSERT_TRUE(Files::write(path, old));
        FileFaults::inject(c.step, path, ENOSPC);
        auto result = Files::writeAtomically(path, "{\"version\": 14}");
        // Cleared before the checks, so that the fault cannot touch the file operations they make.
        FileFaults::clear();

        EXPECT_FALSE(result);
        // The result names the step that failed as well as the errno, which is how a caller can
        // tell a failed rename from a full disk while writing.
        EXPECT_EQ(result.step, c.step);
        EXPECT_EQ(result.error, ENOSPC);
        EXPECT_EQ(contents(path), old);
        EXPECT_EQ(folderNames(), std::vector<std::string>{"config.json"});
    }
    // With no fault set the same path takes a normal write, so the failures left nothing that
    // blocks it.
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

    // 0600 differs from the 0644 a new file gets, so the last check passes only if the mode was
    // carried over from the replaced file.
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    auto before = Files::info(path);
    ASSERT_TRUE(Files::writeAtomically(path, "second"));
    auto after = Files::info(path);
    ASSERT_TRUE(before && after);
    // The old file still holds its inode while its replacement is written, so the two numbers must
    // differ. Equal ones would mean the file was rewritten in place.
    EXPECT_NE(before->inode, after->inode);  // a new file took the name
    EXPECT_EQ(after->size, 6u);
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(FilesTest, FaultsMatchTheirPathAndCountDown) {
    const fs::path a = home() / "a", b = home() / "b";
    // Armed for two reads of a. Writing a does not use it up, and neither does reading b: the next
    // two reads of a fail and the third succeeds.
    FileFaults::inject(FileOperation::read, a, EACCES, 2);
    ASSERT_TRUE(Files::write(a, "A"));
    ASSERT_TRUE(Files::write(b, "B"));

    EXPECT_EQ(Files::read(b).bytes, "B");
    EXPECT_EQ(Files::read(a).error, EACCES);
    EXPECT_EQ(Files::read(a).error, EACCES);
    EXPECT_EQ(Files::read(a).bytes, "A");

    FileFaults::inject(FileOperation::createDirectories);  // every path
    // Without an explicit errno the fault reports EIO. The parent x must not appear either.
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

    // The source now differs from the copy, so an overwrite would show in the content.
    ASSERT_TRUE(Files::write(from / "config.json", "changed"));
    auto again = Files::copy(from / "config.json", to / "config.json");
    EXPECT_EQ(again.error, EEXIST);
    EXPECT_EQ(contents(to / "config.json"), "{}");
    // An existing target folder is refused as a whole, not merged into.
    EXPECT_EQ(Files::copy(from, to).error, EEXIST);
}

// A move never replaces what is at its target, with the no-replace rename or without it (a hard
// link for a file, a look before the rename for a folder).
TEST_F(FilesTest, MoveWithoutReplacingRefusesATakenName) {
    // Runs the same steps on both routes, each in its own base folder so that the first round's
    // files do not take the second round's names.
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused);
        FileFaults::refuseNoReplaceRename(refused);
        const fs::path base = home() / (refused ? "linked" : "renamed");
        ASSERT_TRUE(Files::createDirectories(base / "folder"));
        ASSERT_TRUE(Files::write(base / "a.txt", "a"));
        ASSERT_TRUE(Files::write(base / "b.txt", "b"));
        // A plain rename would replace b.txt without any error, so both files are checked for
        // their own content afterwards.
        EXPECT_EQ(Files::moveWithoutReplacing(base / "a.txt", base / "b.txt").error, EEXIST);
        EXPECT_EQ(contents(base / "a.txt"), "a");
        EXPECT_EQ(contents(base / "b.txt"), "b");
        ASSERT_TRUE(Files::moveWithoutReplacing(base / "a.txt", base / "c.txt"));
        EXPECT_FALSE(Files::exists(base / "a.txt"));
        EXPECT_EQ(contents(base / "c.txt"), "a");
        // The taken name counts whatever its kind: a folder may not land on a file, and the error
        // is the same EEXIST.
        EXPECT_EQ(Files::moveWithoutReplacing(base / "folder", base / "c.txt").error, EEXIST);
        ASSERT_TRUE(Files::moveWithoutReplacing(base / "folder", base / "moved"));
        EXPECT_TRUE(fs::is_directory(base / "moved"));
    }
    // The last round leaves the rename refused, so this restores the normal route.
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
    // size and list return an empty optional here, which keeps a missing item apart from an empty
    // file or folder.
    EXPECT_FALSE(Files::size(missing));
    EXPECT_FALSE(Files::list(missing));
}

TEST_F(FilesTest, AppendAddsToTheEndAndRemoveTakesFoldersWithTheirContent) {
    const fs::path log = home() / "logs" / "debug.log";
    ASSERT_TRUE(Files::createDirectories(log.parent_path()));
    // The first append creates the file; its folder has to exist already. Two lines of 4 bytes
    // give the size of 8.
    ASSERT_TRUE(Files::append(log, "one\n"));
    ASSERT_TRUE(Files::append(log, "two\n"));
    EXPECT_EQ(contents(log), "one\ntwo\n");
    EXPECT_EQ(Files::size(log), 8u);
    ASSERT_TRUE(Files::remove(log.parent_path()));
    EXPECT_FALSE(Files::exists(log.parent_path()));
}

// A read never waits on what is not a file and never takes more than its limit: a FIFO (no
// writer ever comes), a link to an endless device, a folder and an oversized file are refused at
// once, each with its reason; a copy refuses them alike.
TEST_F(FilesTest, ReadsTakeOnlyRegularFilesUpToTheirLimit) {
    // A plain blocking open of a FIFO for reading waits for a writer, so a regression here would
    // hang the test rather than fail it.
    const fs::path fifo = home() / "fifo.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path endless = home() / "endless.json";
    // The read goes through the link, so the refusal names the kind of the target, a character
    // device.
    fs::create_symlink("/dev/zero", endless);
    const fs::path folder = home() / "folder.json";
    fs::create_directories(folder);
    const fs::path large = home() / "large.json";
    ASSERT_TRUE(Files::write(large, std::string(100, 'x')));
    struct Case {
        fs::path path;
        std::uint64_t limit;
        int error;
        const char* message;
    };
    // The limit is inclusive: the 100-byte file is refused at 99 and read whole at 100.
    const Case cases[] = {
        {fifo, Files::kReadLimit, ENODEV, "not a regular file (a FIFO)"},
        {endless, Files::kReadLimit, ENODEV, "not a regular file (a character device)"},
        {folder, Files::kReadLimit, EISDIR, "Is a directory"},
        {large, 99, EFBIG, "larger than 99 bytes"},
        {large, 100, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.filename().string() + " limit " + std::to_string(c.limit));
        const auto read = Files::read(c.path, c.limit);
        EXPECT_EQ(read.error, c.error);
        EXPECT_EQ(read.message(), c.message);
        // A refused read hands back no partial content, even for the file that is just one byte
        // too long.
        EXPECT_EQ(read.bytes.size(), c.error ? 0u : 100u);
    }
    EXPECT_EQ(Files::read(large).bytes.size(), 100u);
    // follow is needed to reach the target; a default copy of a link makes another link and would
    // not open the device.
    EXPECT_EQ(Files::copy(fifo, home() / "fifo-copy", Files::Links::follow).message(),
              "not a regular file (a FIFO)");
    EXPECT_EQ(Files::copy(endless, home() / "endless-copy", Files::Links::follow).message(),
              "not a regular file (a character device)");
    EXPECT_FALSE(Files::exists(home() / "fifo-copy"));
    EXPECT_FALSE(fs::is_symlink(home() / "endless-copy"));
}

// A configuration kept with the user's dotfiles is a link: a replacement goes to the file the
// links end at and the links stay; a backup that follows the link is a real copy.
TEST_F(FilesTest, WritesGoThroughLinksToTheirTargetAndBackupsCopyTheTarget) {
    fs::create_directories(home() / "dotfiles" / "kestramond");
    const fs::path real = home() / "dotfiles" / "kestramond" / "config.json";
    ASSERT_TRUE(Files::write(real, "old"));
    ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
    fs::create_directories(home() / "config");
    const fs::path hop = home() / "dotfiles" / "current.json";
    // The chain is config/config.json, then dotfiles/current.json, then kestramond/config.json.
    // The last hop is resolved from dotfiles, so resolving it from the first link's folder would
    // miss the file.
    fs::create_symlink("kestramond/config.json", hop);  // relative to the link's folder
    const fs::path link = home() / "config" / "config.json";
    fs::create_symlink(hop, link);

    // Renaming a new file onto the link's own name would turn the link into a regular file and
    // leave the real one old. The whole chain must be followed before the replacement.
    ASSERT_TRUE(Files::writeAtomically(link, "new"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_symlink(hop));
    EXPECT_EQ(contents(real), "new");
    struct stat st {};
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // No temporary file is left beside the link.
    EXPECT_EQ(Files::list(home() / "config"), std::vector<std::string>{"config.json"});

    ASSERT_TRUE(Files::copy(link, home() / "config" / "backup", Files::Links::follow));
    EXPECT_FALSE(fs::is_symlink(home() / "config" / "backup"));
    EXPECT_EQ(contents(home() / "config" / "backup"), "new");
    // Without follow the link itself is copied.
    ASSERT_TRUE(Files::copy(link, home() / "config" / "as-link"));
    EXPECT_TRUE(fs::is_symlink(home() / "config" / "as-link"));

    // A link that names itself is refused, nothing written.
    const fs::path loop = home() / "config" / "loop.json";
    fs::create_symlink("loop.json", loop);
    EXPECT_EQ(Files::writeAtomically(loop, "x").error, ELOOP);
}

}  // namespace
