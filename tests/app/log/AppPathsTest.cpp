/*
 * Checks which config folder an ordinary and a developer build report, and when the developer
 * folder is filled from the plain one. The tests lay out files under the fixture's home, set the
 * build kind, call configDir and then inspect the disk, because seeding happens as a side effect
 * of that call. The build flag and the files must be in place before the first call, since the
 * decision is made once per process.
 */
#include <gtest/gtest.h>

#include "Kestramond/log/AppPaths.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/Files.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond {
namespace {

using platform::FileFaults;
using platform::FileOperation;
using platform::Files;

class AppPathsTest : public platform::testing::PlatformFixture {
protected:
    std::filesystem::path root() const { return home() / ".config"; }
    std::filesystem::path plain() const { return root() / "kestramond"; }
    std::filesystem::path dev() const { return root() / "kestramond-dev"; }

    // Creates the parent folders first, so a test can name a nested file such as icons/a.png
    // directly.
    void put(const std::filesystem::path& file, const std::string& bytes) {
        Files::createDirectories(file.parent_path());
        ASSERT_TRUE(Files::write(file, bytes).ok());
    }
    // A missing root reads as an empty list, so callers compare names without a separate existence
    // check.
    std::vector<std::string> configRootNames() {
        return Files::list(root()).value_or(std::vector<std::string>{});
    }
};

TEST_F(AppPathsTest, AnOrdinaryBuildKeepsToItsOwnFolder) {
    put(plain() / "config.json", "plain");
    EXPECT_FALSE(AppPaths::isDevBuild());
    EXPECT_EQ(AppPaths::configDir(), root() / "kestramond-alpha");
    EXPECT_EQ(AppPaths::alphaConfigDir(), root() / "kestramond-alpha");
    EXPECT_EQ(configRootNames(), std::vector<std::string>{"kestramond"})
        << "nothing is created or copied";
}

TEST_F(AppPathsTest, ADeveloperBuildSeedsItsFolderOnceFromThePlainOne) {
    platform::Bundle::main().setDeveloperBuild(true);
    put(plain() / "config.json", "plain");
    put(plain() / "icons" / "a.png", "png");

    EXPECT_TRUE(AppPaths::isDevBuild());
    EXPECT_EQ(AppPaths::configDir(), dev());
    EXPECT_EQ(Files::read(dev() / "config.json").bytes, "plain");
    EXPECT_EQ(Files::read(dev() / "icons" / "a.png").bytes, "png");
    EXPECT_EQ(configRootNames(), (std::vector<std::string>{"kestramond", "kestramond-dev"}))
        << "no staging folder is left behind";

    // With the folder removed, a second call that seeded again would bring it back from the plain
    // one, which still exists.
    Files::remove(dev());
    EXPECT_EQ(AppPaths::configDir(), dev());
    EXPECT_FALSE(Files::exists(dev())) << "decided once per process";
}

// The two files hold different bytes, so reading "dev" proves that neither a copy nor a merge took
// place.
TEST_F(AppPathsTest, AnExistingDeveloperFolderIsNeverReplaced) {
    platform::Bundle::main().setDeveloperBuild(true);
    put(plain() / "config.json", "plain, changed since");
    put(dev() / "config.json", "dev");
    EXPECT_EQ(AppPaths::configDir(), dev());
    EXPECT_EQ(Files::read(dev() / "config.json").bytes, "dev");
}

TEST_F(AppPathsTest, WithNeitherFolderNothingIsCreated) {
    platform::Bundle::main().setDeveloperBuild(true);
    EXPECT_EQ(AppPaths::configDir(), dev());
    EXPECT_FALSE(Files::exists(root()));
}

class AppPathsSeedFailureTest : public AppPathsTest,
                                public ::testing::WithParamInterface<FileOperation> {};

// Whichever step fails, the path is still reported, and the root must list the plain folder alone:
// no developer folder and no staging leftover.
TEST_P(AppPathsSeedFailureTest, LeavesNoHalfFolder) {
    platform::Bundle::main().setDeveloperBuild(true);
    put(plain() / "config.json", "plain");
    // The fault is set after the plain folder is written and cleared before the listing, so it
    // falls on the seeding.
    FileFaults::inject(GetParam());

    EXPECT_EQ(AppPaths::configDir(), dev());
    FileFaults::clear();
    EXPECT_EQ(configRootNames(), std::vector<std::string>{"kestramond"});
}

INSTANTIATE_TEST_SUITE_P(Steps, AppPathsSeedFailureTest,
                         ::testing::Values(FileOperation::copy, FileOperation::rename),
                         [](const auto& info) {
                             return std::string(info.param == FileOperation::copy ? "copy"
                                                                                  : "rename");
                         });

}  // namespace
}  // namespace kestramond
