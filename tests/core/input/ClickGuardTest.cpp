/*
 * Feeds click sequences to a fresh ClickGuard and checks which click it lets through and the
 * streak left behind.
 */
#include "KestramondCore/input/ClickGuard.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestramond {
namespace {

TEST(ClickGuard, TheThirdUnexplainedSwallowedClickGoesThrough) {
    struct Click {
        bool eaten, ringOpen, onOurSurface, letThrough;
    };
    struct Case {
        const char* name;
        std::vector<Click> clicks;
        int streakAfter;
    };
    constexpr Click swallowed{true, false, false, false};
    constexpr Click released{true, false, false, true};
    // In the first row two swallowed clicks bring the streak to 2, the third returns true and
    // resets it to 0, and the fourth starts again at 1. A click that passed, or one explained by
    // an open ring or our own surface, also sets the streak back to 0.
    const Case cases[] = {
        {"three, then a fourth", {swallowed, swallowed, released, swallowed}, 1},
        {"a passed click restarts the count",
         {swallowed, {false, false, false, false}, swallowed, swallowed},
         2},
        {"an open ring explains it", {swallowed, swallowed, {true, true, false, false}}, 0},
        {"our own surface explains it", {swallowed, swallowed, {true, false, true, false}}, 0},
    };
    for (const auto& c : cases) {
        ClickGuard guard;
        for (std::size_t i = 0; i < c.clicks.size(); ++i) {
            const Click& k = c.clicks[i];
            EXPECT_EQ(guard.note(k.eaten, k.ringOpen, k.onOurSurface), k.letThrough)
                << c.name << ", click " << i;
        }
        EXPECT_EQ(guard.streak, c.streakAfter) << c.name;
    }
}

}  // namespace
}  // namespace kestramond
