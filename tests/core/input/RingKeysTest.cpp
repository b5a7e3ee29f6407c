/*
 * Checks who receives a key press while a ring menu is open or about to open: the app in front,
 * the ring, or a ring on its way. A Situation describes the moment and a Snapshot holds the live
 * direction keys and the layer keys of the open ring and of each lane; owner combines the two. The
 * remaining tests cover its parts, such as translating keypad codes, and the rules for which keys
 * a user may record for a layer.
 */
#include "KestramondCore/input/RingKeys.h"
#include "tests/core/input/KeyCodes.h"

#include <gtest/gtest.h>

namespace kestramond {
namespace {

using namespace testkeys;

using Lane = TriggerStep::Lane;
using Kind = RingKeys::Kind;
using Owner = RingKeys::Owner;
using Held = RingKeys::Held;
using Situation = RingKeys::Situation;
using Recordable = RingKeys::Recordable;
using LayerKeys = RingKeys::LayerKeys;

// Keypad keys have codes of their own, unrelated in value to the main row, so they need a mapping
// to reach the same layer.
constexpr std::uint16_t k1 = 18, k2 = 19, k3 = 20, kReturn = 36;
constexpr std::uint16_t kKeypad1 = 83, kKeypad3 = 85, kKeypadEnter = 76;

// Arrows and the left-hand cluster are live; W (13) is also the key of the open ring's layer 2,
// which step 2 must ignore. The open ring has layers on 1, 2, W and Return; the main lane's menu
// on 1 and 3; the context lane's menu on 3 only.
RingKeys::Snapshot snapshot() {
    RingKeys::Snapshot s;
    s.liveDirectionKeys = {kUp, kLeft, 125, 124, kW, kA, 1, 2};
    // The empty entry is a layer without a key; it keeps its place so that later layers keep their
    // index.
    s.openLayerKeys = {k1, k2, kW, std::nullopt, kReturn};
    s.laneLayerKeys = {{Lane::main, {k1, std::nullopt, k3}}, {Lane::context, {k3}}};
    return s;
}

// Builds a Situation from a key code plus chained calls, so a table row names only what differs
// from the defaults. The constructor and the conversion are implicit on purpose here: a row can
// start with Build(key) and still initialise a Situation field.
struct Build {
    Situation s;
    Build(std::uint16_t key) { s.keyCode = key; }
    // The reference points into this object's own s; returning *this is what lets the calls be
    // chained.
    Build& on(bool& field) {
        field = true;
        return *this;
    }
    Build& ring() { return on(s.ringHasKeys); }
    Build& pending(Lane lane) {
        s.pendingLane = lane;
        return *this;
    }
    Build& command() { return on(s.held.command); }
    Build& control() { return on(s.held.control); }
    Build& option() { return on(s.held.option); }
    Build& shift() { return on(s.held.shift); }
    Build& fn() { return on(s.held.fn); }
    Build& hyper() { return on(s.held.hyper); }
    Build& openersKey() { return on(s.heldIsTheOpenMenusKey); }
    Build& ourField() { return on(s.ourFieldHasKeys); }
    Build& editor() { return on(s.editorOverRing); }
    Build& trigger(std::uint16_t key) {
        s.triggerKeys.insert(key);
        return *this;
    }
    operator Situation() const { return s; }
};

// Our own panel or an editor over the ring sends the key to the app before anything else is asked.
// Direction keys come next. Command blocks them unless the opener's key or hyper explains it,
// while option, shift and fn do not matter. Layer keys come last and are stricter: shift, hyper or
// a pending chord on that key gives them to the app. A key for a pending lane is ringOnItsWay, but
// becomes ring if a ring already has the keys.
TEST(RingKeys, Ownership) {
    const Owner app = Owner::app();
    const Owner ringDir = Owner::ring(Kind::direction);
    const Owner ringLayer = Owner::ring(Kind::layer);
    const Owner earlyDir = Owner::ringOnItsWay(Kind::direction);
    const Owner earlyLayer = Owner::ringOnItsWay(Kind::layer);
    struct Case {
        const char* name;
        Situation situation;
        Owner expected;
    };
    const Case cases[] = {
        // Direction keys
        {"bare direction key on the open ring", Build(kUp).ring(), ringDir},
        {"command: not the opener's key", Build(kUp).ring().command(), app},
        {"command held by the opener", Build(kUp).ring().command().openersKey(), ringDir},
        {"control held by the opener, ring lost the keys", Build(kUp).control().openersKey(), app},
        {"command with hyper", Build(kUp).ring().command().hyper(), ringDir},
        {"option still steers", Build(kLeft).ring().option(), ringDir},
        {"shift and fn still steer", Build(kA).ring().shift().fn(), ringDir},
        {"early direction key", Build(kUp).pending(Lane::main), earlyDir},
        {"early direction key with command", Build(kUp).pending(Lane::main).command(), app},
        {"no ring and nothing pending", Build(kUp), app},
        {"direction wins over a layer key", Build(kW).ring(), ringDir},
        {"direction key that is a trigger key", Build(kUp).ring().trigger(kUp), ringDir},
        // Own panels and editors
        {"own panel has the keys", Build(kUp).ring().ourField(), app},
        {"editor over the ring", Build(k1).ring().editor(), app},
        // Layer keys
        {"open ring's layer key", Build(k1).ring(), ringLayer},
        {"keypad 1 is the main-row 1", Build(kKeypad1).ring(), ringLayer},
        {"keypad enter is return", Build(kKeypadEnter).ring(), ringLayer},
        {"fn does not stop a layer key", Build(k2).ring().fn(), ringLayer},
        {"shift sends a layer key to the app", Build(k2).ring().shift(), app},
        {"hyper sends a layer key to the app", Build(k2).ring().hyper(), app},
        {"a pending chord's key", Build(k1).ring().trigger(k1), app},
        {"no layer on the key", Build(30).ring(), app},
        {"pending lane's key over an open ring", Build(k3).ring().pending(Lane::main), ringLayer},
        {"keypad 3 for the pending lane", Build(kKeypad3).ring().pending(Lane::context), ringLayer},
        {"early layer key", Build(k3).pending(Lane::context), earlyLayer},
        {"early key of the open ring only", Build(k2).pending(Lane::main), app},
        {"lane without a list", Build(k3).pending(Lane::window), app},
        {"no ring, no lane", Build(k1), app},
    };
    const auto snap = snapshot();
    // For example, key 3 is not on the open ring, yet with main pending it is found in main's list
    // and goes to the ring. Key 2 with only main pending goes to the app, since the open ring's
    // list is not consulted.
    for (const auto& c : cases) EXPECT_EQ(RingKeys::owner(c.situation, snap), c.expected) << c.name;
}

TEST(RingKeys, KindAndCanonical) {
    const auto snap = snapshot();
    // W is in both lists of the snapshot, and direction takes precedence.
    EXPECT_EQ(RingKeys::kind(kW, snap), Kind::direction);
    EXPECT_EQ(RingKeys::kind(k1, snap), Kind::layer);
    EXPECT_EQ(RingKeys::canonical(kKeypadEnter, true), kReturn);
    // Digits are not one run of codes: 82 and 92 are translated but 90 between them is not, so a
    // plain range check would be wrong.
    EXPECT_EQ(RingKeys::canonical(82, true), 29);
    EXPECT_EQ(RingKeys::canonical(92, true), 25);
    EXPECT_EQ(RingKeys::canonical(90, true), 90);  // F20 sits between keypad codes
    // With the second argument false the keypad code is left as it is.
    EXPECT_EQ(RingKeys::canonical(kKeypad1, false), kKeypad1);
}

// Only codes 53 and 51 close the ring. The first flag must be true, and either of the other two
// being true prevents it.
TEST(RingKeys, ClosesRing) {
    EXPECT_TRUE(RingKeys::closesRing(53, true, false, false));
    EXPECT_TRUE(RingKeys::closesRing(51, true, false, false));
    EXPECT_FALSE(RingKeys::closesRing(53, false, false, false));
    EXPECT_FALSE(RingKeys::closesRing(53, true, true, false));
    EXPECT_FALSE(RingKeys::closesRing(51, true, false, true));
    EXPECT_FALSE(RingKeys::closesRing(117, true, false, false));
}

// The reserved set joins fixed keys with the three lists passed in.
TEST(RingKeys, ReservedAndUsableLayerKeys) {
    const auto reserved = RingKeys::reserved({kW}, {33, 30}, {49});
    for (std::uint16_t k : {53, 51, 123, 124, 125, 126, 44, 105, 107, 113, 106, 64, 79, 80, 90})
        EXPECT_TRUE(reserved.contains(static_cast<std::uint16_t>(k))) << k;
    for (std::uint16_t k : {kW, std::uint16_t{33}, std::uint16_t{30}, std::uint16_t{49}})
        EXPECT_TRUE(reserved.contains(k)) << k;
    EXPECT_FALSE(reserved.contains(k1));
    // 15 fixed codes plus 4 passed in make 19; the exact size catches a key that is reserved
    // without being listed above.
    EXPECT_EQ(reserved.size(), 19u);

    // A blocked key turns into an empty entry instead of being removed, because the position in
    // the list is the layer's index.
    EXPECT_EQ(RingKeys::usableLayerKeys({k1, kLeft, std::nullopt}, {kLeft}),
              (LayerKeys{k1, std::nullopt, std::nullopt}));
    EXPECT_EQ(RingKeys::usableLayerKeys({}, {kLeft}), LayerKeys{});
}

TEST(RingKeys, UnionAndLayerIndex) {
    // The union drops empty entries and repeats and keeps the order of first appearance: 1 and 2
    // from the first list, then only 3 from the second. Positions no longer match layers, so it
    // suits membership tests but not layerIndex. The trailing underscore is needed because union
    // is a keyword.
    EXPECT_EQ(RingKeys::union_({{k1, k2}, {std::nullopt, k1, k3}}), (LayerKeys{k1, k2, k3}));
    EXPECT_EQ(RingKeys::union_({}), LayerKeys{});

    // Key 3 stands at positions 1 and 3 and the first match wins. The empty entry at 0 is still
    // counted, so the answer is 1 and not 0. Keypad codes are translated before the search.
    const LayerKeys layers{std::nullopt, k3, kReturn, k3};
    EXPECT_EQ(RingKeys::layerIndex(kKeypad3, layers), 1);
    EXPECT_EQ(RingKeys::layerIndex(k3, layers), 1);
    EXPECT_EQ(RingKeys::layerIndex(kKeypadEnter, layers), 2);
    EXPECT_EQ(RingKeys::layerIndex(k1, layers), std::nullopt);
    EXPECT_EQ(RingKeys::layerIndex(kKeypad1, {}), std::nullopt);
}

// Modifiers are judged before the reserved set, so control with an arrow is a chord, not a
// reserved key; fn makes no chord. With keypadDigit true, both the raw code and its main-row twin
// are checked and the twin is stored. With it false the twin is ignored: keypad 1 stays allowed
// although 1 is reserved.
TEST(RingKeys, Recordable) {
    const auto& fixed = RingKeys::fixedReserved();
    struct Case {
        const char* name;
        std::uint16_t key;
        Held held;
        RingKeys::KeySet reserved;
        bool keypadDigit;
        Recordable expected;
    };
    const Case cases[] = {
        {"keypad 1 stored as 1", kKeypad1, {}, {}, true, Recordable::ok(k1)},
        {"keypad kept when asked", kKeypad1, {}, {}, false, Recordable::ok(kKeypad1)},
        {"keypad enter stored as return", kKeypadEnter, {}, {}, true, Recordable::ok(kReturn)},
        {"arrow is reserved", kLeft, {}, fixed, true, Recordable::reserved()},
        {"control makes a chord", kLeft, Held{.control = true}, fixed, true, Recordable::chord()},
        {"shift makes a chord", k1, Held{.shift = true}, {}, true, Recordable::chord()},
        {"fn does not", k1, Held{.fn = true}, {}, true, Recordable::ok(k1)},
        {"twin reserved", kKeypad1, {}, {k1}, true, Recordable::reserved()},
        {"twin reserved but keypad kept", kKeypad1, {}, {k1}, false, Recordable::ok(kKeypad1)},
        {"raw code reserved", kKeypad1, {}, {kKeypad1}, true, Recordable::reserved()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RingKeys::recordable(c.key, c.held, c.reserved, c.keypadDigit), c.expected)
            << c.name;
}

}  // namespace
}  // namespace kestramond
