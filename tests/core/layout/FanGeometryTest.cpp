/*
 * Checks the circle on which an open folder's petals are seated: its centre, radius, seat angles
 * and step. A centred fan surrounds the folder, while an arc fan lies on a second ring around the
 * hub, so the same arguments count differently in each style. Seat points are then read from the
 * finished frame.
 */
#include "KestramondCore/layout/FanGeometry.h"

#include <gtest/gtest.h>

#include "KestramondCore/layout/SatelliteGeometry.h"
#include "tests/core/layout/LayoutTestSupport.h"

namespace kestramond {
namespace {

using platform::Point;
using testing::near;

TEST(FanGeometry, CentredFrameSurroundsTheFolder) {
    // The count of 2 and the chord of 999 have no effect here: a centred frame offers seven seats
    // 45 degrees apart. The eighth direction, 180, points back to the hub and is kept for the
    // strand.
    const FanFrame f = FanGeometry::frame(FanStyle::centered, 0, 2, 100, 40, 999, std::nullopt);
    EXPECT_EQ(f.style, FanStyle::centered);
    EXPECT_TRUE(near(f.center, {100, 0}));
    EXPECT_EQ(f.radius, 100);
    EXPECT_EQ(f.seatAngles, (std::vector<double>{-135, -90, -45, 0, 45, 90, 135}));
    EXPECT_EQ(f.stepDeg, 45);
    EXPECT_EQ(f.strandDeg, 180);
    EXPECT_TRUE(near(f.seatPoint(3), {200, 0}));

    // At radius 100, neighbouring seats would be about 76.5 apart, less than a pill of 80, so the
    // radius grows to make room.
    EXPECT_NEAR(FanGeometry::frame(FanStyle::centered, 0, 2, 100, 80, 0, std::nullopt).radius,
                133.79, 0.005);
    EXPECT_EQ(FanGeometry::frame(FanStyle::centered, 0, 2, 100, 40, 0, Point(130, 10)).center,
              Point(130, 10));
}

TEST(FanGeometry, ArcFrameLiesOnTheSecondRing) {
    const double chord = 76.5;
    // The pull-out point is ignored by an arc, whose centre stays at the hub. The step is worked
    // out even with no seats.
    const FanFrame none = FanGeometry::frame(FanStyle::arc, 45, 0, 100, 40, chord, Point(5, 5));
    EXPECT_TRUE(none.seatAngles.empty());
    EXPECT_EQ(none.stepDeg, SatelliteGeometry::stepDegrees(200, chord));
    EXPECT_GT(none.stepDeg, 0);
    EXPECT_EQ(none.strandDeg, std::nullopt);
    EXPECT_EQ(none.center, Point());
    EXPECT_EQ(none.radius, 200);

    EXPECT_EQ(FanGeometry::frame(FanStyle::arc, 45, 1, 100, 40, chord, std::nullopt).seatAngles,
              std::vector<double>{45});

    // A zero orbit has no circumference to divide, so the step is 0 and the seats share the
    // folder's angle.
    const FanFrame flat = FanGeometry::frame(FanStyle::arc, 30, 3, 0, 40, chord, std::nullopt);
    EXPECT_EQ(flat.radius, 0);
    EXPECT_EQ(flat.stepDeg, 0);
    EXPECT_EQ(flat.seatAngles, (std::vector<double>{30, 30, 30}));
}

TEST(FanGeometry, SeatPointOutsideTheSeatsIsTheCentre) {
    const FanFrame f = FanGeometry::frame(FanStyle::centered, 0, 2, 100, 40, 0, std::nullopt);
    EXPECT_EQ(f.seatPoint(7), f.center);
    EXPECT_EQ(f.seatPoint(-1), f.center);
    // The optional radius replaces the frame's own, measured from the same centre.
    EXPECT_TRUE(near(f.seatPoint(3, 0.0), f.center));
    EXPECT_TRUE(near(f.seatPoint(3, 50.0), {150, 0}));
}

TEST(FanGeometry, FillingAKeptFrameMatchesANewOne) {
    FanFrame kept = FanGeometry::frame(FanStyle::centered, 10, 7, 100, 40, 0, std::nullopt);
    // The kept frame starts with seven seats and a strand angle. Refilling must remove both
    // leftovers, since an arc has three seats here and no strand.
    FanGeometry::frame(FanStyle::arc, 20, 3, 100, 40, 70, std::nullopt, kept);
    EXPECT_EQ(kept, FanGeometry::frame(FanStyle::arc, 20, 3, 100, 40, 70, std::nullopt));
}

}  // namespace
}  // namespace kestramond
