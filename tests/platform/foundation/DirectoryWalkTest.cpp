/*
 * Checks the order, levels and filters of a directory walk over a small tree built under the
 * fixture's home folder, and how system paths are rebased. The tests call make and file to lay out
 * the tree, open a DirectoryWalk on it and pull entries with next() until it yields nothing.
 * level() and skipDescendants() refer to the entry next() returned last, so they are called inside
 * the loop.
 */
#include "Platform/foundation/DirectoryWalk.h"

#include <filesystem>

#include "Platform/foundation/Files.h"
#include "Platform/foundation/Paths.h"
#include "Platform/testing/PlatformFixture.h"

namespace {

using platform::DirectoryWalk;
using platform::Files;
namespace fs = std::filesystem;

class DirectoryWalkTest : public platform::testing::PlatformFixture {
protected:
    void make(const fs::path& relative) {
        ASSERT_TRUE(Files::createDirectories(home() / relative));
    }
    void file(const fs::path& relative) { ASSERT_TRUE(Files::write(home() / relative, "x")); }
};

// Depth first in name order, each entry with its level; packages and hidden entries as the
// options say; a skipped folder is not entered.
TEST_F(DirectoryWalkTest, EntriesComeDepthFirstWithTheirLevels) {
    make("root/Apps/Tools/Deep");
    make("root/Notes.app/Contents");
    make("root/.hidden");
    file("root/.dotfile");
    file("root/a.txt");
    file("root/Apps/Tools/Deep/x");
    make("root/Skip/Inner");

    auto walk = DirectoryWalk::open(home() / "root", {});
    ASSERT_TRUE(walk);
    std::vector<std::pair<std::string, int>> seen;
    while (auto entry = walk->next()) {
        seen.emplace_back(fs::relative(*entry, home() / "root").string(), walk->level());
        // Called before the next next(), so Skip itself is reported but Skip/Inner is not.
        if (entry->filename() == "Skip") walk->skipDescendants();
    }
    // Names compare by byte, so capitals come first: Skip precedes a.txt.
    const std::vector<std::pair<std::string, int>> expected = {
        {"Apps", 1},      {"Apps/Tools", 2}, {"Apps/Tools/Deep", 3}, {"Apps/Tools/Deep/x", 4},
        {"Notes.app", 1}, {"Skip", 1},       {"a.txt", 1},
    };
    EXPECT_EQ(seen, expected);

    // With both options off, the 7 entries above gain .dotfile, .hidden, Notes.app/Contents and
    // Skip/Inner, which makes 11.
    auto everything = DirectoryWalk::open(home() / "root", {false, false});
    int count = 0;
    while (everything->next()) ++count;
    EXPECT_EQ(count, 11);  // the hidden two, the package's folder and Skip/Inner too

    EXPECT_FALSE(DirectoryWalk::open(home() / "missing", {}));
}

TEST_F(DirectoryWalkTest, SystemFoldersLieUnderTheRootTheTestGives) {
    EXPECT_EQ(platform::Paths::system("/Applications"), systemRoot() / "Applications");
    EXPECT_EQ(platform::Paths::system("/System/Applications/Utilities"),
              systemRoot() / "System/Applications/Utilities");
}

}  // namespace
