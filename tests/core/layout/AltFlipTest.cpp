/*
 * Checks the geometry and the small decisions behind turning an item over to its alternate face. A
 * flip position t becomes a FlipFrame, from which width, corner radius, mirroring and strand
 * visibility are read. Further tests cover which release counts as a tap, how alternates slide out
 * relative to the mains, and how a fold eases back to zero. The functions keep no state between
 * calls, so the cases can run in any order.
 */
#include "KestramondCore/layout/AltFlip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kestramond {
namespace {

TEST(AltFlip, FramesOfTheFlip) {
    struct Case {
        std::string name;
        double t;
        FlipFrame expected;
    };
    // The angle is 180 times t clamped to 0..1, so 0.25 gives 45. The third field turns true at
    // the half-way point, and the last jumps to 180 with it. The fourth judges the unclamped t
    // with a small tolerance: 1.0004 counts as settled, while 1.002 and -0.3 do not, although
    // their angles are already clamped. NaN falls back to the resting main face.
    const Case cases[] = {
        {"at the main face", 0, {0, 0, false, false, 0}},
        {"a quarter turned", 0.25, {45, 0.25, false, true, 0}},
        {"half way", 0.5, {90, 0.5, true, true, 180}},
        {"not yet snapped", 1.0004, {180, 1, true, false, 180}},
        {"overshooting", 1.002, {180, 1, true, true, 180}},
        {"below the main", -0.3, {0, 0, false, true, 0}},
        {"not a number", std::nan(""), {0, 0, false, false, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(AltFlip::frame({c.t, 5, 1}), c.expected) << c.name;
    // The width follows the size of the cosine of the angle: 0 at 90 degrees and 1 at both 0 and
    // 180. The tolerance is needed because a floating-point cosine of 90 degrees is not exactly 0.
    EXPECT_NEAR(AltFlip::frame({0.5, 0, 1}).widthScale(), 0, 1e-12);
    EXPECT_NEAR(AltFlip::frame({0, 0, 1}).widthScale(), 1, 1e-12);
    EXPECT_NEAR(AltFlip::resting(true).widthScale(), 1, 1e-12);
}

TEST(AltFlip, RestingFramesAndMirroring) {
    EXPECT_EQ(AltFlip::resting(true), (FlipFrame{180, 1, true, false, 180}));
    EXPECT_EQ(AltFlip::resting(false), (FlipFrame{0, 0, false, false, 0}));
    EXPECT_TRUE(AltFlip::bodyMirrored(AltFlip::resting(true)));
    EXPECT_FALSE(AltFlip::bodyMirrored(AltFlip::resting(false)));
    // A quarter of the way from 20 to 10 is 20 − 0.25 × 10 = 17.5.
    EXPECT_EQ(AltFlip::radius(AltFlip::frame({0.25, 0, 1}), 20, 10), 17.5);
    EXPECT_EQ(AltFlip::folderRadius(40), 20);
}

TEST(AltFlip, StrandHoldsNearTheEndsAndHidesMidTurn) {
    struct Case {
        double t, expected;
    };
    // The strand is full up to 0.1, gone by 0.35, and mirrored about 0.5. Half way between those
    // two, at 0.225, it shows one half.
    const Case cases[] = {{0, 1},   {0.1, 1},  {0.9, 1},     {1, 1},      {0.35, 0},
                          {0.5, 0}, {0.65, 0}, {0.225, 0.5}, {0.775, 0.5}};
    for (const auto& c : cases) {
        EXPECT_NEAR(AltFlip::strandShown(c.t), c.expected, 1e-9) << c.t;
        EXPECT_NEAR((FlipFrame{0, c.t, false, false, 0}).strandShown(), c.expected, 1e-9) << c.t;
    }
    EXPECT_FALSE((FlipFrame{0, 0.15, false, true, 0}).midTurn());
    EXPECT_FALSE((FlipFrame{0, 0.85, false, true, 0}).midTurn());
    EXPECT_TRUE((FlipFrame{0, 0.5, false, true, 0}).midTurn());
}

TEST(AltFlip, ReleaseTapsAndRows) {
    EXPECT_TRUE(AltFlip::releaseIsTap(0.0, false));
    // The limit of 0.25 is inclusive. A negative or absent duration is no tap, and a true second
    // argument rules one out however short the press.
    EXPECT_TRUE(AltFlip::releaseIsTap(0.25, false));
    EXPECT_FALSE(AltFlip::releaseIsTap(0.2501, false));
    EXPECT_FALSE(AltFlip::releaseIsTap(-0.1, false));
    EXPECT_FALSE(AltFlip::releaseIsTap(0.1, true));
    EXPECT_FALSE(AltFlip::releaseIsTap(std::nullopt, false));
    // With no second argument the whole row shows its alternates. Otherwise the two indices must
    // match, and -1 matches an absent third argument while 3 does not.
    EXPECT_TRUE(AltFlip::altInRow(true, -1, std::nullopt));
    EXPECT_TRUE(AltFlip::altInRow(true, 3, 3));
    EXPECT_FALSE(AltFlip::altInRow(true, 3, std::nullopt));
    EXPECT_TRUE(AltFlip::altInRow(true, std::nullopt, 5));
    EXPECT_FALSE(AltFlip::altInRow(false, std::nullopt, 5));
    EXPECT_TRUE(AltFlip::firedShowsAlternate(true, true));
    EXPECT_FALSE(AltFlip::firedShowsAlternate(true, false));
    EXPECT_TRUE(AltFlip::engaged(false, true));
    EXPECT_FALSE(AltFlip::engaged(false, false));
}

TEST(AltReveal, SlideDepthAndArrival) {
    // With only the first flag set the smaller number wins; with both set the first number is
    // taken, and with neither the second.
    EXPECT_EQ(AltRevealLayer::out(true, false, 0.4, 0.7), 0.4);
    EXPECT_EQ(AltRevealLayer::out(true, false, 0.4, 0.2), 0.2);
    EXPECT_EQ(AltRevealLayer::out(true, true, 0.4, 0.2), 0.4);
    EXPECT_EQ(AltRevealLayer::out(false, false, 0.4, 0.7), 0.7);
    EXPECT_TRUE(AltRevealLayer::behindMains(0.5));
    EXPECT_FALSE(AltRevealLayer::behindMains(1));
    EXPECT_TRUE(AltRevealLayer::behindMains(1, 0.5));
    EXPECT_FALSE(AltRevealLayer::behindMains(1, 0.5, true));
    // An explicit depth wins over the flag, which otherwise picks -1 or 0.
    EXPECT_EQ(AltRevealLayer::depth(true, std::nullopt), -1);
    EXPECT_EQ(AltRevealLayer::depth(false, std::nullopt), 0);
    EXPECT_EQ(AltRevealLayer::depth(true, 2.0), 2);
    EXPECT_TRUE(AltRevealLayer::mainsArrived(0.98, false, 0, false));
    EXPECT_FALSE(AltRevealLayer::mainsArrived(0.979, false, 0, false));
    // When the second argument is true, the third must reach 0.98 too, so a first value of 1 is
    // not enough. A true last argument blocks arrival altogether.
    EXPECT_FALSE(AltRevealLayer::mainsArrived(1, true, 0.5, false));
    EXPECT_TRUE(AltRevealLayer::mainsArrived(1, true, 0.98, false));
    EXPECT_FALSE(AltRevealLayer::mainsArrived(1, false, 0, true));
    // The point moves by half the difference between the other two: y = 10 + 0.5 × (170 − 100) =
    // 45.
    EXPECT_EQ(AltRevealLayer::slid({10, 10}, {0, 100}, {0, 170}, 0.5), platform::Point(10, 45));
}

TEST(AltStepsOut, FoldHomeEasesToZero) {
    struct Case {
        double from, elapsed, expected;
    };
    // The fold takes 0.22 and is half done at 0.11. Negative elapsed time leaves the start value,
    // and a negative start gives 0.
    const Case cases[] = {{1, 0, 1}, {1, 0.11, 0.5}, {1, 0.22, 0},
                          {1, 1, 0}, {0.8, -1, 0.8}, {-0.5, 0, 0}};
    for (const auto& c : cases)
        EXPECT_NEAR(AltStepsOut::fold(c.from, c.elapsed), c.expected, 1e-12) << c.elapsed;
    EXPECT_TRUE(AltStepsOut::foldLanded(0.22));
    EXPECT_FALSE(AltStepsOut::foldLanded(0.2199));
    EXPECT_TRUE(AltStepsOut::seatShowsAlternate(false, false, true));
    // Either of the first two flags is enough to hide the alternate, even when the third asks for
    // it.
    EXPECT_FALSE(AltStepsOut::seatShowsAlternate(true, false, true));
    EXPECT_FALSE(AltStepsOut::seatShowsAlternate(false, true, true));
    EXPECT_TRUE(AltStepsOut::seatWearsMain(false, true));
    EXPECT_FALSE(AltStepsOut::seatWearsMain(false, false));
    EXPECT_TRUE(AltStepsOut::ridesOnTop(true));
}

}  // namespace
}  // namespace kestramond
