#include <filesystem>

#include "Platform/appkit/Screen.h"

#include "Platform/foundation/Paths.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimAppKit.h"
#include "Platform/testing/Probe.h"
#include "tests/app/phone/PhoneStreamFixture.h"

namespace {

using kestramond::PhoneDisplayStream;
using kestramond::testing::PhoneStreamTest;
using platform::DisplayStreams;

class PhoneCaptureTest : public PhoneStreamTest {
protected:
    std::shared_ptr<platform::sim::SimDisplayStreams::SimStream> runningStream() {
        auto all = displayStreams.streams();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if ((*it)->running) return *it;
        return nullptr;
    }
    // What the window server shows of the captured display, at its best resolution.
    DisplayStreams::Surface truthfulSurface() {
        auto image = kestramond::CVDWindowListImage(
            0, PhoneDisplayStream::displayBounds(stream().captureDisplay()));
        EXPECT_TRUE(image && image->bitmap);
        return image ? image->bitmap : nullptr;
    }
    DisplayStreams::Surface solidSurface(std::uint32_t argb) {
        auto bitmap = std::make_shared<platform::drawing::Bitmap>(1179, 2556);
        std::fill(bitmap->pixels.begin(), bitmap->pixels.end(), argb);
        return bitmap;
    }
    void deliver(const DisplayStreams::Surface& surface) {
        auto running = runningStream();
        ASSERT_TRUE(running);
        ASSERT_TRUE(displayStreams.deliver(running, 0, surface));
        settle();
    }
};

// This test verifies the display stream: made for the captured display at the phone's size with
// the pointer hidden, it stays unverified until a frame arrives with a route, then passes its
// self-test against the window-list image.
TEST_F(PhoneCaptureTest, ADisplayStreamIsVerifiedByItsFirstFrameThatHasARoute) {
    startStream();
    auto running = runningStream();
    ASSERT_TRUE(running);
    EXPECT_EQ(running->display, stream().captureDisplay());
    EXPECT_EQ(running->width, 1179);
    EXPECT_EQ(running->height, 2556);
    EXPECT_FALSE(running->properties.showCursor);
    EXPECT_DOUBLE_EQ(running->properties.minimumFrameTime, 1.0 / 60);
    EXPECT_TRUE(capture->contains("[DISPLAY] scanout capture of display " +
                                  std::to_string(stream().captureDisplay()) +
                                  " (60fps cap, change-driven) — verifying"));

    deliver(truthfulSurface());
    EXPECT_FALSE(stream().countersForTesting().scanoutVerified) << "no route yet";
    auto client = videoClient();
    deliver(truthfulSurface());
    EXPECT_TRUE(stream().countersForTesting().scanoutVerified);
    EXPECT_TRUE(capture->contains("[DISPLAY] scanout self-test mean diff 0.0"));
    EXPECT_TRUE(capture->contains("[DISPLAY] scanout self-test passed — zero-copy active"));
    EXPECT_FALSE(stream().countersForTesting().hasCaptureTimer);
}

// This test verifies a display stream whose frame differs from the window-list image is banned:
// the capture falls back to the timer (with or without a virtual display), later starts skip
// display streams, and the next display change allows them again.
TEST_F(PhoneCaptureTest, ALyingDisplayStreamIsBannedUntilTheDisplaysChange) {
    for (bool mirroring : {false, true}) {
        SCOPED_TRACE(mirroring ? "mirroring" : "virtual display");
        virtualDisplays->throwOnCreate =
            mirroring ? std::optional<std::string>("none") : std::nullopt;
        startStream();
        auto client = videoClient();
        deliver(solidSurface(0xFFFFFFFF));
        const auto counters = stream().countersForTesting();
        EXPECT_TRUE(counters.scanoutBanned);
        EXPECT_FALSE(counters.scanoutVerified);
        EXPECT_TRUE(
            capture->contains("[DISPLAY] scanout self-test FAILED — falling back to window-list"));
        EXPECT_TRUE(capture->contains("[DISPLAY] scanout skipped: banned by failed self-test"));
        EXPECT_TRUE(stream().countersForTesting().hasCaptureTimer);
        EXPECT_FALSE(runningStream());
        EXPECT_DOUBLE_EQ(stream().countersForTesting().captureInterval, 0.033);

        if (!mirroring) {
            desktop().setScreens(desktop().screens());
            advance(1.01);
            EXPECT_FALSE(stream().countersForTesting().scanoutBanned);
            EXPECT_TRUE(runningStream()) << "a display change allows display streams again";
        }
        stream().stop();
        settle();
        capture->clear();
    }
}

// This test verifies timer capture and the screenshot probe: without display streams the
// window-list capture runs, and a screenshot that matches the window-list image takes over,
// while one that shows another display leaves the window-list capture in place.
TEST_F(PhoneCaptureTest, TheScreenshotProbeTakesOverOnlyWhenItsPictureMatches) {
    displayStreams.setMissing(DisplayStreams::kCreate, true);
    for (bool lying : {false, true}) {
        SCOPED_TRACE(lying ? "lying" : "truthful");
        // The second virtual display's screenshots show the main display.
        if (lying)
            appKit().setScreenshotShows(platform::sim::SimVirtualDisplays::kFirstDisplayID + 1,
                                        platform::Screen::primary()->displayID);
        startStream();
        const std::uint32_t display = stream().captureDisplay();
        EXPECT_TRUE(capture->contains("[DISPLAY] scanout stream unavailable"));
        EXPECT_TRUE(capture->contains("[DISPLAY] window-list capture of display " +
                                      std::to_string(display) +
                                      " at 30fps (dirty-gated: true)"));
        EXPECT_TRUE(stream().countersForTesting().hasCaptureTimer);
        settle();
        EXPECT_EQ(stream().countersForTesting().sckMode, !lying);
        if (lying) {
            EXPECT_TRUE(
                capture->contains("[DISPLAY] SCK-shot lies (wrong display) — window-list stays"));
        } else {
            EXPECT_TRUE(capture->contains("[DISPLAY] SCK-shot self-test mean diff 0.0"));
            EXPECT_TRUE(capture->contains(
                "[DISPLAY] SCK-shot verified — fence-free hardware capture active"));
        }
        stream().stop();
        settle();
        capture->clear();
    }
}

// This test verifies the first captured frame of the process is written as a PNG to the user's
// temporary folder, once, and said so in the log; the picture is kept for a look.
TEST_F(PhoneCaptureTest, TheFirstCapturedFrameIsWrittenOnceAsAPicture) {
    displayStreams.setMissing(DisplayStreams::kCreate, true);
    desktop().screenCaptureAllowed = true;
    startStream();
    auto client = videoClient();
    advance(0.1);
    const auto path = *platform::Paths::privateTemporary() / PhoneDisplayStream::kFirstFrameFile;
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(countLines("[DISPLAY] first frame dumped: "), 1u);
    EXPECT_TRUE(capture->contains("[DISPLAY] first frame dumped: " + path.string()));
    auto image = platform::drawing::Image::load(path);
    ASSERT_TRUE(image);
    // The virtual display's shape: a window-list image (589 × 1278) or a screenshot (twice that).
    EXPECT_GT(image->pixelWidth(), 0);
    EXPECT_EQ(image->pixelWidth() * 1278, image->pixelHeight() * 589);
    const auto picture = platform::testing::snapshotPath("first-frame", "phone");
    std::filesystem::create_directories(picture.parent_path());
    std::filesystem::copy_file(path, picture, std::filesystem::copy_options::overwrite_existing);
    advance(1);
    EXPECT_EQ(countLines("[DISPLAY] first frame dumped: "), 1u);
}

}  // namespace
