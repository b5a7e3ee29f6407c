/*
 * Checks how the start of a Dock swipe is told from other events, and when such a swipe closes the
 * ring.
 */
#include "KestramondCore/input/SpaceSwipe.h"

#include <gtest/gtest.h>

namespace kestramond {
namespace {

TEST(SpaceSwipe, BeganAndClosesRing) {
    struct Case {
        const char* name;
        std::uint32_t type;
        std::int64_t hid, phase;
        bool expected;
    };
    // Each later row changes one field of the first, so all three must match for a swipe to begin.
    const Case cases[] = {
        {"a Dock swipe begins", 30, 23, 1, true},
        {"a later phase", 30, 23, 2, false},
        {"another event type", 29, 23, 1, false},
        {"another HID type", 30, 22, 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpaceSwipe::began(c.type, c.hid, c.phase), c.expected) << c.name;

    // The first flag is required and the second vetoes it.
    EXPECT_TRUE(SpaceSwipe::closesRing(true, false));
    EXPECT_FALSE(SpaceSwipe::closesRing(true, true));
    EXPECT_FALSE(SpaceSwipe::closesRing(false, false));
    EXPECT_EQ(SpaceSwipe::hidTypeField, 110u);
    EXPECT_EQ(SpaceSwipe::phaseField, 132u);
    EXPECT_FALSE(SpaceSwipe::closeAnimated);
}

}  // namespace
}  // namespace kestramond
