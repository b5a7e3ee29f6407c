/*
 * Checks which zone of the pad a tap falls in and which menu lane that zone opens.
 */
#include "KestramondCore/input/PadTapZones.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kestramond {
namespace {

// The offset from the middle (0.5, 0.5) decides. At (0.8, 0.8) both offsets are 0.3 and the tie
// goes to north. An offset of 0.1 is still centre, 0.2 is not. NaN gives centre and so no lane,
// although y = 0.1 alone would be south.
TEST(PadTapZones, ZonesAndLanes) {
    using Z = PadTapZones::Zone;
    using L = TriggerStep::Lane;
    struct Case {
        const char* name;
        double x, y;
        Z zone;
        std::optional<TriggerStep::Lane> lane;
    };
    // y grows upward: the top edge is y = 1.
    const Case cases[] = {
        {"centre", 0.5, 0.6, Z::centre, std::nullopt},
        {"north", 0.5, 0.7, Z::north, L::context},
        {"a tie goes vertical", 0.8, 0.8, Z::north, L::context},
        {"east", 0.9, 0.6, Z::east, L::window},
        {"south", 0.5, 0.1, Z::south, L::main},
        {"west", 0.1, 0.5, Z::west, L::switcher},
        {"top edge", 0.5, 1, Z::north, L::context},
        {"not a number", std::nan(""), 0.1, Z::centre, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PadTapZones::zone(c.x, c.y), c.zone) << c.name;
        EXPECT_EQ(PadTapZones::lane(c.x, c.y), c.lane) << c.name;
    }
}

}  // namespace
}  // namespace kestramond
