/*
 * Pins down three decisions around a ring opened by a flick: whether the first look already counts
 * as a crossing, what a key-up does to the ring, and whether two directions agree. The functions
 * are called without a session object, so no check depends on an earlier one. Values on and just
 * past a limit show which side is inclusive.
 */
#include "KestramondCore/input/FlickSession.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kestramond {
namespace {

using Point = platform::Point;

// The first row meets every condition, with the flick about 11° off the hand's direction (atan
// 0.2). Each later row breaks one condition, so a failure names the one that was lost.
TEST(FlickSession, FirstLookIsACrossing) {
    struct Case {
        const char* name;
        bool byFlick, firstLook;
        Point hand;
        double arcR;
        Point flick;
        std::optional<int> handPill, swipePill;
        bool expected;
    };
    // The arc is 100; the hand is out toward pill 2 at the right.
    const Case cases[] = {
        {"flicked out through the pill", true, true, {110, 0}, 100, {1, 0.2}, 2, 2, true},
        {"not opened by a flick", false, true, {110, 0}, 100, {1, 0}, 2, 2, false},
        {"not the first look", true, false, {110, 0}, 100, {1, 0}, 2, 2, false},
        {"no arc", true, true, {110, 0}, 0, {1, 0}, 2, 2, false},
        {"hand exactly on the arc", true, true, {100, 0}, 100, {1, 0}, 2, 2, false},
        {"different pills", true, true, {110, 0}, 100, {1, 0}, 2, 3, false},
        {"no swipe pill", true, true, {110, 0}, 100, {1, 0}, 2, std::nullopt, false},
        {"no flick", true, true, {110, 0}, 100, {0, 0}, 2, 2, false},
        {"flick 55° off the hand's spoke",
         true,
         true,
         {110, 0},
         100,
         {std::cos(55 * M_PI / 180), std::sin(55 * M_PI / 180)},
         2,
         2,
         false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FlickSession::firstLookIsACrossing(c.byFlick, c.firstLook, c.hand, c.arcR,
                                                     c.flick, c.handPill, c.swipePill),
                  c.expected)
            << c.name;
}

// Fired, acted or a missing ring give keep even at 1000, so they outrank the time. After that 250
// still closes and 250.5 waits.
TEST(FlickSession, AfterKeyUpAndAgreement) {
    using End = FlickSession::End;
    EXPECT_EQ(FlickSession::afterKeyUp(true, true, false, 1000), End::keep) << "fired";
    EXPECT_EQ(FlickSession::afterKeyUp(true, false, true, 1000), End::keep) << "acted";
    EXPECT_EQ(FlickSession::afterKeyUp(false, false, false, 1000), End::keep) << "ring gone";
    EXPECT_EQ(FlickSession::afterKeyUp(true, false, false, 250), End::close) << "at the bound";
    EXPECT_EQ(FlickSession::afterKeyUp(true, false, false, 250.5), End::wait) << "still swiping";

    // A zero vector agrees with the other direction. Otherwise the sign of the dot product fits
    // these rows: (1, 0)·(1, 5) = 1 agrees, while 0 and −1 do not.
    EXPECT_TRUE(FlickSession::agrees({0, 0}, {1, 0}));
    EXPECT_TRUE(FlickSession::agrees({1, 0}, {0, 0}));
    EXPECT_FALSE(FlickSession::agrees({1, 0}, {0, 1})) << "exactly 90° apart";
    EXPECT_TRUE(FlickSession::agrees({1, 0}, {1, 5}));
    EXPECT_FALSE(FlickSession::agrees({1, 0}, {-1, 5}));
}

}  // namespace
}  // namespace kestramond
