/*
 * These tests pin down the outline of a pill body, the width of the undo bar, the rate limit on
 * folder rim log lines and the cleanup when a name window is hidden. Geometry is compared through
 * paths and bounds around a fixed centre, while timing uses the platform fixture's advance(). Two
 * of the values checked are static and outlive a single test, so the fixture clears them before
 * each one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Kestramond/view/RingRecords.h"
#include "Platform/testing/PlatformFixture.h"
#include "tests/app/log/LogCapture.h"

namespace kestramond {
namespace {

using platform::Point;

class RingRecordsTest : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        // A time left by an earlier test could make the first log call here look too early and be
        // dropped.
        FolderRimProbe::lastAt.reset();
        MenuNameWindowController::notchOccupiedHeight.reset();
    }
};

TEST_F(RingRecordsTest, BodyPathRoundnessIsClamped) {
    // Corner 10 and side 60: around centre (100,100) the body starts at 100 - 30 = 70.
    const PillBodySpec spec{10, std::nullopt, {}, 60};
    const Point c{100, 100};
    EXPECT_EQ(spec.path(c, 1, 2), spec.path(c, 1, 1));
    EXPECT_EQ(spec.path(c, 1, -1), spec.path(c, 1, 0));
    // NaN counts as roundness 0, so it cannot leak into the path's coordinates.
    EXPECT_EQ(spec.path(c, 1, NAN), spec.path(c, 1, 0));
    EXPECT_EQ(spec.path(c, 1, 0),
              platform::drawing::Path::roundedRect({70, 70, 60, 60}, 10,
                                                   platform::drawing::Corners::continuous));
    // Roundness 1 on a square body is a circle: its outline passes the side midpoints only.
    const auto circle = spec.path(c, 1, 1);
    // (71,71) lies about 41 from the centre, outside the radius of 30; (71,100) lies 29 away,
    // inside.
    EXPECT_FALSE(circle.contains({71, 71}));
    EXPECT_TRUE(circle.contains({71, 100}));
    // The factor scales both the side and the corner.
    EXPECT_EQ(spec.path(c, 0.5, 0).bounds(), (platform::Rect{85, 85, 30, 30}));
}

TEST_F(RingRecordsTest, ATurningFlipSqueezesTheBodyButNeverToNothing) {
    // While turning, the width is the side times |cos|: 60° gives 30 and 180° gives the full 60.
    // At 90° the cosine vanishes and a floor of 0.02 leaves 1.2.
    struct Case {
        double degrees;
        bool turning;
        double width;
    } const cases[] = {
        {90, true, 60 * 0.02},
        {180, true, 60},
        {60, true, 30},
        {90, false, 60},
    };
    for (const Case& c : cases) {
        PillBodySpec spec{10, std::nullopt, {}, 60};
        spec.flip.degrees = c.degrees;
        spec.flip.isTurning = c.turning;
        const auto bounds = spec.path({100, 100}, 1, 0).bounds();
        EXPECT_NEAR(bounds.width(), c.width, 1e-9) << c.degrees;
        EXPECT_NEAR(bounds.midX(), 100, 1e-9) << c.degrees;
        EXPECT_NEAR(bounds.height(), 60, 1e-9) << c.degrees;
    }
    PillBodySpec a{10, std::nullopt, {}, 60}, b = a;
    b.flip.counterTurn = 180;
    EXPECT_NE(a, b) << "the flip's fields count in equality";
}

TEST_F(RingRecordsTest, UndoBarExtent) {
    // The widest demand on a side wins rather than the sum: with both flags set, the left edge
    // stays at -336. A negative layer count adds nothing.
    struct Case {
        bool contextLane, share;
        int layers;
        ArrangeUndoBar::Extent extent;
    } const cases[] = {
        {false, false, 0, {-144, 232}}, {false, false, 3, {-144, 232}},
        {false, false, 5, {-152, 232}}, {false, false, 10, {-282, 282}},
        {true, false, 0, {-336, 232}},  {false, true, 0, {-232, 232}},
        {true, true, -2, {-336, 232}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArrangeUndoBar::extent(c.contextLane, c.share, c.layers), c.extent)
            << c.contextLane << c.share << c.layers;
}

TEST_F(RingRecordsTest, FolderRimLinesAreRateLimitedByTheFolderState) {
    testing::LogCapture log;
    FolderRimProbe::log(84.25, 0.5, true, {120.4, 80.6});  // the first call writes
    advance(0.1);
    FolderRimProbe::log(85, 0.6, true, {0, 0});
    advance(0.2);
    // This is 0.3 s after the last written line, enough for a partly open folder; 0.1 s was not.
    FolderRimProbe::log(86, 0.8, false, {0, 0});
    advance(1);
    FolderRimProbe::log(90, 1, false, {0, 0});  // open: 2 s apart
    // Now 1.9 s have passed since the line at 0.3 s, still short of 2 s.
    advance(0.9);
    FolderRimProbe::log(90, 1, false, {0, 0});
    runUntilIdle();
    EXPECT_EQ(
        log.startingWith("[FOLDERRIM]"),
        (std::vector<std::string>{"[FOLDERRIM] anchorR=84.2 openT=0.50 tinted=yes centre=(120,81)",
                                  "[FOLDERRIM] anchorR=86.0 openT=0.80 tinted=no centre=(0,0)"}));
}

TEST_F(RingRecordsTest, TheRimProbeKeepsTimeEvenWithTheLogOff) {
    FolderRimProbe::log(80, 0.5, false, {0, 0});
    const auto first = FolderRimProbe::lastAt;
    // Stops the test here if no time was stored, since it is dereferenced below.
    ASSERT_TRUE(first);
    advance(0.3);
    FolderRimProbe::log(80, 0.5, false, {0, 0});
    EXPECT_NEAR(*FolderRimProbe::lastAt - *first, 0.3, 1e-9);
}

TEST_F(RingRecordsTest, HidingANeverShownNameWindowResetsItsState) {
    MenuNameWindowController names;
    names.currentName = "Work";
    MenuNameWindowController::notchOccupiedHeight = 32;
    // No panel exists yet, but hide() must still clear the name and the shared height, and must
    // not create a panel.
    names.hide();
    EXPECT_EQ(names.currentName, "");
    EXPECT_FALSE(MenuNameWindowController::notchOccupiedHeight);
    EXPECT_FALSE(names.panel);
}

}  // namespace
}  // namespace kestramond
