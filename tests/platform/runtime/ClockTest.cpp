/*
 * Checks that the manual clock moves uptime only forward, that its wall time can also be set
 * separately, and that the shared clock can be swapped and restored.
 */
#include "Platform/runtime/Clock.h"

#include <gtest/gtest.h>

namespace {

using platform::Date;
using platform::ManualClock;

TEST(ManualClock, UptimeNeverGoesBackAndWallTimeFollowsIt) {
    ManualClock clock;
    Date start = clock.now();
    clock.advance(2.5);
    clock.setUptime(clock.uptime() - 1);  // ignored
    clock.advance(-3);                    // ignored
    // Only the 2.5 step counts; the two backward moves leave both times alone.
    EXPECT_DOUBLE_EQ(clock.uptime(), ManualClock::kStartUptime + 2.5);
    EXPECT_DOUBLE_EQ(clock.now().since(start), 2.5);
}

TEST(ManualClock, SetNowMovesTheWallClockAlone) {
    ManualClock clock;
    clock.setNow(Date{86400});
    double uptime = clock.uptime();
    clock.advance(1);
    // 86400 + 1: advancing moves the wall time from wherever setNow put it.
    EXPECT_DOUBLE_EQ(clock.now().secondsSince1970, 86401);
    EXPECT_DOUBLE_EQ(clock.uptime(), uptime + 1);
}

TEST(Clock, SharedIsTheInstalledClockUntilUninstalled) {
    ManualClock manual;
    platform::Clock::install(&manual);
    EXPECT_EQ(&platform::Clock::shared(), &manual);
    // Uninstalled before manual goes out of scope, so the shared clock never points to a dead
    // object.
    platform::Clock::install(nullptr);
    EXPECT_EQ(&platform::Clock::shared(), &platform::SystemClock::shared());
}

}  // namespace
