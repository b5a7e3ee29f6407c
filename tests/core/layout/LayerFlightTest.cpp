/*
 * Checks how the ring changes from one layer to another: whether a jump is allowed, which layer
 * comes first, and how the two layers scale, fade and blur during the flight. LayerJump yields a
 * direction, which becomes a LayerTurn. That turn decides which end the progress starts from and
 * which of the two curves, shallow or deep, each layer follows. The caption rules at the end are
 * independent of the flight.
 */
#include "KestramondCore/layout/LayerFlight.h"

#include <gtest/gtest.h>

#include <string>

#include "KestramondCore/layout/LayerCaption.h"

namespace kestramond {
namespace {

using Decision = LayerJump::Decision;
using Look = LayerFlight::Look;

TEST(LayerJump, DecisionsAndTargets) {
    EXPECT_EQ(LayerJump::decide(2, 2, 5), Decision::stay());
    EXPECT_EQ(LayerJump::decide(2, 5, 5), Decision::refuse());
    EXPECT_EQ(LayerJump::decide(0, -1, 5), Decision::refuse());
    // With a single layer even a jump to itself is refused, so the count is tested before the stay
    // rule.
    EXPECT_EQ(LayerJump::decide(0, 0, 1), Decision::refuse());
    EXPECT_EQ(LayerJump::decide(3, 0, 5), Decision::go(-1));
    // The value is a direction and not a distance: four layers further is still 1.
    EXPECT_EQ(LayerJump::decide(0, 4, 5), Decision::go(1));

    // A negative swipe goes one layer deeper and a positive one goes back. There is no wrapping at
    // either end, and no target when there are no layers.
    EXPECT_EQ(LayerJump::hubSwipeTarget(0, 3, -1), 1);
    EXPECT_EQ(LayerJump::hubSwipeTarget(0, 3, 1), std::nullopt);
    EXPECT_EQ(LayerJump::hubSwipeTarget(2, 3, -1), std::nullopt);
    EXPECT_EQ(LayerJump::hubSwipeTarget(2, 3, 1), 1);
    EXPECT_EQ(LayerJump::hubSwipeTarget(0, 0, -1), std::nullopt);

    EXPECT_FALSE(LayerJump::causeAllowed(LayerCause::arrangeRow, false));
    // The arrange row works only with the flag set, and the key only without it.
    EXPECT_TRUE(LayerJump::causeAllowed(LayerCause::arrangeRow, true));
    EXPECT_FALSE(LayerJump::causeAllowed(LayerCause::key, true));
    EXPECT_TRUE(LayerJump::causeAllowed(LayerCause::hubSwipe, false));

    // For a key the limit is 0.35 and belongs to the flight; below it the layers are swapped in
    // place. Landing and the arrange row swap in place even at 1.
    EXPECT_FALSE(LayerJump::swapsInPlace(LayerCause::key, 0.35));
    EXPECT_TRUE(LayerJump::swapsInPlace(LayerCause::key, 0.34));
    EXPECT_TRUE(LayerJump::swapsInPlace(LayerCause::landing, 1));
    EXPECT_TRUE(LayerJump::swapsInPlace(LayerCause::arrangeRow, 1));
    EXPECT_TRUE(LayerJump::endsAlternatesLock(2, 2));
    EXPECT_FALSE(LayerJump::endsAlternatesLock(1, 2));
    EXPECT_EQ(layerTurnOf(-1), LayerTurn::back);
    EXPECT_EQ(layerTurnOf(0), LayerTurn::deeper);
}

TEST(LayerLanding, OverrideWhenValidElseClampedStart) {
    struct Case {
        const char* name;
        int count, start;
        std::optional<int> override;
        int expected;
    };
    // An override outside the range is dropped, not clamped: with a start of -2 and an override of
    // 7 the result is 0, where clamping the override would have given 3. The start is then limited
    // to 0..count - 1.
    const Case cases[] = {
        {"a single layer", 1, 5, 3, 0},
        {"a valid override", 4, 0, 3, 3},
        {"an override past the end, start past the end", 4, 9, 7, 3},
        {"an override past the end, negative start", 4, -2, 7, 0},
        {"no override", 4, 2, std::nullopt, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LayerLanding::index(c.count, c.start, c.override), c.expected) << c.name;
}

TEST(LayerFlight, CurvesOfTheFlight) {
    struct Case {
        std::string name;
        Look got, expected;
    };
    // Shallow grows with the square of its progress and is done at 0.7: half way, 1 + 0.85 · 0.25
    // = 1.2125. Deep waits until 0.15, so its midpoint is 0.15 + 0.85 / 2 = 0.575.
    const Case cases[] = {
        {"shallow at rest", LayerFlight::shallow(0), {1, 1}},
        {"shallow half way", LayerFlight::shallow(0.35), {1.2125, 0.58333333333333337}},
        {"shallow past the viewer", LayerFlight::shallow(0.7), {1.85, 0}},
        {"shallow at the end", LayerFlight::shallow(1), {1.85, 0}},
        {"deep in the distance", LayerFlight::deep(0), {0.32, 0}},
        {"deep waiting", LayerFlight::deep(0.15), {0.32, 0}},
        {"deep half way", LayerFlight::deep(0.575), {0.8504, 0.91493055555555558}},
        {"deep arrived", LayerFlight::deep(1), {1, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.got.scale, c.expected.scale, 1e-9) << c.name;
        EXPECT_NEAR(c.got.fade, c.expected.fade, 1e-9) << c.name;
    }
    // The deep curve runs slightly past full size before it settles at 1.
    EXPECT_NEAR(LayerFlight::deep(0.93).scale, 1.005, 0.001);
    EXPECT_EQ(LayerFlight::arriving(LayerTurn::deeper, 0.575), LayerFlight::deep(0.575));
    // Going back plays the same curves in reverse, because progress then runs from 1 to 0: the
    // arriving layer starts at shallow(1), invisible, and ends at shallow(0), at rest.
    EXPECT_EQ(LayerFlight::arriving(LayerTurn::back, 0.575), LayerFlight::shallow(0.575));
    EXPECT_EQ(LayerFlight::leaving(LayerTurn::deeper, 0.3), LayerFlight::shallow(0.3));
    EXPECT_EQ(LayerFlight::leaving(LayerTurn::back, 0.3), LayerFlight::deep(0.3));
}

TEST(LayerFlight, AdvanceRunsTowardTheTurnsEnd) {
    EXPECT_EQ(LayerFlight::advance(0.9, LayerTurn::deeper, 0.05), 1);
    EXPECT_EQ(LayerFlight::advance(0.1, LayerTurn::back, 0.05), 0);
    // A negative or NaN step leaves the progress where it is. Adding a NaN would make the progress
    // NaN for the rest of the flight.
    EXPECT_EQ(LayerFlight::advance(0.5, LayerTurn::deeper, -1), 0.5);
    EXPECT_EQ(LayerFlight::advance(0.5, LayerTurn::back, std::nan("")), 0.5);
    // Progress moves at 4 per unit of time: 0.025 · 4 = 0.1.
    EXPECT_DOUBLE_EQ(LayerFlight::advance(0.5, LayerTurn::deeper, 0.025), 0.6);
    EXPECT_EQ(LayerFlight::start(LayerTurn::deeper), 0);
    EXPECT_EQ(LayerFlight::end(LayerTurn::deeper), 1);
    EXPECT_EQ(LayerFlight::start(LayerTurn::back), 1);
    EXPECT_EQ(LayerFlight::end(LayerTurn::back), 0);
}

TEST(LayerFlight, BlurGooAndPicture) {
    EXPECT_NEAR(LayerFlight::blur(0.66, 10), 3, 1e-12);
    EXPECT_NEAR(LayerFlight::blur(0.32, 10), 6, 1e-12);
    // A scale slightly above 1 stays sharp, so the small overshoot of the deep curve does not blur
    // the layer as it arrives.
    EXPECT_EQ(LayerFlight::blur(1.04, 10), 0);
    EXPECT_NEAR(LayerFlight::blur(1.85, 10), 10, 1e-12);
    EXPECT_NEAR(LayerFlight::blur(3, 10), 10, 1e-12);
    const auto tiny = LayerFlight::picture({0.005, 0.4}, 10);
    EXPECT_EQ(tiny.scale, 0.005);
    EXPECT_EQ(tiny.alpha, 0.4);
    // The blur is divided by the scale, but by no less than 0.01, which keeps it finite as the
    // layer shrinks towards nothing. The scale itself is reported unchanged.
    EXPECT_NEAR(tiny.blurInside, LayerFlight::blur(0.005, 10) / 0.01, 1e-12);
    EXPECT_EQ(LayerFlight::picture(Look::rest, 10), LayerFlight::Picture::rest);

    EXPECT_EQ(LayerFlight::goo(1, 1), 1);
    EXPECT_EQ(LayerFlight::goo(1, 0.99), 1);
    // The goo rises evenly from 0 at a scale of 0.7 to 1 at full size: (0.85 - 0.7) / 0.3 = 0.5.
    EXPECT_NEAR(LayerFlight::goo(0.85, 0.5), 0.5, 1e-12);
    EXPECT_EQ(LayerFlight::goo(0.7, 1), 0);
    EXPECT_NEAR(ArrivalGoo::fraction(0.85), 0.5, 1e-12);
    EXPECT_TRUE(LayerFlight::isMoving(1, 0.99));
    EXPECT_TRUE(LayerFlight::gooLetsGo(1.01, 1));
    EXPECT_FALSE(LayerFlight::isMoving(1, 1));
    EXPECT_TRUE(LayerFlight::pillsFade(0.5));
    EXPECT_EQ(LayerFlight::pivot(100, 50, 0.5), platform::Point(50, 25));
}

TEST(LayerSwitch, LandingAndFilm) {
    // Landing needs a scale close to 1 and hardly any change since the previous one: a step of
    // 0.002 passes and 0.005 does not. Without a previous value stillness cannot be judged, and
    // standing still at 0.98 is not enough.
    EXPECT_TRUE(LayerSwitch::ringHasLanded(0.995, 0.993, false));
    EXPECT_FALSE(LayerSwitch::ringHasLanded(0.995, std::nullopt, false));
    EXPECT_FALSE(LayerSwitch::ringHasLanded(0.995, 0.993, true));
    EXPECT_FALSE(LayerSwitch::ringHasLanded(0.995, 0.99, false));  // still moving
    EXPECT_FALSE(LayerSwitch::ringHasLanded(0.98, 0.98, false));
    EXPECT_EQ(LayerSwitch::film(true), LayerSwitch::Film::withLeave);
    EXPECT_EQ(LayerSwitch::film(false), LayerSwitch::Film::arrivalOnly);
    // On the way deeper the leaving layer grows past the viewer, so it has to be drawn over the
    // arriving one. On the way back it shrinks into the distance and belongs underneath.
    EXPECT_TRUE(LayerSwitch::leavingLayerIsOnTop(LayerTurn::deeper));
    EXPECT_FALSE(LayerSwitch::leavingLayerIsOnTop(LayerTurn::back));
}

TEST(LayerCaption, NumberAndTrimmedName) {
    // Numbers shown start at 1 for index 0. A name of blanks only is treated as no name, so the
    // separator goes too.
    EXPECT_EQ(LayerCaption::text(0, "   "), "1");
    EXPECT_EQ(LayerCaption::text(2, "  Work\t"), "3 \u00B7 Work");
    // Line breaks are not trimmed.
    EXPECT_EQ(LayerCaption::text(0, "\nA"), "1 \u00B7 \nA");
    // The lock notice takes precedence over a caption, and with neither there is no capsule.
    EXPECT_EQ(LayerCaption::capsule(true, std::nullopt), "Keyboard locked by a password prompt");
    EXPECT_EQ(LayerCaption::capsule(false, "2 \u00B7 Apps"), "2 \u00B7 Apps");
    EXPECT_EQ(LayerCaption::capsule(false, std::nullopt), std::nullopt);
    EXPECT_TRUE(LayerCaption::shows(1, 0, false));
    EXPECT_TRUE(LayerCaption::shows(0, 0, true));
    EXPECT_FALSE(LayerCaption::shows(0, 0, false));
}

}  // namespace
}  // namespace kestramond
