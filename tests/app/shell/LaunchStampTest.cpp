#include <gtest/gtest.h>

#include <filesystem>

#include "Kestramond/app/LaunchStamp.h"
#include "Platform/foundation/Files.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond {
namespace {

namespace fs = std::filesystem;

class LaunchStampTest : public platform::testing::PlatformFixture {
protected:
    fs::path executable() { return home() / "bin" / "Kestramond"; }
    fs::path configDir() { return home() / ".config/kestramond-alpha"; }
    std::string launch() {
        auto line = LaunchStamp::record(executable(), configDir(), "r42");
        // The placeholder contains none of the kinds searched for, so a launch that returns no
        // line fails the check without an empty optional being read.
        return line.value_or("(none)");
    }
    // Needs the executable to exist, since the file information is dereferenced unchecked.
    std::string currentStamp() { return LaunchStamp::stamp(*platform::Files::info(executable())); }
    void SetUp() override {
        PlatformFixture::SetUp();
        fs::create_directories(executable().parent_path());
        ASSERT_TRUE(platform::Files::write(executable(), "build one"));
    }
};

// This test verifies the launch kinds across launches: the first, a relaunch, a replaced
// executable, and a relaunch of that one.
TEST_F(LaunchStampTest, KindsAcrossLaunches) {
    std::string first = currentStamp();
    EXPECT_EQ(launch(), "[LAUNCHKIND] binary=FIRST stamp=" + first + " prev=- build=r42");
    EXPECT_EQ(platform::Files::read(configDir() / "binary-stamp.txt").bytes, first);

    EXPECT_EQ(launch(), "[LAUNCHKIND] binary=SAME stamp=" + first + " prev=" + first + " build=r42");

    // A new build moved into place: another inode.
    fs::path built = executable().parent_path() / "Kestramond.new";
    ASSERT_TRUE(platform::Files::write(built, "build two"));
    fs::rename(built, executable());
    std::string second = currentStamp();
    // If both builds had the same stamp, the launch below could not be expected to report NEW.
    ASSERT_NE(second, first);
    EXPECT_EQ(launch(), "[LAUNCHKIND] binary=NEW stamp=" + second + " prev=" + first + " build=r42");
    EXPECT_EQ(launch(), "[LAUNCHKIND] binary=SAME stamp=" + second + " prev=" + second + " build=r42");
}

TEST_F(LaunchStampTest, ATouchedExecutableIsNewAndATrailingLineBreakStillMatches) {
    launch();
    auto stampFile = configDir() / "binary-stamp.txt";
    // Puts back the current stamp plus a line break, so SAME shows that the break is ignored in
    // the comparison.
    ASSERT_TRUE(platform::Files::write(stampFile, currentStamp() + "\n"));
    EXPECT_NE(launch().find("binary=SAME"), std::string::npos);

    // Only the modification time moves; path and content stay, so the time alone must change the
    // stamp.
    fs::last_write_time(executable(), fs::last_write_time(executable()) + std::chrono::seconds(5));
    EXPECT_NE(launch().find("binary=NEW"), std::string::npos);
}

TEST_F(LaunchStampTest, UnreadableStampCountsAsFirstAndUnstattableExecutableWritesNothing) {
    ASSERT_TRUE(platform::Files::createDirectories(configDir()));
    // These two bytes are not valid UTF-8, so the file exists but holds no readable stamp.
    ASSERT_TRUE(platform::Files::write(configDir() / "binary-stamp.txt", std::string("\xff\xfe", 2)));
    EXPECT_NE(launch().find("binary=FIRST"), std::string::npos);

    // The launch above stored a stamp; it has to go first, or the last check could not show that
    // the failed record wrote nothing.
    fs::remove(configDir() / "binary-stamp.txt");
    EXPECT_EQ(LaunchStamp::record(home() / "missing" / "Kestramond", configDir(), "r42"), std::nullopt);
    EXPECT_FALSE(fs::exists(configDir() / "binary-stamp.txt"));
}

TEST_F(LaunchStampTest, AFailedWriteKeepsThePreviousStamp) {
    launch();
    auto stampFile = configDir() / "binary-stamp.txt";
    // Differs from the executable's real stamp, so the next launch reports NEW and has something
    // to write.
    ASSERT_TRUE(platform::Files::write(stampFile, "1|2"));
    // Fails the step that moves the new stamp into place: the launch line is still returned, and
    // the old content survives whole.
    platform::FileFaults::inject(platform::FileOperation::rename, stampFile);
    EXPECT_NE(launch().find("binary=NEW"), std::string::npos);
    platform::FileFaults::clear();
    EXPECT_EQ(platform::Files::read(stampFile).bytes, "1|2");
}

}  // namespace
}  // namespace kestramond
