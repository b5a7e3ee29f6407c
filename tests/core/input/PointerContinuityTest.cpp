/*
 * Checks whether the pointer's place at opening can be believed, by comparing it with the last
 * trusted place, and which event sources and streams are accepted.
 */
#include "KestramondCore/input/PointerContinuity.h"

#include <gtest/gtest.h>

namespace kestramond {
namespace {

using PC = PointerContinuity;
using V = PC::Verdict;

// Another display is a jump even at distance 10. On the same display 120 is still trusted, while
// (90, 120) is 150 away and jumps. With no trusted place there is nothing to contradict.
TEST(PointerContinuity, Verdict) {
    struct Case {
        const char* name;
        platform::Point open;
        std::optional<platform::Point> trusted;
        bool sameDisplay;
        V expected;
    };
    const Case cases[] = {
        {"no trusted hand", {0, 0}, std::nullopt, false, V::trusted()},
        {"other display, however near", {10, 0}, platform::Point{0, 0}, false, V::jumped(10, true)},
        {"exactly the largest gap", {120, 0}, platform::Point{0, 0}, true, V::trusted()},
        {"beyond the largest gap", {90, 120}, platform::Point{0, 0}, true, V::jumped(150, false)},
        {"near", {3, 4}, platform::Point{0, 0}, true, V::trusted()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PC::verdict(c.open, c.trusted, c.sameDisplay, PC::maxHandGap), c.expected)
            << c.name;
    // Equality must cover both the distance and the display flag, or the table above could pass
    // with a wrong value in either.
    EXPECT_NE(V::jumped(10, true), V::jumped(10, false));
    EXPECT_NE(V::jumped(10, true), V::jumped(11, true));
}

TEST(PointerContinuity, SourcesAndDrivers) {
    EXPECT_TRUE(PC::isTrustedSource(0, 500));
    EXPECT_TRUE(PC::isTrustedSource(500, 500));
    EXPECT_FALSE(PC::isTrustedSource(501, 500));

    // Both bounds are inclusive: at least 30 for the first argument, at most 3 for the second.
    EXPECT_FALSE(PC::streamIsDriver(29, 1));
    EXPECT_TRUE(PC::streamIsDriver(30, 3));
    EXPECT_FALSE(PC::streamIsDriver(30, 3.01));
}

}  // namespace
}  // namespace kestramond
