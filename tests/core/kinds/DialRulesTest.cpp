/*
 * Gathers the small rules behind a dial: what its face and centre show, which keys turn or close
 * it, how big a step is, where it opens and how its wheel moves. A target text becomes a Face, two
 * faces make a pair, and the pair yields the mark shown at rest. The modifier flags link the key
 * and step rules, since Option with Shift both turns the dial and selects fine steps. The rules
 * keep no state between calls; spring instead updates the value and velocity its caller holds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "KestramondCore/kinds/DialFaces.h"
#include "KestramondCore/kinds/DialKeys.h"
#include "KestramondCore/kinds/DialOpensAt.h"
#include "KestramondCore/kinds/DialStep.h"
#include "KestramondCore/kinds/DialWheelMotion.h"
#include "KestramondCore/kinds/MenuDialSwipe.h"

namespace kestramond {
namespace {

using Face = DialFaces::Face;

// Rows join these with | to build flag words. The rules compare whole combinations, so one extra
// modifier from this set changes the answer.
constexpr std::uint64_t kShift = DialKeys::shift, kControl = DialKeys::control,
                        kOption = DialKeys::option, kCommand = DialKeys::command;

TEST(DialFacesTest, TargetsGiveTheirFaces) {
    struct Row {
        const char* target;
        Face face;
    };
    // Blanks at the ends are trimmed, and known names match in any case. Known names give a glyph,
    // while other sys: and app: targets, or nothing but blanks, give no face. What is left is
    // taken as a chord and keeps its own spelling, so "  Cmd+Shift+K " loses its blanks but not
    // its capitals.
    const Row rows[] = {
        {"  LEFT\t", Face::glyph("\u2190")},
        {"right", Face::glyph("\u2192")},
        {"SYS:Next", Face::glyph("\u23ed")},
        {"sys:previous", Face::glyph("\u23ee")},
        {"sys:volumeUp", Face::none()},
        {"app:volume", Face::none()},
        {"", Face::none()},
        {" \t ", Face::none()},
        {"  Cmd+Shift+K ", Face::chord("Cmd+Shift+K")},
        // Line breaks are not blanks here.
        {"x\n", Face::chord("x\n")},
    };
    for (const auto& row : rows) EXPECT_EQ(DialFaces::face(row.target), row.face) << row.target;
}

TEST(DialFacesTest, DirectionModeIgnoresTheTargets) {
    // Empty targets would give no faces in auto mode, but direction mode still yields the two turn
    // arrows, clockwise first.
    const auto [cw, ccw] = DialFaces::pair("", "", DialFaces::TurnFace::direction);
    EXPECT_EQ(cw, Face::glyph("\u21bb"));
    EXPECT_EQ(ccw, Face::glyph("\u21ba"));
    const auto autoPair = DialFaces::pair("up", "cmd+z", DialFaces::TurnFace::auto_);
    EXPECT_EQ(autoPair.first, Face::glyph("\u2191"));
    EXPECT_EQ(autoPair.second, Face::chord("cmd+z"));
    // An unknown or missing setting falls back to auto_ rather than failing.
    EXPECT_EQ(DialFaces::turnFace(std::string("sideways")), DialFaces::TurnFace::auto_);
    EXPECT_EQ(DialFaces::turnFace(std::nullopt), DialFaces::TurnFace::auto_);
    EXPECT_EQ(DialFaces::turnFace(std::string("direction")), DialFaces::TurnFace::direction);
}

TEST(DialFacesTest, RestMarks) {
    struct Row {
        Face cw, ccw;
        std::optional<std::string> mark;
    };
    // A mark needs two arrows that oppose each other on one axis; left and right give the same
    // mark in either order. Mixed axes, a chord on one side or a pair of turn arrows give none.
    const Row rows[] = {
        {Face::glyph("\u2190"), Face::glyph("\u2192"), "\u2194"},
        {Face::glyph("\u2192"), Face::glyph("\u2190"), "\u2194"},
        {Face::glyph("\u2191"), Face::glyph("\u2193"), "\u2195"},
        {Face::glyph("\u2190"), Face::glyph("\u2191"), std::nullopt},
        {Face::chord("cmd+z"), Face::glyph("\u2190"), std::nullopt},
        {Face::glyph("\u21bb"), Face::glyph("\u21ba"), std::nullopt},
    };
    for (const auto& row : rows) EXPECT_EQ(DialFaces::restMark(row.cw, row.ccw), row.mark);
}

TEST(DialFacesTest, CentreRulesInOrder) {
    using C = DialFaces::Centre;
    struct Row {
        bool turning, hasValue, handOn, hasApp, parked, hasGlyph;
        C centre;
    };
    // A value while turning comes first. Next the hand decides: an app shows its icon, and an
    // unparked dial without one offers close. What remains shows the glyph if there is one, else
    // the label.
    const Row rows[] = {
        {true, true, true, true, false, true, C::value},
        // Turning without a value falls through to the hand and label rules.
        {true, false, true, false, false, true, C::close},
        {true, false, false, false, false, false, C::label},
        {false, false, true, true, true, false, C::appIcon},
        // The hand on a parked dial without an app shows the glyph or the label.
        {false, false, true, false, true, true, C::glyph},
        {false, false, true, false, true, false, C::label},
    };
    for (const auto& r : rows)
        EXPECT_EQ(
            DialFaces::centre(r.turning, r.hasValue, r.handOn, r.hasApp, r.parked, r.hasGlyph),
            r.centre);
}

TEST(DialKeysTest, TurnAndCloseByModifiers) {
    struct Row {
        std::uint16_t key;
        std::uint64_t flags;
        std::optional<int> turn;
        bool closes;
    };
    // Left and down give -1, right and up +1, with either no modifier or exactly Option and Shift.
    // Either of those alone, Command, or Control added to both gives nullopt, which means the key
    // is not a turn at all rather than a turn of 0. Return, Escape and keypad Enter close when
    // bare; a modifier such as Shift or Command stops that.
    const Row rows[] = {
        {DialKeys::left, 0, -1, false},
        {DialKeys::down, 0, -1, false},
        {DialKeys::right, 0, +1, false},
        {DialKeys::up, kOption | kShift, +1, false},
        {DialKeys::left, kOption | kShift, -1, false},
        {DialKeys::up, kOption, std::nullopt, false},
        {DialKeys::up, kShift, std::nullopt, false},
        {DialKeys::up, kCommand, std::nullopt, false},
        {DialKeys::up, kControl | kOption | kShift, std::nullopt, false},
        {40, 0, std::nullopt, false},
        {DialKeys::returnKey, 0, std::nullopt, true},
        {DialKeys::escape, 0, std::nullopt, true},
        {DialKeys::keypadEnter, 0, std::nullopt, true},
        {DialKeys::returnKey, kShift, std::nullopt, false},
        {DialKeys::escape, kCommand, std::nullopt, false},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(DialKeys::turn(r.key, r.flags), r.turn) << r.key << " " << r.flags;
        EXPECT_EQ(DialKeys::closes(r.key, r.flags), r.closes) << r.key << " " << r.flags;
    }
}

TEST(DialStepTest, StepsAndFineMode) {
    // With the flag set the step is 0.01, even for a negative input. Without it a positive step is
    // kept, while a missing step or 0 gives nullopt, so the caller can tell that none is set.
    EXPECT_EQ(DialStep::effective(-0.2, true), 0.01);
    EXPECT_EQ(DialStep::effective(0.05, false), 0.05);
    EXPECT_EQ(DialStep::effective(std::nullopt, false), std::nullopt);
    EXPECT_EQ(DialStep::effective(0, false), std::nullopt);

    // Fine mode takes a quarter of the dial's own step: 0.08 / 4 = 0.02. Dividing by 4 only shifts
    // the binary exponent, so exact comparison holds. A step of 0 or less is replaced by the
    // second argument, or by the third in fine mode.
    EXPECT_EQ(DialStep::perNotch(0.08, 0.0625, 0.015625, true), 0.02);
    EXPECT_EQ(DialStep::perNotch(0.08, 0.0625, 0.015625, false), 0.08);
    EXPECT_EQ(DialStep::perNotch(0, 0.0625, 0.015625, false), 0.0625);
    EXPECT_EQ(DialStep::perNotch(-1, 0.0625, 0.015625, true), 0.015625);

    EXPECT_TRUE(DialStep::fineHeld(kOption | kShift | 0x100));  // other bits do not count
    // Control spoils the chord although Option and Shift are both held, and Option alone is not
    // enough.
    EXPECT_FALSE(DialStep::fineHeld(kOption | kShift | kControl));
    EXPECT_FALSE(DialStep::fineHeld(kOption));
    // The dial takes the chord when the fine chord is held and the second argument is true;
    // neither alone will do.
    EXPECT_TRUE(DialStep::dialOwnsChord(kOption | kShift, true));
    EXPECT_FALSE(DialStep::dialOwnsChord(kOption | kShift, false));
    EXPECT_FALSE(DialStep::dialOwnsChord(kOption | kShift | kCommand, true));
    // Here too both parts are needed, the "shift" name and the flag.
    EXPECT_TRUE(DialStep::pressSkipsSwipe("shift", true));
    EXPECT_FALSE(DialStep::pressSkipsSwipe("shift", false));
    EXPECT_FALSE(DialStep::pressSkipsSwipe("command", true));
}

TEST(DialOpensAtTest, CallerWins) {
    // A point from the caller beats the pointer, which serves as the fallback. The source comes
    // back with the point, so its text can say which was used.
    const auto [at, source] = DialOpensAt::choose(platform::Point{5, 6}, {1, 2});
    EXPECT_EQ(at, (platform::Point{5, 6}));
    EXPECT_EQ(DialOpensAt::toString(source), "caller");
    const auto pointer = DialOpensAt::choose(std::nullopt, {1, 2});
    EXPECT_EQ(pointer.first, (platform::Point{1, 2}));
    EXPECT_EQ(DialOpensAt::toString(pointer.second), "pointer");
}

TEST(DialWheelMotionTest, RollAndFade) {
    // A negative frame time must leave both values untouched.
    EXPECT_EQ(DialWheelMotion::roll(30, 0, -1), 30);
    EXPECT_EQ(DialWheelMotion::fade(0.85, -1), 0.85);
    // The roll covers a share of the remaining gap, 12 times the frame time: 12 / 120 is a tenth,
    // so 10 becomes 9. A true exponential would give about 9.05 and fail.
    EXPECT_NEAR(DialWheelMotion::roll(10, 0, 1.0 / 120), 9, 1e-12);
    EXPECT_NEAR(DialWheelMotion::fade(0.85, 0.25), 0.85 - 0.84, 1e-12);
    // The roll approaches its target and never passes it.
    double v = -30;
    // The next value must lie between the current one and the target 0. Equality is allowed
    // because the steps shrink until the value no longer changes.
    for (int i = 0; i < 600; ++i) {
        const double next = DialWheelMotion::roll(v, 0, 0.05);
        EXPECT_LE(next, 0);
        EXPECT_GE(next, v);
        v = next;
    }
}

TEST(DialWheelMotionTest, SpringSubstepsAndSnap) {
    // A dt of 0 is one empty substep: it only snaps a value already at rest in the window.
    double value = 10.0005, velocity = 0.01;
    DialWheelMotion::spring(value, velocity, 10, 0.36, 0.42, 0);
    EXPECT_EQ(value, 10);
    EXPECT_EQ(velocity, 0);
    // At rest but 2 away from the target, the value must not jump; with no time passed it stays at
    // 12.
    value = 12;
    velocity = 0;
    DialWheelMotion::spring(value, velocity, 10, 0.36, 0.42, 0);
    EXPECT_EQ(value, 12);

    // 1/60 s is exactly two 1/120 s substeps.
    double a = 0, va = 0, b = 0, vb = 0;
    // One long frame must end where two half frames do, so that the motion does not depend on the
    // frame rate.
    DialWheelMotion::spring(a, va, 100, 0.36, 0.42, 1.0 / 60);
    DialWheelMotion::spring(b, vb, 100, 0.36, 0.42, 1.0 / 120);
    DialWheelMotion::spring(b, vb, 100, 0.36, 0.42, 1.0 / 120);
    EXPECT_DOUBLE_EQ(a, b);
    EXPECT_DOUBLE_EQ(va, vb);
    // This guards the comparison above: two springs that never moved would also be equal.
    EXPECT_GT(a, 0);

    // A frame interval that is not a number moves nothing.
    double c = 5, vc = 1;
    // Both values are reused on the next frame, so a NaN let in once would stay in them.
    DialWheelMotion::spring(c, vc, 0, 0.36, 0.42, std::nan(""));
    EXPECT_EQ(c, 5);
    EXPECT_EQ(vc, 1);
}

TEST(MenuDialSwipeTest, OnlyAHoveredDial) {
    // These are the indices of the dials. A hovered index comes back only if it is in the list: 5
    // is, 3 is not, and no hover gives nullopt.
    const std::vector<int> dials{2, 5};
    EXPECT_EQ(MenuDialSwipe::target(5, dials), 5);
    EXPECT_EQ(MenuDialSwipe::target(3, dials), std::nullopt);
    EXPECT_EQ(MenuDialSwipe::target(std::nullopt, dials), std::nullopt);
}

}  // namespace
}  // namespace kestramond
