/*
 * Pins the limits that decide what a modifier key press means: tap, double tap or hold, typing or
 * trigger, flick or slow move. The calls go to functions on the ModifierTap type itself, with
 * times, distances and flags passed in, so no clock, event source or set-up is needed and the
 * tests do not depend on their order. The tables step over a limit by a small amount and add
 * negative and NaN readings, since a bad measurement must fall on the quiet side. The last tests
 * cover the choice of a window to receive focus and the menu names.
 */
#include "KestramondCore/input/ModifierTap.h"

#include <gtest/gtest.h>

#include <limits>

namespace kestramond {
namespace {

using TapRelease = ModifierTap::TapRelease;
using FlickRead = ModifierTap::FlickRead;
// NaN makes every ordered comparison false, so a limit written as "reject if greater" would let it
// through. Rows with it force the check to be written as "accept if within".
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The hold is judged first: 0 to 0.25 inclusive is a tap, and anything else is a hold, even when
// the gap would fit (0.3 held with a gap of 0.125). Only then can a gap of 0 to 0.35 inclusive
// raise the tap to a double tap. A missing, negative or NaN gap costs only the double and leaves a
// tap, while a negative or NaN hold gives a hold.
TEST(ModifierTap, TapAndDoubleTapTiming) {
    struct Case {
        const char* name;
        double held;
        // Empty means there was no earlier tap, which differs from 0: a gap of 0 is a double tap.
        std::optional<double> sinceLastTap;
        TapRelease expected;
    };
    const Case cases[] = {
        {"instant tap", 0, std::nullopt, TapRelease::tap},
        {"tap at the limit", 0.25, std::nullopt, TapRelease::tap},
        {"just past the limit is a hold", 0.2501, std::nullopt, TapRelease::hold},
        {"negative hold never passes", -0.125, 0.125, TapRelease::hold},
        {"NaN hold", kNaN, 0.125, TapRelease::hold},
        {"double tap at its limit", 0.125, 0.35, TapRelease::doubleTap},
        {"double tap at once", 0.125, 0, TapRelease::doubleTap},
        {"gap too long", 0.125, 0.36, TapRelease::tap},
        {"no last tap", 0.125, std::nullopt, TapRelease::tap},
        {"negative gap", 0.125, -0.25, TapRelease::tap},
        {"NaN gap", 0.125, kNaN, TapRelease::tap},
        {"hold whatever the gap", 0.3, 0.125, TapRelease::hold},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ModifierTap::tapRelease(c.held, c.sinceLastTap), c.expected) << c.name;
}

// The second argument of releaseCountsAsTap lifts the upper time limit, so 2 still counts, but it
// does not admit a negative time. Without it 0.25 passes and 0.5 fails.
TEST(ModifierTap, ReleaseRules) {
    EXPECT_TRUE(ModifierTap::releaseCountsAsTap(2, true, false));
    EXPECT_TRUE(ModifierTap::releaseCountsAsTap(0, true, false));
    EXPECT_FALSE(ModifierTap::releaseCountsAsTap(-0.5, true, false));
    // A true third argument refuses the release whatever the second one says, even at 0.125, which
    // is well inside the limit.
    EXPECT_FALSE(ModifierTap::releaseCountsAsTap(0.125, true, true));
    EXPECT_FALSE(ModifierTap::releaseCountsAsTap(0.125, false, true));
    EXPECT_TRUE(ModifierTap::releaseCountsAsTap(0.25, false, false));
    EXPECT_FALSE(ModifierTap::releaseCountsAsTap(0.5, false, false));

    EXPECT_TRUE(ModifierTap::releaseOpens(0.25, false));
    EXPECT_FALSE(ModifierTap::releaseOpens(0.25, true));
    // The three refusals after this each break one condition of the accepted call: the first flag,
    // the second flag, then the time.
    EXPECT_TRUE(ModifierTap::alternatesKeySwitches(0.125, true, true));
    EXPECT_FALSE(ModifierTap::alternatesKeySwitches(0.125, false, true));
    EXPECT_FALSE(ModifierTap::alternatesKeySwitches(0.125, true, false));
    EXPECT_FALSE(ModifierTap::alternatesKeySwitches(0.5, true, true));

    // There is no short upper limit here: 30 still joins, and only the negative time is turned
    // away.
    EXPECT_TRUE(ModifierTap::capsJoinsPress(0));
    EXPECT_TRUE(ModifierTap::capsJoinsPress(30));
    EXPECT_FALSE(ModifierTap::capsJoinsPress(-0.25));
}

// The opening grace includes 0 but excludes 0.25, unlike the tap limit, where 0.25 itself still
// passes. The second click on the hub has two limits, both inclusive: 0.35 in time, and the
// distance given as the last argument.
TEST(ModifierTap, OpeningGraceAndHubSecondClick) {
    EXPECT_TRUE(ModifierTap::clickBelongsToTheOpening(0));
    EXPECT_TRUE(ModifierTap::clickBelongsToTheOpening(0.125));
    EXPECT_FALSE(ModifierTap::clickBelongsToTheOpening(0.25));  // open at the upper end
    EXPECT_FALSE(ModifierTap::clickBelongsToTheOpening(-0.125));

    EXPECT_TRUE(ModifierTap::hubSecondClickReopens(0.35, 20, 20));
    EXPECT_TRUE(ModifierTap::hubSecondClickReopens(0, 0, 20));
    EXPECT_FALSE(ModifierTap::hubSecondClickReopens(0.36, 5, 20));
    EXPECT_FALSE(ModifierTap::hubSecondClickReopens(-0.125, 5, 20));
    EXPECT_FALSE(ModifierTap::hubSecondClickReopens(0.125, 20.5, 20));
    // A NaN distance must refuse the click although the time fits, so the distance has to be
    // tested as "at most the limit".
    EXPECT_FALSE(ModifierTap::hubSecondClickReopens(0.125, kNaN, 20));
}

// The gate catches only "shift" without hyper, from 0 up to but not including 0.6 after the last
// key. So 0.59 counts as typing and 0.6 is already a trigger. Changing only the key to "control",
// or only hyper to true, releases it.
TEST(ModifierTap, TypingGate) {
    struct Case {
        const char* name;
        double sinceLastKey;
        std::string key;
        bool hyper, expected;
    };
    const Case cases[] = {
        {"shift soon after a keystroke", 0.59, "shift", false, true},
        {"shift at the gap is a trigger", 0.6, "shift", false, false},
        {"shift at once", 0, "shift", false, true},
        {"negative gap", -0.25, "shift", false, false},
        {"control is never gated", 0.125, "control", false, false},
        {"caps lock press is never gated", 0.125, "shift", true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ModifierTap::insideTypingFlow(c.sinceLastKey, c.key, c.hyper), c.expected)
            << c.name;
    EXPECT_TRUE(ModifierTap::typingGateHolds("shift"));
    // Key ids are compared with case, so a capitalised spelling does not hold the gate.
    EXPECT_FALSE(ModifierTap::typingGateHolds("Shift"));
    // All three inputs matter: the refusals below flip the first flag, then the second, then the
    // key.
    EXPECT_TRUE(ModifierTap::arrangeTapTogglesInsert("shift", true, false));
    EXPECT_FALSE(ModifierTap::arrangeTapTogglesInsert("shift", false, false));
    EXPECT_FALSE(ModifierTap::arrangeTapTogglesInsert("shift", true, true));
    EXPECT_FALSE(ModifierTap::arrangeTapTogglesInsert("option", true, false));
}

TEST(ModifierTap, Openers) {
    using O = ModifierTap::Openers;
    // The four rows produce all four combinations of the result pair, so swapping its two fields
    // would show. The parentheses round O{...} keep the macro from splitting its arguments at the
    // comma inside the braces.
    EXPECT_EQ(ModifierTap::openers(true, false, false, true), (O{true, true}));
    EXPECT_EQ(ModifierTap::openers(true, true, true, false), (O{false, false}));
    EXPECT_EQ(ModifierTap::openers(false, true, false, false), (O{true, false}));
    EXPECT_EQ(ModifierTap::openers(false, false, true, true), (O{false, true}));
}

// Speed is distance over time and must reach 1500 pt/s: 60 / 0.04 and 375 / 0.25 both give exactly
// that, while 59.9 / 0.04 gives 1497.5. Readings under 0.016 s are not judged yet, however far the
// pointer went, and the window closes after 0.25 s. Negative, NaN and infinite inputs give notYet,
// so an infinite time is not taken for a slow move.
TEST(ModifierTap, FlickRead) {
    struct Case {
        const char* name;
        double distance, since;
        FlickRead expected;
    };
    const Case cases[] = {
        {"1500 pt/s exactly", 60, 0.04, FlickRead::flick},
        {"just short", 59.9, 0.04, FlickRead::notYet},
        {"at the shortest time", 60, 0.016, FlickRead::flick},
        {"too soon to read", 200, 0.01, FlickRead::notYet},
        {"past the window", 80, 0.3, FlickRead::tooSlow},
        {"at the window's end", 375, 0.25, FlickRead::flick},
        {"slow", 60, 0.125, FlickRead::tooSlow},
        {"negative time", 100, -0.125, FlickRead::notYet},
        {"NaN distance", kNaN, 0.125, FlickRead::notYet},
        {"NaN time", 100, kNaN, FlickRead::notYet},
        {"infinite distance", kInf, 0.125, FlickRead::notYet},
        {"infinite time", 100, kInf, FlickRead::notYet},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ModifierTap::flickRead(c.distance, c.since), c.expected) << c.name;
        // isFlick must agree with flickRead on each row, so that the yes-or-no form cannot drift
        // from the three-way one.
        EXPECT_EQ(ModifierTap::isFlick(c.distance, c.since), c.expected == FlickRead::flick)
            << c.name;
    }
}

// With the flag false a flick may begin up to 0.4 inclusive. With it true even 5 is accepted, yet
// a negative time is still refused.
TEST(ModifierTap, FlickArming) {
    EXPECT_TRUE(ModifierTap::flickMayBegin(0.4, false));
    EXPECT_FALSE(ModifierTap::flickMayBegin(0.41, false));
    EXPECT_FALSE(ModifierTap::flickMayBegin(-0.125, false));
    EXPECT_TRUE(ModifierTap::flickMayBegin(5, true));
    EXPECT_FALSE(ModifierTap::flickMayBegin(-0.125, true));
    EXPECT_TRUE(ModifierTap::slowMoveSpendsPress(false));
    EXPECT_FALSE(ModifierTap::slowMoveSpendsPress(true));
}

TEST(ModifierTap, SecondPressAndHeldKeys) {
    const MenuOpener cmdK = MenuOpener::chord(40, 0x100000);
    EXPECT_TRUE(ModifierTap::secondPressWaitsForRelease(cmdK, cmdK, true, false));
    EXPECT_FALSE(ModifierTap::secondPressWaitsForRelease(cmdK, cmdK, false, false));
    EXPECT_FALSE(ModifierTap::secondPressWaitsForRelease(cmdK, cmdK, true, true));
    EXPECT_FALSE(ModifierTap::secondPressWaitsForRelease(cmdK, std::nullopt, true, false));
    // The same key code with another modifier mask is a different opener, so both parts must
    // match.
    EXPECT_FALSE(
        ModifierTap::secondPressWaitsForRelease(cmdK, MenuOpener::chord(40, 0), true, false));

    // When the second argument is true, the opener must be this very key, and a true last argument
    // does not rescue a mismatch, a chord or a missing opener. When it is false, the last argument
    // decides, but "shift" is refused even then.
    EXPECT_TRUE(ModifierTap::heldKeyTurns("option", true, MenuOpener::key("option"), false));
    EXPECT_FALSE(ModifierTap::heldKeyTurns("option", true, MenuOpener::key("control"), true));
    EXPECT_FALSE(ModifierTap::heldKeyTurns("option", true, cmdK, true));
    EXPECT_FALSE(ModifierTap::heldKeyTurns("option", true, std::nullopt, true));
    EXPECT_FALSE(ModifierTap::heldKeyTurns("option", false, std::nullopt, false));
    EXPECT_TRUE(ModifierTap::heldKeyTurns("option", false, std::nullopt, true));
    EXPECT_FALSE(ModifierTap::heldKeyTurns("shift", false, std::nullopt, true));
}

TEST(ModifierTap, FnWitnessAndHandBack) {
    EXPECT_TRUE(ModifierTap::fnFromKeyboard(true, false, true, true));
    EXPECT_TRUE(ModifierTap::fnFromKeyboard(false, true, true, true));
    // The first two arguments must differ: a true pair is no change and is refused although both
    // other conditions hold.
    EXPECT_FALSE(ModifierTap::fnFromKeyboard(true, true, true, true));
    EXPECT_FALSE(ModifierTap::fnFromKeyboard(true, false, false, true));
    EXPECT_FALSE(ModifierTap::fnFromKeyboard(true, false, true, false));
    EXPECT_TRUE(ModifierTap::fnWitnessRuns(true));
    EXPECT_FALSE(ModifierTap::fnWitnessRuns(false));
    EXPECT_TRUE(ModifierTap::handsKeyboardBack(true, true));
    EXPECT_FALSE(ModifierTap::handsKeyboardBack(true, false));
}

TEST(ModifierTap, FocusHeir) {
    using W = ModifierTap::ScreenWindow;
    const std::int32_t us = 100;
    const W ours{us, 0, "com.example.kestramond", true};
    const W floating{7, 3, "com.example.floater", true};
    const W agent{8, 0, "com.example.agent", false};
    const W universal{9, 0, "com.apple.universalcontrol", true};
    const W noBundle{10, 0, std::nullopt, true};
    const W editor{11, 0, "com.example.editor", true};
    // The first four windows fail for one reason each: our own id, a second field of 3 instead of
    // 0, a false last field, and the Universal Control bundle id. A missing bundle id is no reason
    // to refuse, so noBundle wins.
    EXPECT_EQ(ModifierTap::focusHeir({ours, floating, agent, universal, noBundle, editor}, us),
              noBundle);
    // List order decides between windows that qualify: editor stands before noBundle here and
    // wins.
    EXPECT_EQ(ModifierTap::focusHeir({universal, editor, noBundle}, us), editor);
    // With no window left the result is empty; our own window is not used as a fallback.
    EXPECT_EQ(ModifierTap::focusHeir({ours, floating, agent, universal}, us), std::nullopt);
    EXPECT_EQ(ModifierTap::focusHeir({}, us), std::nullopt);
}

// Lane ids are matched exactly and with case. "compass" is Off because the lane behind the name
// Compass is "picker"; unknown and empty ids also read Off.
TEST(ModifierTap, MenuNames) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"main", "Universal Menu"},
        {"context", "Context Menu"},
        {"window", "Window Menu"},
        {"switcher", "App Launcher"},
        {"picker", "Compass"},
        {"alternates", "Alternates"},
        {"Main", "Off"},
        {"compass", "Off"},
        {"", "Off"},
    };
    for (const auto& [lane, name] : cases) EXPECT_EQ(ModifierTap::menuName(lane), name) << lane;
}

}  // namespace
}  // namespace kestramond
