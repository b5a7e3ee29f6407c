/*
 * Checks how an event's flag word is split into left and right Option keys, and that any() agrees
 * with the two sides.
 */
#include "KestramondCore/input/OptionKeys.h"

#include <gtest/gtest.h>

namespace kestramond {
namespace {

// The side bits, 0x20 left and 0x40 right, count only with the Option flag 0x80000. The flag
// without a side bit is read as left, so a press is not lost.
TEST(OptionKeys, Sides) {
    struct Case {
        const char* name;
        std::uint64_t flags;
        bool left, right;
    };
    const Case cases[] = {
        {"option flag alone is the left key", 0x80000, true, false},
        {"right bit", 0x80040, false, true},
        {"both bits", 0x80060, true, true},
        {"left bit", 0x80020, true, false},
        {"side bits without the option flag", 0x60, false, false},
        {"nothing", 0, false, false},
        {"other modifiers do not matter", 0x1E0040, false, true},
    };
    for (const auto& c : cases) {
        auto down = OptionKeys::down(c.flags);
        EXPECT_EQ(down, (OptionKeys::Down{c.left, c.right})) << c.name;
        EXPECT_EQ(down.any(), c.left || c.right) << c.name;
    }
}

}  // namespace
}  // namespace kestramond
