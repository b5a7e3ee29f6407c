/*
 * Checks what pressing and releasing a trigger key does. A press is judged by the lane it asks for
 * against the lane showing, a release by the mode and one flag. Lanes also convert to and from
 * names.
 */
#include "KestramondCore/input/TriggerStep.h"

#include <gtest/gtest.h>

namespace kestramond {
namespace {

using Lane = TriggerStep::Lane;
using StepPress = TriggerStep::Press;
using Release = TriggerStep::Release;
using Mode = TriggerStep::Mode;

TEST(TriggerStep, Press) {
    struct Case {
        const char* name;
        Lane pressed;
        std::optional<Lane> showing;
        bool tether, stillHeld;
        StepPress expected;
    };
    // With nothing showing, a press opens whatever the flags say, and another lane switches even
    // with both flags set. On the same lane, a key still held is tested before the tether, so it
    // is ignored and commits nothing. An armed tether then commits, and otherwise the lane closes.
    const Case cases[] = {
        {"nothing shows", Lane::main, std::nullopt, true, true, StepPress::open},
        {"nothing shows, no flags", Lane::compass, std::nullopt, false, false, StepPress::open},
        {"other lane shows", Lane::context, Lane::main, true, true, StepPress::switchLane},
        {"same lane, key still held", Lane::main, Lane::main, true, true, StepPress::ignore},
        {"same lane, tether armed", Lane::main, Lane::main, true, false,
         StepPress::commitParkedTether},
        {"same lane, nothing armed", Lane::main, Lane::main, false, false,
         StepPress::closeSameLane},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TriggerStep::press(c.pressed, c.showing, c.tether, c.stillHeld), c.expected)
            << c.name;
}

// With the flag true, toggle and hold both park. With it false the mode decides, and smart leaves
// the choice to a separate verdict.
TEST(TriggerStep, Release) {
    EXPECT_EQ(TriggerStep::release(Mode::toggle, true), Release::park);
    EXPECT_EQ(TriggerStep::release(Mode::hold, true), Release::park);
    EXPECT_EQ(TriggerStep::release(Mode::toggle, false), Release::ignore);
    EXPECT_EQ(TriggerStep::release(Mode::hold, false), Release::commit);
    EXPECT_EQ(TriggerStep::release(Mode::smart, false), Release::smartVerdict);
}

TEST(TriggerStep, LaneNames) {
    // Each lane must survive the trip to its name and back. Unknown names and wrong case give
    // nullopt, not a default lane.
    for (Lane lane : TriggerStep::allLanes)
        EXPECT_EQ(TriggerStep::lane(TriggerStep::rawValue(lane)), lane);
    EXPECT_EQ(TriggerStep::lane("compass"), Lane::compass);
    EXPECT_EQ(TriggerStep::lane("picker"), std::nullopt);
    EXPECT_EQ(TriggerStep::lane("Main"), std::nullopt);
    EXPECT_EQ(TriggerStep::allLanes.front(), Lane::main);
    EXPECT_EQ(TriggerStep::allLanes.back(), Lane::compass);
}

}  // namespace
}  // namespace kestramond
