/*
 * Checks where the application's folders lie and how its private temporary folder is guarded. The
 * folder test sets the XDG variables for each case and compares the results with the fixture's
 * home. The other tests tamper with the temporary folder between two calls of privateTemporary,
 * which must restore a loosened mode but refuse a symbolic link.
 */
#include "Platform/foundation/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "Platform/testing/PlatformFixture.h"

namespace {

using platform::Paths;
namespace fs = std::filesystem;

class PathsTest : public platform::testing::PlatformFixture {};

TEST_F(PathsTest, FoldersFollowHomeAndTheXdgVariables) {
    struct Case {
        const char* name;
        const char* cacheHome;  // null: unset
        const char* dataHome;
        fs::path caches;  // relative to home
        fs::path support;
    };
    const Case cases[] = {
        {"defaults", nullptr, nullptr, ".cache/Kestramond", ".local/share/Kestramond"},
        {"absolute XDG values", "/var/cache/u", "/srv/data/u", "/var/cache/u/Kestramond",
         "/srv/data/u/Kestramond"},
        {"relative XDG values are ignored", "cache", "data", ".cache/Kestramond",
         ".local/share/Kestramond"},
        {"empty XDG values are ignored", "", "", ".cache/Kestramond", ".local/share/Kestramond"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.cacheHome ? setenv("XDG_CACHE_HOME", c.cacheHome, 1) : unsetenv("XDG_CACHE_HOME");
        c.dataHome ? setenv("XDG_DATA_HOME", c.dataHome, 1) : unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(Paths::home(), home());
        // Joining an absolute path replaces the left side, so "/var/cache/u/Kestramond" stands as
        // it is, while ".cache/Kestramond" lands under home.
        EXPECT_EQ(Paths::caches(), home() / c.caches);
        EXPECT_EQ(Paths::applicationSupport(), home() / c.support);
    }
}

TEST_F(PathsTest, PrivateTemporaryFolderIsOnlyTheUsers) {
    auto folder = Paths::privateTemporary();
    ASSERT_TRUE(folder);
    struct stat st {};
    // lstat does not follow links, so S_ISDIR holds only for a real folder.
    ASSERT_EQ(lstat(folder->c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, getuid());

    // Opened up by someone: closed again.
    ASSERT_EQ(chmod(folder->c_str(), 0777), 0);
    ASSERT_TRUE(Paths::privateTemporary());
    ASSERT_EQ(lstat(folder->c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(PathsTest, PrivateTemporaryFolderRefusesAPlantedLink) {
    auto folder = Paths::privateTemporary();
    ASSERT_TRUE(folder);
    // Removes only an empty folder, which frees the name for the link.
    fs::remove(*folder);
    fs::create_directories(home() / "elsewhere");
    // The target is a real folder, so a check that followed the link would accept it.
    fs::create_directory_symlink(home() / "elsewhere", *folder);
    EXPECT_FALSE(Paths::privateTemporary());
}

}  // namespace
