// The screen snapshot: the permission it never asks for, the picture and its file.
#include <filesystem>
#include <string>
#include <vector>

#include "Kestramond/diagnostics/DevSnapshot.h"
#include "Platform/drawing/Image.h"
#include "Platform/sim/Desktop.h"
#include "Platform/testing/Probe.h"
#include "tests/app/log/LoggedFixture.h"

namespace kestramond {
namespace {

namespace fs = std::filesystem;

class DevSnapshotTest : public testing::LoggedFixture {
protected:
    void SetUp() override {
        LoggedFixture::SetUp();
        desktop().setScreens({platform::sim::Desktop::screen({0, 0}, {1512, 982}, 2)});
    }
    platform::Screen screen() { return *platform::Screen::main(); }
    std::vector<std::string> snaps() { return messagesStartingWith("[SNAP]"); }
};

TEST_F(DevSnapshotTest, WithoutThePermissionItSaysSoAndShootsNothing) {
    fs::create_directories(DevSnapshot::folder());
    DevSnapshot::capture(screen(), "panel-snapshot");
    EXPECT_EQ(snaps(), std::vector<std::string>{"[SNAP] panel-snapshot: no Screen Recording grant "
                                                "\u2014 nothing asked, nothing shot"});
    EXPECT_FALSE(fs::exists(DevSnapshot::folder() / "panel-snapshot.png"));
    // A screen without a display number: not a word.
    platform::Screen unnumbered = screen();
    unnumbered.displayID = 0;
    DevSnapshot::capture(unnumbered, "panel-snapshot");
    EXPECT_EQ(snaps().size(), 1u);
}

// This test verifies the shot at twice the display's points, and that "saved" is said only once
// the file is written.
TEST_F(DevSnapshotTest, TheShotIsTwiceThePointsAndSavedOnlyWhenWritten) {
    desktop().screenCaptureAllowed = true;
    DevSnapshot::capture(screen(), "panel-snapshot");
    runUntilIdle();
    EXPECT_EQ(snaps(), std::vector<std::string>{"[SNAP] panel-snapshot.png write failed"})
        << "the caches folder is not made here";

    fs::create_directories(DevSnapshot::folder());
    DevSnapshot::capture(screen(), "panel-snapshot");
    runUntilIdle();
    EXPECT_EQ(snaps().back(), "[SNAP] saved panel-snapshot.png 3024x1964");
    auto image = platform::drawing::Image::load(DevSnapshot::folder() / "panel-snapshot.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 3024);
    EXPECT_EQ(image->pixelHeight(), 1964);

    platform::Screen gone = screen();
    gone.displayID = 4242;
    DevSnapshot::capture(gone, "panel-snapshot");
    runUntilIdle();
    EXPECT_EQ(snaps().back(), "[SNAP] panel-snapshot: no display (nil)");
}

}  // namespace
}  // namespace kestramond
