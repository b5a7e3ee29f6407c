/*
 * Checks the angles, radii and aim points used around a ring: petals on an arc or on fixed seats,
 * shelf spots beside a pill, and the point a strand aims at. Angles are in degrees, and 90 points
 * toward growing y. Most results build on a few lengths, such as the root orbit and the pill size.
 * The cases also cover input without a usable direction or radius, which must still give finite
 * values.
 */
#include "KestramondCore/layout/SatelliteGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "tests/core/layout/LayoutTestSupport.h"

namespace kestramond {
namespace {

using platform::Point;
using testing::near;

TEST(SatelliteGeometry, ArcAnglesAreEvenAndCentredOnTheBase) {
    struct Case {
        std::string name;
        int count;
        double baseDeg, orbit2, rootChord;
        std::vector<double> expected;
    };
    // The step comes from the code under test, so this test checks only how petals are arranged;
    // the next one pins the step itself. Here it is 2 * asin(1.1 * 80 / 400), about 25.4 degrees,
    // so two petals around 90 sit near 77.3 and 102.7.
    const double step = SatelliteGeometry::stepDegrees(200, 80);
    const Case cases[] = {
        {"no petals", 0, 10, 200, 80, {}},
        {"a negative count", -1, 10, 200, 80, {}},
        {"one petal sits on the base", 1, 30, 5, 1000, {30}},
        {"two petals half a step either side", 2, 90, 200, 80, {90 - step / 2, 90 + step / 2}},
        {"three petals", 3, -90, 200, 80, {-90 - step, -90, -90 + step}},
        {"no second ring gives no step", 3, 0, 0, 50, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        const auto got = SatelliteGeometry::angles(c.count, c.baseDeg, c.orbit2, c.rootChord);
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.expected[i], 1e-9) << c.name;
    }
}

TEST(SatelliteGeometry, ArcStepSpacesPetalsByTheEasedChordAndStaysFinite) {
    // A root ring of radius 100: chord of 45°, second ring at 200.
    const double chord = 2 * 100 * std::sin(std::numbers::pi / 8);
    const double step = SatelliteGeometry::stepDegrees(200, chord);
    // A chord is 2 * R * sin(step / 2), and pi / 360 both halves the step and turns it into
    // radians. The root chord of about 76.5 grows by a tenth to about 84.2.
    EXPECT_NEAR(2 * 200 * std::sin(step * std::numbers::pi / 360), 1.1 * chord, 1e-9);
    // The sine would be 1.1 * 1000 / 20 = 55, which asin cannot take. It is capped at 0.99, so the
    // step stays below 180 degrees.
    EXPECT_NEAR(SatelliteGeometry::stepDegrees(10, 1000),
                2 * std::asin(0.99) * 180 / std::numbers::pi, 1e-12);
    EXPECT_NEAR(SatelliteGeometry::stepDegrees(10, 1000), 163.78, 0.01);
    // A radius of 0 or less gives a step of 0 instead of dividing by it.
    EXPECT_EQ(SatelliteGeometry::stepDegrees(0, 50), 0);
    EXPECT_EQ(SatelliteGeometry::stepDegrees(-20, 50), 0);
}

TEST(SatelliteGeometry, CentredSeatsAreTheSevenFixedAnglesWhateverTheCount) {
    // Seats are 45 degrees apart, from 135 before the base to 135 after it, and are not wrapped:
    // 90 + 135 stays 225. The direction opposite the base has no seat.
    const std::vector<double> seven{-45, 0, 45, 90, 135, 180, 225};
    EXPECT_EQ(SatelliteGeometry::centeredPetalAngles(2, 90), seven);
    EXPECT_EQ(SatelliteGeometry::centeredPetalAngles(12, 90), seven);
    EXPECT_EQ(SatelliteGeometry::centeredOffsets(0),
              (std::vector<double>{-135, -90, -45, 0, 45, 90, 135}));
}

TEST(SatelliteGeometry, CentredRadiusAndReaches) {
    EXPECT_EQ(SatelliteGeometry::centeredRadius(100, 40), 100);
    // Neighbours are 45 degrees apart, so a radius of 133.79 leaves about 102.4 between centres
    // for a pill of 80. A pill of 40 needs less than the given 100, which then stands.
    EXPECT_NEAR(SatelliteGeometry::centeredRadius(100, 80), 133.79, 0.005);
    EXPECT_DOUBLE_EQ(SatelliteGeometry::centeredPullOutMax(40), 36);
    EXPECT_DOUBLE_EQ(SatelliteGeometry::centeredMaxReach(100, 40), 40 + 100 + 36 + 100);
    EXPECT_DOUBLE_EQ(SatelliteGeometry::maxPetalReach(100, 40), 244);
    // The second orbit is twice the first; the 999 has no effect on it.
    EXPECT_EQ(SatelliteGeometry::orbit2(100, 999), 200);
    EXPECT_TRUE(near(SatelliteGeometry::centeredPetalCenter(90, {10, 10}, 50), {10, 60}));
    // The strand direction is the angle plus a half turn, left unwrapped at 480. pointsAtStrand
    // copes with whole extra turns.
    EXPECT_EQ(SatelliteGeometry::strandDeg(300), 480);
}

TEST(SatelliteGeometry, PointsAtStrandWithinHalfASeat) {
    struct Case {
        std::string name;
        double direction, strand;
        bool expected;
    };
    // The difference is taken around the circle: 10 and 352.5 are 17.5 apart, not 342.5, and 725
    // is two turns plus 5. The limit of 22.5, half of the 45 between seats, is inclusive.
    const Case cases[] = {
        {"across zero", 10, 352.5, true}, {"exactly 22.5 apart", 22.5, 0, true},
        {"22.6 apart", 22.6, 0, false},   {"a full turn more", 725, 0, true},
        {"opposite", 180, 0, false},      {"negative direction", -10, 350, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SatelliteGeometry::pointsAtStrand(c.direction, c.strand), c.expected) << c.name;
    // Seven is the number of fixed seats, so a folder holding six has room for one more.
    EXPECT_TRUE(SatelliteGeometry::folderTakesAnother(6));
    EXPECT_FALSE(SatelliteGeometry::folderTakesAnother(7));
}

TEST(ShelfGeometry, ShelfRidesOnePillAndThirtyPointsOut) {
    EXPECT_EQ(ShelfGeometry::rootAngleDeg(0), -90);
    EXPECT_EQ(ShelfGeometry::rootAngleDeg(2), 0);
    EXPECT_EQ(ShelfGeometry::rootShelfRadius(100, 40), 170);
    // The radius is 100 + 40 + 30 = 170, and the last argument is both coordinates of the centre:
    // 200 + 170 = 370.
    EXPECT_TRUE(near(ShelfGeometry::rootShelfPoint(0, 100, 40, 200), {370, 200}));
    EXPECT_TRUE(near(ShelfGeometry::rootShelfPoint(-90, 100, 40, 200), {200, 30}));
    struct Case {
        std::string name;
        Point got, expected;
    };
    // Main and alternate are 70 apart on one spoke, so partnerSpot adds or subtracts 70. An
    // alternate at 10 would land at -60, across the centre; it stops at 1 instead and keeps its
    // direction.
    const Case cases[] = {
        {"ride beside a main", ShelfGeometry::ridePoint({100, 0}, {0, 0}, 40), {170, 0}},
        {"ride from an off-centre hub",
         ShelfGeometry::ridePoint({10, 110}, {10, 10}, 40),
         {10, 180}},
        {"a main at the centre has no direction",
         ShelfGeometry::ridePoint({5, 5}, {5, 5}, 40),
         {5, 5}},
        {"partner of a held main",
         ShelfGeometry::partnerSpot({100, 0}, true, {0, 0}, 40),
         {170, 0}},
        {"partner of a held alternate",
         ShelfGeometry::partnerSpot({170, 0}, false, {0, 0}, 40),
         {100, 0}},
        {"an alternate near the centre",
         ShelfGeometry::partnerSpot({10, 0}, false, {0, 0}, 40),
         {1, 0}},
    };
    for (const auto& c : cases) EXPECT_TRUE(near(c.got, c.expected)) << c.name;
}

TEST(StrandAim, BloomCapsulesEndInsideTheirNearEdge) {
    using Ring = StrandAim::Ring;
    struct Case {
        std::string name;
        Point pill, origin;
        double half;
        bool circle;
        Ring ring;
        Point expected;
    };
    // With a half length of 40 the near edge is at 160 and the aim lies 18 inside it, at 178. With
    // 10 the edge is at 190, and 18 inside would pass the centre, so the aim stops at 200. Circles
    // and root pills use their centre, as does an origin too close to give a direction.
    const Case cases[] = {
        {"a capsule on a bloom", {200, 0}, {0, 0}, 40, false, Ring::bloom, {178, 0}},
        {"a small capsule ends at its centre", {200, 0}, {0, 0}, 10, false, Ring::bloom, {200, 0}},
        {"a circle", {200, 0}, {0, 0}, 40, true, Ring::bloom, {200, 0}},
        {"the root ring", {200, 0}, {0, 0}, 40, false, Ring::root, {200, 0}},
        {"origin on the pill", {200, 0}, {200, 0.0005}, 40, false, Ring::bloom, {200, 0}},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(near(StrandAim::point(c.pill, c.origin, c.half, c.circle, c.ring), c.expected))
            << c.name;
    EXPECT_TRUE(StrandAim::mutedByGlide(true, false));
    EXPECT_FALSE(StrandAim::mutedByGlide(true, true));
    EXPECT_FALSE(StrandAim::mutedByGlide(false, false));
}

}  // namespace
}  // namespace kestramond
