/*
 * Stops file writes at chosen steps in a child process and checks from the parent what is left on
 * disk. crashDuring takes a step, a path and the work to do, and its exit code tells whether the
 * step was reached. The parent then reads the folder through names and temporaries. The later
 * tests cover the other half of the recovery: which names count as temporary, and which leftovers
 * removeLeftoverTemporaries deletes given a cut-off time. Files made during a test are newer than
 * the process start, so age must backdate them before a clean-up can take them.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/foundation/Files.h"
#include "Platform/testing/PlatformFixture.h"
#include "tests/platform/foundation/CrashChild.h"

namespace {

using platform::Date;
using platform::FileFaults;
using platform::FileOperation;
using platform::Files;
using platform::testing::crashDuring;
using platform::testing::runInChild;
namespace fs = std::filesystem;

class FilesCrashSafetyTest : public platform::testing::PlatformFixture {
protected:
    // A folder that cannot be listed reads as empty. The list comes in name order, which the
    // comparisons below rely on.
    std::vector<std::string> names() {
        return Files::list(home()).value_or(std::vector<std::string>{});
    }
    std::vector<std::string> temporaries() {
        std::vector<std::string> out;
        for (const auto& name : names())
            if (Files::isTemporaryName(name)) out.push_back(name);
        return out;
    }
    // Moves a file's modification time far into the past, as if an earlier process wrote it.
    void age(const fs::path& path) {
        // Sets both access and modification time. AT_SYMLINK_NOFOLLOW changes a link's own time
        // and leaves its target's alone.
        const timespec times[2] = {{946684800, 0}, {946684800, 0}};  // 2000-01-01
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
    }
};

// The two contents differ in letter and in length (4001 and 6001 bytes), so a cut-off file or a
// mix of both equals neither.
const std::string kOld = std::string(4000, 'o') + "\n";
const std::string kNew = std::string(6000, 'n') + "\n";

// Every way of writing a file, stopped dead at every step: the file is afterwards absent, the
// old bytes or the new bytes, and what else is left is only temporary files start-up removes.
TEST_F(FilesCrashSafetyTest, ACrashAtAnyStepLeavesNoTornFile) {
    const fs::path path = home() / "config.json";
    const fs::path source = home() / "source";
    enum class Kind { atomic, exclusive, copy };
    struct Case {
        const char* name;
        Kind kind;
        bool oldFile;  // whether a file is at `path` before (only an atomic write replaces one)
    };
    const Case kinds[] = {{"atomic write over a file", Kind::atomic, true},
                          {"atomic write of a new file", Kind::atomic, false},
                          {"exclusive create", Kind::exclusive, false},
                          {"copy", Kind::copy, false}};
    // With the four cases this gives 24 rounds. The steps a case does not take are run too, and
    // must then let the write finish.
    const FileOperation steps[] = {
        FileOperation::createExclusive, FileOperation::copy, FileOperation::createTemporary,
        FileOperation::write,           FileOperation::sync, FileOperation::rename};
    for (const Case& kind : kinds) {
        for (FileOperation step : steps) {
            SCOPED_TRACE(std::string(kind.name) + ", step " +
                         std::to_string(static_cast<int>(step)));
            // Each round starts from an empty folder, so a temporary file left by the previous
            // crash cannot affect this one.
            for (const auto& name : names()) ASSERT_TRUE(Files::remove(home() / name));
            if (kind.oldFile) {
                ASSERT_TRUE(Files::writeAtomically(path, kOld));
            }
            // The source is written in every round, though only the copy reads it, so the name
            // check at the end must allow for it.
            ASSERT_TRUE(Files::writeAtomically(source, kNew));

            const int code = crashDuring(step, path, [&] {
                switch (kind.kind) {
                    case Kind::atomic:
                        Files::writeAtomically(path, kNew);
                        break;
                    case Kind::exclusive:
                        Files::createExclusive(path, kNew);
                        break;
                    case Kind::copy:
                        Files::copy(source, path);
                        break;
                }
            });
            // createExclusive belongs to the exclusive kind and copy to the copy kind; the other
            // four steps are common to all kinds. An atomic write told to crash at copy never gets
            // there, so it runs to its end and the code is 0.
            const bool stepTaken =
                !(step == FileOperation::createExclusive && kind.kind != Kind::exclusive) &&
                !(step == FileOperation::copy && kind.kind != Kind::copy);
            EXPECT_EQ(code, stepTaken ? FileFaults::kCrashExitCode : 0);

            auto after = Files::read(path);
            if (after.ok()) {
                // The old bytes are acceptable only where an old file existed; in the other cases
                // the choice is the new bytes or no file.
                EXPECT_TRUE(after.bytes == kNew || (kind.oldFile && after.bytes == kOld))
                    << after.bytes.size() << " bytes";
            } else {
                EXPECT_EQ(after.error, ENOENT);
            }
            if (stepTaken) {
                // An absent file is compared as an empty string. For the atomic write over a file,
                // a crash at sync must still show the 4001 old bytes.
                EXPECT_EQ(after.ok() ? after.bytes : "", kind.oldFile ? kOld : "")
                    << "a crash before the rename or link keeps what was there";
            }
            for (const auto& name : names())
                EXPECT_TRUE(name == "config.json" || name == "source" ||
                            Files::isTemporaryName(name))
                    << name;
        }
    }
}

TEST_F(FilesCrashSafetyTest, ExclusiveCreateLeavesNothingBehindAndRefusesAnyExistingItem) {
    const fs::path path = home() / "config.json";
    ASSERT_TRUE(Files::createExclusive(path, "first"));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask 07777 takes in the setuid, setgid and sticky bits, so a stray special bit fails the
    // check too.
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(names(), std::vector<std::string>{"config.json"});

    // A dangling symbolic link counts as an existing item: its target is never created.
    const fs::path link = home() / "link.json";
    ASSERT_EQ(::symlink((home() / "target.json").c_str(), link.c_str()), 0);
    EXPECT_EQ(Files::createExclusive(link, "x").error, EEXIST);
    EXPECT_FALSE(Files::exists(home() / "target.json"));

    // A failure midway leaves neither the file nor its temporary file.
    for (FileOperation step : {FileOperation::createExclusive, FileOperation::write}) {
        // The count of 1 uses the fault up in a single failure, so the second round meets only its
        // own fault.
        FileFaults::inject(step, home() / "new.json", ENOSPC, 1);
        EXPECT_EQ(Files::createExclusive(home() / "new.json", "x").error, ENOSPC);
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"config.json", "link.json"}));
}

TEST_F(FilesCrashSafetyTest, WhereTheNoReplaceRenameIsRefusedAHardLinkStandsIn) {
    // Makes Files take its other route, where a hard link claims the target name. A link call
    // fails with EEXIST on a taken name, so the refusal to overwrite must hold here as well.
    FileFaults::refuseNoReplaceRename();
    const fs::path path = home() / "config.json";
    ASSERT_TRUE(Files::createExclusive(path, kNew));
    EXPECT_EQ(Files::createExclusive(path, "other").error, EEXIST);
    ASSERT_TRUE(Files::copy(path, home() / "backup"));
    EXPECT_EQ(Files::copy(path, home() / "backup").error, EEXIST);
    EXPECT_EQ(Files::read(path).bytes, kNew);
    EXPECT_EQ(Files::read(home() / "backup").bytes, kNew);
    EXPECT_EQ(names(), (std::vector<std::string>{"backup", "config.json"}));

    // Stopped between the link and the removal of the temporary name: the file is whole, and
    // the temporary file is one start-up removes.
    const fs::path other = home() / "other.json";
    // On this route, removing the temporary name comes after the link. A crash there leaves two
    // names: the finished file and one temporary.
    EXPECT_EQ(
        crashDuring(FileOperation::remove, other, [&] { Files::createExclusive(other, kNew); }),
        FileFaults::kCrashExitCode);
    EXPECT_EQ(Files::read(other).bytes, kNew);
    ASSERT_EQ(temporaries().size(), 1u);
    const std::vector<std::string> left = temporaries();
    // The child wrote this file after the parent started, so without backdating it would be newer
    // than the cut-off and stay.
    age(home() / left.front());
    EXPECT_EQ(Files::removeLeftoverTemporaries(home(), Files::processStart()), left);
    EXPECT_TRUE(temporaries().empty());
}

TEST_F(FilesCrashSafetyTest, TemporaryNamesAreExactlyTheOnesFilesMakes) {
    struct Case {
        const char* name;
        bool temporary;
    };
    // A temporary name has a leading dot, a non-empty file name, ".tmp-" and exactly six letters
    // or digits. "a1B2c" is one short, "a1B2c34" one too long, "a1B2_3" has an underscore, and
    // ".tmp-a1B2c3" has no file name before the suffix.
    const Case cases[] = {
        {".config.json.tmp-a1B2c3", true},
        {".binary-stamp.txt.tmp-ZZZZZZ", true},
        {".x.tmp-000000", true},
        {"config.json.tmp-a1B2c3", false},
        {".config.json.tmp-a1B2c", false},
        {".config.json.tmp-a1B2c34", false},
        {".tmp-a1B2c3", false},
        {".config.json.tmp-a1B2_3", false},
        {".config.json.bak-a1B2c3", false},
        {"config.json", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Files::isTemporaryName(c.name), c.temporary) << c.name;
}

TEST_F(FilesCrashSafetyTest, LeftoversOlderThanTheCutOffAreRemovedAndNothingElse) {
    // This file is old and lies behind a link with a temporary name. If the clean-up followed the
    // link, this content would be lost.
    const fs::path elsewhere = home() / "elsewhere";
    ASSERT_TRUE(Files::createDirectories(elsewhere));
    ASSERT_TRUE(Files::write(elsewhere / "precious", "keep"));
    age(elsewhere / "precious");

    const char* oldTemporaries[] = {".config.json.tmp-a1B2c3", ".menu-layouts.json.tmp-Q9w8e7"};
    for (const char* name : oldTemporaries) {
        ASSERT_TRUE(Files::write(home() / name, "half"));
        age(home() / name);
    }
    // Each item from here on misses one condition for removal. This one has a matching name but is
    // too new; the next is old but lacks the leading dot; the link and the folder are old and well
    // named but are not regular files.
    ASSERT_TRUE(Files::write(home() / ".config.json.tmp-fresh1", "being written"));
    ASSERT_TRUE(Files::write(home() / "config.json.tmp-a1B2c3", "not ours"));
    age(home() / "config.json.tmp-a1B2c3");
    ASSERT_EQ(::symlink((elsewhere / "precious").c_str(), (home() / ".link.tmp-abcdef").c_str()),
              0);
    age(home() / ".link.tmp-abcdef");
    ASSERT_TRUE(Files::createDirectories(home() / ".folder.tmp-abcdef"));
    age(home() / ".folder.tmp-abcdef");

    const Date cutOff = Date::fromSecondsSince1970(Files::processStart().secondsSince1970);
    EXPECT_EQ(
        Files::removeLeftoverTemporaries(home(), cutOff),
        (std::vector<std::string>{".config.json.tmp-a1B2c3", ".menu-layouts.json.tmp-Q9w8e7"}));
    EXPECT_EQ(names(), (std::vector<std::string>{".config.json.tmp-fresh1", ".folder.tmp-abcdef",
                                                 ".link.tmp-abcdef", "config.json.tmp-a1B2c3",
                                                 "elsewhere"}));
    EXPECT_EQ(Files::read(elsewhere / "precious").bytes, "keep");
    // A missing folder counts as having nothing to remove.
    EXPECT_TRUE(Files::removeLeftoverTemporaries(home() / "missing", cutOff).empty());
}

TEST_F(FilesCrashSafetyTest, TheProcessStartIsThisProcesssOwn) {
    const Date parent = Files::processStart();
    timespec real{};
    ::clock_gettime(CLOCK_REALTIME, &real);
    // tv_sec drops the fraction, so a process started at 100.5 and checked at 100.9 compares
    // against 100; the added second allows for that. The lower bound of one day catches a value on
    // another scale, such as seconds since boot.
    EXPECT_LE(parent.secondsSince1970, static_cast<double>(real.tv_sec) + 1);
    EXPECT_GT(parent.secondsSince1970, static_cast<double>(real.tv_sec) - 24 * 3600);

    // A child started later: what the parent left is older than the child.
    const int code = runInChild([&] {
        const Date child = Files::processStart();
        const bool later = child.secondsSince1970 >= parent.secondsSince1970;
        ::_exit(later ? 0 : 1);
    });
    EXPECT_EQ(code, 0);
}

}  // namespace
