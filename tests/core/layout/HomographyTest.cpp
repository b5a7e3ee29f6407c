/*
 * Checks the 3x3 transforms that tilt the hub in perspective, the rules that turn a target into a
 * lean, and the sizing of the ring's frame to the screen. HubLean::frame first reduces a seat,
 * cursor or tether to a direction of length at most 1 plus a stretch. That direction then feeds
 * the 20 degree tilt which both Homography::lean and the plate projection apply. Points are row
 * vectors, so a.then(b) applies a first.
 */
#include "KestramondCore/layout/Homography.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "KestramondCore/layout/HubLean.h"
#include "tests/core/layout/LayoutTestSupport.h"

namespace kestramond {
namespace {

using platform::Point;
using platform::Rect;
using testing::near;
using Target = HubLean::Target;
using Frame = HubLean::Frame;

constexpr double kPi = std::numbers::pi;

TEST(Homography, IdentityScaleAndComposition) {
    const Homography odd{{{{1, 2, 0.001}, {3, 4, 0.002}, {5, 6, 1}}}};
    EXPECT_EQ(Homography::identity.then(odd), odd);
    EXPECT_EQ(odd.then(Homography::identity), odd);
    EXPECT_EQ(Homography::scale(2).then(Homography::scale(3)).apply({1, 1}), Point(6, 6));
    EXPECT_EQ(Homography::scale(2, 5).apply({1, 1}), Point(2, 5));
    const auto m = Homography::identity.matrix4();
    // In a flat 4x4 array the diagonal sits at 0, 5, 10 and 15, which are the multiples of 5.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], i % 5 == 0 ? 1 : 0) << i;
    const auto o = odd.matrix4();
    // The 3x3 matrix is spread over rows and columns 0, 1 and 3, with z left alone. The
    // perspective terms therefore land at 3 and 7, the translation at 12 and 13, and index 10
    // stays 1.
    EXPECT_EQ(o[3], 0.001);
    EXPECT_EQ(o[7], 0.002);
    EXPECT_EQ(o[12], 5);
    EXPECT_EQ(o[13], 6);
    EXPECT_EQ(o[15], 1);
    EXPECT_EQ(o[10], 1);
    // A translation rides in the bottom row, so composition order matters.
    const Homography shift{{{{1, 0, 0}, {0, 1, 0}, {10, 0, 1}}}};
    // Shifting first gives (1 + 10) · 2 = 22; scaling first gives 1 · 2 + 10 = 12.
    EXPECT_EQ(shift.then(Homography::scale(2)).apply({1, 0}), Point(22, 0));
    EXPECT_EQ(Homography::scale(2).then(shift).apply({1, 0}), Point(12, 0));
}

TEST(Homography, RotationAndLean) {
    EXPECT_EQ(Homography::rotation(0, {0, 1, 0}, 0.6, 100), Homography::identity);
    // A zero axis cannot be normalised, so it has to yield the identity and not NaN.
    EXPECT_EQ(Homography::rotation(30, {0, 0, 0}, 0.6, 100), Homography::identity);
    EXPECT_TRUE(near(Homography::rotation(180, {0, 1, 0}, 0, 100).apply({10, 5}), {-10, 5}));
    // A quarter turn about the view axis turns +x to +y.
    EXPECT_TRUE(near(Homography::rotation(90, {0, 0, 1}, 0.6, 100).apply({10, 0}), {0, 10}));
    EXPECT_EQ(Homography::lean(0, 0, 100), Homography::identity);
    const Homography lean = Homography::lean(1, 0, 100);
    EXPECT_EQ(lean, Homography::rotation(20, {0, 1, 0}, 0.6, 100));
    // e = −0.6 / 100, times the −sin θ of the y-axis rotation.
    EXPECT_NEAR(lean.h[0][2], 0.006 * std::sin(20 * kPi / 180), 1e-15);
    EXPECT_NEAR(lean.h[0][0], std::cos(20 * kPi / 180), 1e-15);
    // The side the lean points to tilts away: it shrinks, the other side grows.
    EXPECT_LT(lean.apply({40, 0}).x, 40 * std::cos(20 * kPi / 180));
    EXPECT_GT(-lean.apply({-40, 0}).x, 40 * std::cos(20 * kPi / 180));
    // The axis is perpendicular to the lean, (-y, x), and its length sets the angle: half a lean
    // gives 10 of the 20 degrees.
    EXPECT_EQ(Homography::lean(0, 0.5, 100), Homography::rotation(10, {-1, 0, 0}, 0.6, 100));
    // A size at the floor still gives a finite transform.
    EXPECT_TRUE(std::isfinite(Homography::rotation(20, {0, 1, 0}, 0.6, 0).h[0][2]));
}

TEST(HubLean, FrameFromTargetAndConditions) {
    struct Case {
        std::string name;
        Target target;
        HubLean::Conditions conditions;
        Frame expected;
    };
    // Conditions are filled by position: the first is the on switch, the second the app moving the
    // pointer, the fifth arrange mode. The second flattens a cursor lean but leaves a seat alone.
    const HubLean::Conditions on{true, false, false, false, false, false};
    const HubLean::Conditions appMoving{true, true, false, false, false, false};
    const HubLean::Conditions arranging{true, false, false, false, true, false};
    const HubLean::Conditions off{};
    // A cursor offset is divided by the hub size, then limited to length 1: (30, 40) over 100 is
    // (0.3, 0.4), while (120, 160) would be (1.2, 1.6) and becomes (0.6, 0.8). A tether leans
    // fully along its angle, and its stretch is tear / 700 held to 0..1, so 350 gives 0.5 and 1400
    // gives 1.
    const Case cases[] = {
        {"seat while the app moves the pointer", Target::seat(0), appMoving, {1, 0, 0}},
        {"cursor while the app moves the pointer", Target::cursor(30, 40, 50, 100), appMoving,
         Frame::flat},
        {"seat in arrange mode", Target::seat(0), arranging, Frame::flat},
        {"seat switched off", Target::seat(0), off, Frame::flat},
        {"cursor half a hub away", Target::cursor(30, 40, 50, 100), on, {0.3, 0.4, 0}},
        {"cursor beyond the hub", Target::cursor(120, 160, 200, 100), on, {0.6, 0.8, 0}},
        {"cursor with a tiny hub", Target::cursor(0.3, 0.4, 0.5, 1), on, {0.3, 0.4, 0}},
        {"cursor at the hub centre", Target::cursor(0, 0, 0, 100), on, {0, 0, 0}},
        {"tether stretched past full",
         Target::tether(kPi / 2, 1400),
         on,
         {std::cos(kPi / 2), 1, 1}},
        {"tether with a negative tear", Target::tether(0, -5), on, {1, 0, 0}},
        {"tether half stretched", Target::tether(0, 350), on, {1, 0, 0.5}},
        {"none", Target::none(), on, Frame::flat},
    };
    for (const auto& c : cases) {
        const Frame f = HubLean::frame(c.target, c.conditions);
        EXPECT_NEAR(f.x, c.expected.x, 1e-12) << c.name;
        EXPECT_NEAR(f.y, c.expected.y, 1e-12) << c.name;
        EXPECT_NEAR(f.stretch, c.expected.stretch, 1e-12) << c.name;
    }
    EXPECT_TRUE((Frame{0.3, 0, 0}).isLeaning());
    EXPECT_FALSE(Frame::flat.isLeaning());
    EXPECT_DOUBLE_EQ((Frame{0.6, 0.8, 0}).magnitude(), 1);
}

TEST(HubLean, PlateProjection) {
    EXPECT_TRUE(near(HubLean::project({12, -7}, 50, 0, 0), {12, -7}, 1e-12));
    const auto circle = HubLean::plateOutline(50, 0, 0, 1, 8);
    ASSERT_EQ(circle.size(), 8u);
    // Without a lean the outline starts at +x, and two of eight steps are a quarter turn.
    EXPECT_TRUE(near(circle[0], {50, 0}));
    EXPECT_TRUE(near(circle[2], {0, 50}));
    for (const Point& p : circle) EXPECT_NEAR(p.length(), 50, 1e-9);
    EXPECT_TRUE(HubLean::plateOutline(50, 1, 0, 1, 0).empty());

    // Leaning right: the far (right) side is foreshortened and shrinks, the near side grows.
    const double theta = 20 * kPi / 180;
    const Point right = HubLean::project({50, 0}, 50, 1, 0);
    const Point left = HubLean::project({-50, 0}, 50, 1, 0);
    // The 0.3 is the 0.6 perspective times 50 over the plate's diameter of 100. Right comes to
    // about 42.6 and left to about -52.4.
    EXPECT_NEAR(right.x, 50 * std::cos(theta) / (1 + 0.3 * std::sin(theta)), 1e-9);
    EXPECT_NEAR(left.x, -50 * std::cos(theta) / (1 - 0.3 * std::sin(theta)), 1e-9);
    // This point lies on the tilt axis, so its depth is 0 and it must not move at all.
    EXPECT_EQ(HubLean::project({0, 50}, 50, 1, 0), Point(0, 50));
    // The outline starts in the lean direction.
    const auto leaning = HubLean::plateOutline(50, 0, 0.5, 0.8, 4);
    EXPECT_NEAR(leaning[0].x, 0, 1e-12);
    EXPECT_GT(leaning[0].y, 0);
    // A quarter turn on from the lean direction is again on the axis, so only the scale acts: 50 ·
    // 0.8 = 40.
    EXPECT_TRUE(near(leaning[1], {-40, 0}));

    // The span includes 0 but not 0.12, and a negative time does not count as moving.
    EXPECT_TRUE(HubLean::stillMoving(0));
    EXPECT_FALSE(HubLean::stillMoving(0.12));
    EXPECT_FALSE(HubLean::stillMoving(-0.01));
}

TEST(HandRoom, GrowsTheRingToReachEveryEdge) {
    const Rect screen(0, 0, 1440, 900);
    const auto grown = HandRoom::frame(Rect(620, 350, 200, 200), screen, 40);
    ASSERT_TRUE(grown);
    // The result is a square about the ring's own centre. From (720, 450) the farthest edge is 720
    // away, so each side is 2 · (40 + 720) = 1520.
    EXPECT_EQ(*grown, Rect::centered({720, 450}, {2 * (40 + 720), 2 * (40 + 720)}));
    // This ring already reaches past every edge with the margin to spare, so there is nothing to
    // grow and no frame is returned.
    EXPECT_EQ(HandRoom::frame(Rect(-1000, -1000, 3440, 2900), screen, 40), std::nullopt);
    // Off-centre: the farthest edge decides.
    const auto corner = HandRoom::frame(Rect(0, 0, 100, 100), screen, 40);
    // From the centre at (50, 50) the right edge is 1440 - 50 = 1390 away.
    EXPECT_EQ(corner->width(), 2 * (40 + 1390));
}

}  // namespace
}  // namespace kestramond
