#include <gtest/gtest.h>

#include "Kestramond/feel/FeelStudio.h"
#include "Kestramond/feel/HapticEditor.h"
#include "Kestramond/feel/SoundPicker.h"
#include "Platform/drawing/Image.h"
#include "Platform/foundation/DistributedNotificationCenter.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/Paths.h"
#include "Platform/testing/Probe.h"
#include "tests/app/feel/FeelFixture.h"

namespace kestramond {
namespace {

struct Hook {
    const char* notification;
    const char* file;
    const char* line;
    double width, height;
};
const Hook kHooks[] = {
    {FeelStudio::kSnapshotNotification, "feel-studio.png", "[FEELSTUDIO] snapshot", 920, 1400},
    {HapticEditor::kSnapshotNotification, "feel-haptic-editor.png",
     "[FEELSTUDIO] haptic editor snapshot", 640, 620},
    {SoundPicker::kSnapshotNotification, "feel-picker.png", "[FEELSTUDIO] picker snapshot", 460,
     1100},
};

void installFeelHooks() {
    FeelStudio::observeSnapshotProbe();
    HapticEditor::observeSnapshotProbe();
    SoundPicker::observeSnapshotProbe();
}

class FeelSnapshotTest : public testing::FeelFixture {};

class FeelSnapshotDeveloperTest : public testing::FeelFixture {
protected:
    bool developerBuild() const override { return true; }
};

// This test verifies that outside a developer build the three notifications are not heard.
TEST_F(FeelSnapshotTest, NothingOutsideADeveloperBuild) {
    installFeelHooks();
    for (const Hook& h : kHooks) {
        platform::DistributedNotificationCenter::default_().post(h.notification);
        runUntilIdle();
        EXPECT_FALSE(platform::Files::exists(platform::Paths::caches() / h.file));
    }
    EXPECT_TRUE(log->startingWith("[FEELSTUDIO]").empty());
}

// This test verifies each hook: installed once, a PNG of its page in the caches folder, the line
// naming it once the file is there; the live windows are left alone.
TEST_F(FeelSnapshotDeveloperTest, EachWindowRendersToTheCachesFolder) {
    installFeelHooks();
    installFeelHooks();
    for (const Hook& h : kHooks) {
        SCOPED_TRACE(h.file);
        platform::DistributedNotificationCenter::default_().post(h.notification);
        runUntilIdle();
        const auto png = platform::Paths::caches() / h.file;
        ASSERT_TRUE(platform::Files::exists(png));
        const auto image = platform::drawing::Image::load(png);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth() * h.height, image->pixelHeight() * h.width);
        // Kept beside the other pictures, for people to look at.
        const auto kept =
            platform::testing::snapshotPath("developer-" + png.stem().string(), "feel");
        std::filesystem::create_directories(kept.parent_path());
        std::filesystem::copy_file(png, kept, std::filesystem::copy_options::overwrite_existing);
        EXPECT_EQ(log->startingWith(h.line),
                  std::vector<std::string>{std::string(h.line) + " \u2192 " + png.string()});
    }
    EXPECT_FALSE(FeelStudio::shared().window());
    EXPECT_FALSE(HapticEditor::shared().window());
    EXPECT_FALSE(SoundPicker::shared().window());
}

// This test verifies that a failed write leaves no line pointing at nothing.
TEST_F(FeelSnapshotDeveloperTest, AFailedWriteLogsNothing) {
    std::filesystem::create_directories(platform::Paths::caches() / "feel-studio.png");
    FeelStudio::observeSnapshotProbe();
    platform::DistributedNotificationCenter::default_().post(FeelStudio::kSnapshotNotification);
    runUntilIdle();
    EXPECT_TRUE(log->startingWith("[FEELSTUDIO]").empty());
}

}  // namespace
}  // namespace kestramond
