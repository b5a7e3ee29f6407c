/*
 * Checks the geometry and turning rules of a dial that sits in a screen corner, plus the words
 * that describe its two directions. The corner fixes the centre, the turn glyph and the side on
 * which the reading lies. Hand travel is cut into whole notches, and the rest is carried.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "KestramondCore/kinds/CornerDial.h"
#include "KestramondCore/kinds/DialDirectionNames.h"

namespace kestramond {
namespace {

using Corner = CornerDial::Corner;

TEST(CornerDialTest, RawValuesAreExact) {
    EXPECT_EQ(CornerDial::fromRawValue("br"), Corner::bottomRight);
    // Names must match exactly: no other case, no long form and no trimming of a trailing blank.
    for (const char* raw : {"BR", "top-left", "", "tl "})
        EXPECT_EQ(CornerDial::fromRawValue(raw), std::nullopt) << raw;
    for (Corner corner : CornerDial::allCases)
        EXPECT_EQ(CornerDial::fromRawValue(CornerDial::rawValue(corner)), corner);
    EXPECT_EQ(CornerDial::title(Corner::topLeft), "Top left");
}

TEST(CornerDialTest, CentresAndHits) {
    // The top corner has the largest y, so y grows upward here. A screen left of the main one has
    // a negative origin, which the centre must keep.
    EXPECT_EQ(CornerDial::centre(Corner::topRight, {0, 0, 1440, 900}, 99),
              (platform::Point{1440, 900}));
    EXPECT_EQ(CornerDial::centre(Corner::bottomLeft, {-1920, 0, 1920, 1080}, 5),
              (platform::Point{-1920, 0}));
    // The point (30, 40) lies 50 from the centre, equal to 22 + 28, and the edge counts as on. A
    // hair further is off.
    EXPECT_TRUE(CornerDial::isOn({30, 40}, {0, 0}, 22, 28));
    EXPECT_FALSE(CornerDial::isOn({30, 40.001}, {0, 0}, 22, 28));
    // The first two numbers multiply and the third adds: 20 * 1 + 4 = 24. A negative third adds
    // nothing, so 20 * 3 stays 60.
    EXPECT_EQ(CornerDial::radius(20, 3, -5), 60);
    EXPECT_EQ(CornerDial::radius(20, 1, 4), 24);
}

TEST(CornerDialTest, NotchesKeepTheSignOfTheCarry) {
    struct Row {
        double travel;
        int steps;
        double carry;
    };
    // A notch is 18 long, so 36 gives two and no rest. Division goes toward zero: -20 gives -1 and
    // carries -2, where rounding down would give -2 and carry +16. Infinite travel gives no steps
    // and an empty carry, so it cannot spoil later sums.
    const Row rows[] = {{17.9, 0, 17.9}, {36, 2, 0}, {-20, -1, -2}, {0, 0, 0}, {INFINITY, 0, 0}};
    for (const auto& r : rows) {
        const auto n = CornerDial::notches(r.travel);
        EXPECT_EQ(n.steps, r.steps) << r.travel;
        EXPECT_NEAR(n.carry, r.carry, 1e-9) << r.travel;
    }
    EXPECT_EQ(CornerDial::handDelta(5, true), -5);
    EXPECT_EQ(CornerDial::handDelta(5, false), 5);
}

TEST(CornerDialTest, LeftAndRightCornersTurnOppositeWays) {
    EXPECT_EQ(CornerDial::turnGlyph(Corner::topLeft, true), "\u21ba");
    EXPECT_EQ(CornerDial::turnGlyph(Corner::bottomLeft, false), "\u21bb");
    EXPECT_EQ(CornerDial::turnGlyph(Corner::topRight, true), "\u21bb");
    EXPECT_EQ(CornerDial::turnGlyph(Corner::bottomRight, false), "\u21ba");
    // The factor is 0.42 awake and 0.44 otherwise. The tolerance is tighter than the rounding of
    // 0.7071068, so the code has to use this same rounded constant; an exact square root of one
    // half would fail.
    const platform::Point awake = CornerDial::readingOffset(Corner::bottomRight, true);
    EXPECT_NEAR(awake.x, -0.7071068 * 0.42, 1e-12);
    EXPECT_NEAR(awake.y, -0.7071068 * 0.42, 1e-12);
    EXPECT_NEAR(CornerDial::readingOffset(Corner::topLeft, false).x, 0.7071068 * 0.44, 1e-12);
}

TEST(DialDirectionNamesTest, ParkedDialsAreSwiped) {
    // A parked dial is described by swipes and needs the extra phrase to tell which way that turns
    // it in the menu. A dial that is not parked names the turn itself, so that phrase is nullopt.
    EXPECT_EQ(
        DialDirectionNames::raise(true),
        (DialDirectionNames::Name{"Swipe up", "clockwise in the menu", "arrow.up", "\u2191"}));
    EXPECT_EQ(DialDirectionNames::lower(false),
              (DialDirectionNames::Name{"Counter-clockwise", std::nullopt, "arrow.counterclockwise",
                                        "\u21ba"}));
}

}  // namespace
}  // namespace kestramond
