/*
 * Checks the state kept while direction keys are held: which keys are in the hand, which key
 * releases are owed, and whether an opening request is still pending. Hand, OwedUps and OpenGate
 * are driven separately here, each by its own sequence of calls. OpenGate takes the time as an
 * argument, so its half-second limit is tested without waiting.
 */
#include <gtest/gtest.h>

#include <limits>

#include "KestramondCore/input/DirectionKeys.h"
#include "tests/core/input/KeyCodes.h"

namespace kestramond {
namespace {

using namespace testkeys;

using Lane = TriggerStep::Lane;
using Press = DirectionKeys::PressMeaning;
using Lift = DirectionKeys::LiftMeaning;


// The hand keeps its keys in the order of pressing. Lifting one key while another stays held only
// re-aims after a grace period; lifting the last one fires.
TEST(DirectionKeysHand, PressAndLift) {
    DirectionKeys::Hand hand;
    EXPECT_TRUE(DirectionKeys::pressWaits(static_cast<int>(hand.keys.size())));
    EXPECT_EQ(hand.press(kW), Press::aims);
    EXPECT_FALSE(DirectionKeys::pressWaits(static_cast<int>(hand.keys.size())));
    EXPECT_EQ(hand.press(kW), Press::alreadyHeld);  // autorepeat
    EXPECT_EQ(hand.press(kD), Press::aims);
    EXPECT_EQ(hand.keys, (std::vector<std::uint16_t>{kW, kD}));
    EXPECT_EQ(hand.lift(kW), Lift::reaimsAfterGrace);
    EXPECT_EQ(hand.lift(kD), Lift::fires);
    EXPECT_EQ(hand.lift(kD), Lift::notInHand);
    hand.press(kW);
    hand.clear();
    EXPECT_TRUE(hand.keys.empty());
}

// A claimed key-down leaves one key-up owed, and pay settles it once. A fresh unclaimed down
// cancels the debt, while an autorepeat does not, since it belongs to the same press.
TEST(DirectionKeysOwedUps, FollowEachKey) {
    DirectionKeys::OwedUps owed;
    EXPECT_FALSE(owed.pay(5));
    owed.claimed(5);
    EXPECT_TRUE(owed.isOwed(5));
    EXPECT_TRUE(owed.pay(5));
    EXPECT_FALSE(owed.pay(5));

    owed.claimed(5);
    owed.unclaimedDown(5, true);
    EXPECT_TRUE(owed.isOwed(5));  // an autorepeat keeps the debt
    owed.unclaimedDown(5, false);
    EXPECT_FALSE(owed.isOwed(5));
}

TEST(DirectionKeysOpenGate, OnFromArmingUntilSettledOrHalfASecond) {
    DirectionKeys::OpenGate gate;
    const auto ticket = gate.reserve();
    EXPECT_EQ(ticket, 1);
    gate.arm(ticket, 10.0, Lane::main);
    struct Case {
        double at;
        bool on;
    };
    // The window is closed at both ends: armed at 10.0, the gate is on at 10.5 and off at 10.51. A
    // time before the arming is off too, and so is NaN.
    const Case cases[] = {{10.0, true}, {10.25, true},
                          {10.5, true}, {10.51, false},
                          {9.9, false}, {std::numeric_limits<double>::quiet_NaN(), false}};
    for (const auto& c : cases) {
        EXPECT_EQ(gate.isOn(c.at), c.on) << c.at;
        EXPECT_EQ(gate.pendingLane(c.at), c.on ? std::optional(Lane::main) : std::nullopt) << c.at;
    }
    gate.settle(ticket);
    EXPECT_FALSE(gate.isOn(10.25));
}

TEST(DirectionKeysOpenGate, StaleTicketsCannotReArm) {
    DirectionKeys::OpenGate gate;
    gate.reserve();
    const auto second = gate.reserve();
    gate.settle(second);
    gate.arm(second, 1.0, Lane::window);  // its request finished before it armed
    EXPECT_FALSE(gate.isOn(1.0));

    const auto third = gate.reserve();
    gate.arm(third, 2.0, Lane::context);
    gate.arm(1, 2.25, Lane::main);  // an older request arriving late
    EXPECT_EQ(gate.pendingLane(2.25), Lane::context);
    gate.arm(third, 2.25, Lane::main);  // the same request again
    EXPECT_EQ(gate.pendingLane(2.5), Lane::context);
    // 2.0 plus 0.5 ends at 2.5; had the repeated arming restarted the clock, the gate would stay
    // on until 2.75.
    EXPECT_FALSE(gate.isOn(2.51));  // the first arming's clock still runs
}

// The first key noted while the gate is on wins, so 18 stays and 19 is dropped. It expires with
// the gate, and arming a new ticket clears it.
TEST(DirectionKeysOpenGate, EarlyLayerKey) {
    DirectionKeys::OpenGate gate;
    EXPECT_FALSE(gate.isOn(0));
    EXPECT_EQ(gate.pendingLane(0), std::nullopt);
    EXPECT_EQ(gate.earlyLayerKey(0), std::nullopt);
    gate.noteEarlyLayerKey(18, 0);  // the gate is off: nothing kept
    const auto first = gate.reserve();
    gate.arm(first, 5.0, Lane::switcher);
    EXPECT_EQ(gate.earlyLayerKey(5.0), std::nullopt);
    gate.noteEarlyLayerKey(18, 5.0);
    gate.noteEarlyLayerKey(19, 5.25);
    EXPECT_EQ(gate.earlyLayerKey(5.25), std::pair(Lane::switcher, std::uint16_t{18}));
    EXPECT_EQ(gate.earlyLayerKey(5.75), std::nullopt);  // past half a second

    gate.arm(gate.reserve(), 6.0, Lane::main);
    EXPECT_EQ(gate.earlyLayerKey(6.0), std::nullopt);
    gate.noteEarlyLayerKey(20, 6.25);
    EXPECT_EQ(gate.earlyLayerKey(6.25), std::pair(Lane::main, std::uint16_t{20}));
}

TEST(DirectionKeysKeyEvent, ComparesEveryField) {
    const DirectionKeys::KeyEvent a{kW, RingKeys::Kind::direction, true, 1.5, false, 0x100};
    DirectionKeys::KeyEvent b = a;
    EXPECT_EQ(a, b);
    // Changing this flag alone is enough to make two events unequal.
    b.early = true;
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace kestramond
