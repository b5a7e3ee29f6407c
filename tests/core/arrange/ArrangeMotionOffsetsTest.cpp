// The offsets that follow the hand in arrange mode: settles, make-ways and couples through their
// lives, the held-face rule, the offset helpers and the reset.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "KestramondCore/arrange/ArrangeMotion.h"
#include "tests/core/layout/LayoutTestSupport.h"
#include "tests/core/model/TestPill.h"

namespace kestramond::testing {
namespace {

using S = ArrangeSurface;
using Mode = ArrangeMotion::CoupleMode;
using platform::Point;
using platform::Size;
using platform::Uuid;

const Uuid kA = uid("a");
const Uuid kB = uid("b");

// The longest step and the share of the way it covers.
const double kDt = 1.0 / 30;
// Taken from the production decay function, so the expected values below follow it: after one kDt
// step an offset keeps the share 1 - kK.
const double kK = ArrangeMotion::decayK(kDt);

// step() returns whether anything moved, so a caller can keep stepping while it is true. The step
// that removes a settle still returns true, and the one after it returns false.
TEST(ArrangeSettles, ASettleShrinksEachStepAndGoesWithinTheSnap) {
    ArrangeMotion motion;
    EXPECT_EQ(motion.settleOffset(S::root, kA), Size());
    EXPECT_FALSE(motion.isSettling(S::root, kA));
    motion.beginSettle(S::root, kA, {10, 0});
    EXPECT_TRUE(motion.step(kDt));
    EXPECT_TRUE(near(motion.settleOffset(S::root, kA), {10 * (1 - kK), 0}));
    motion.beginSettle(S::root, kA, {0.4, 0});  // restarts from the new offset
    EXPECT_TRUE(motion.step(kDt));              // removed, and still movement
    EXPECT_FALSE(motion.isSettling(S::root, kA));
    EXPECT_FALSE(motion.step(kDt));
    // Surfaces keep their own rows.
    motion.beginSettle(S::satellite, kA, {4, 4});
    // The same pill id is settling on the satellite surface, so a lookup by id alone would wrongly
    // find it on the root.
    EXPECT_FALSE(motion.isSettling(S::root, kA));
}

// A surface has one make-way at a time. When another row takes it over, the old row's current
// offset is handed to a settle, so that row glides home instead of jumping.
TEST(ArrangeMakeWays, AnotherRowTakingOverSettlesTheOldOneHome) {
    ArrangeMotion motion;
    // The fourth argument makes the make-way rigid: the offset equals its target at once, with no
    // step in between.
    motion.makeWay(S::root, kA, {12, -4}, true, std::nullopt);
    EXPECT_EQ(motion.makeWayOffset(S::root, kA), Size(12, -4));
    EXPECT_EQ(motion.makeWayOffset(S::root, kB), Size());
    motion.makeWay(S::root, kB, {0, 8}, false, std::nullopt);
    EXPECT_EQ(motion.settleOffset(S::root, kA), Size(12, -4));
    EXPECT_EQ(motion.makeWayID(S::root), kB);
    EXPECT_EQ(motion.makeWayOffset(S::root, kB), Size());
    // The remainder is the current offset minus the target. Row b has not stepped yet, so it is
    // (0, 0) - (0, 8) = (0, -8).
    EXPECT_EQ(motion.makeWayRemainder(S::root), Size(0, -8));
    // A row that had not moved leaves no settle behind.
    motion.makeWay(S::root, kA, {3, 3}, false, std::nullopt);
    // Row b was still at a zero offset when a took over, so there was nothing to settle.
    EXPECT_FALSE(motion.isSettling(S::root, kB));
    // The other surface has its own make-way.
    EXPECT_EQ(motion.makeWayID(S::satellite), std::nullopt);
    EXPECT_EQ(motion.makeWayRemainder(S::satellite), Size());
}

// A rigid make-way is at its target before any step runs, so the remainder alone would show no
// movement. A separate flag reports the jump, and one step uses it up.
TEST(ArrangeMakeWays, ARigidMakeWayReportsMovementOnce) {
    ArrangeMotion motion;
    motion.makeWay(S::root, kA, {6, 0}, true, std::nullopt);
    EXPECT_TRUE(motion.step(1.0 / 60));   // through the rigid flag
    EXPECT_FALSE(motion.step(1.0 / 60));  // resting at its target
    motion.makeWay(S::root, kA, {6, 0}, true, std::nullopt);
    EXPECT_FALSE(motion.step(1.0 / 60));  // already there: nothing moved
}

// The last argument is the offset of the hand carrying the row. The change since the previous
// carried call is added to the make-way's offset directly, without waiting for a step.
TEST(ArrangeMakeWays, ACarriedRowMovesWithTheHandAtOnce) {
    ArrangeMotion motion;
    motion.makeWay(S::root, kA, {10, 0}, false, Size(0, 0));  // first carried call: no shift
    EXPECT_EQ(motion.makeWayOffset(S::root, kA), Size());
    // The shift is (3, 1) - (0, 0) = (3, 1), taken from the reference the first call recorded.
    motion.makeWay(S::root, kA, {10, 0}, false, Size(3, 1));
    EXPECT_EQ(motion.makeWayOffset(S::root, kA), Size(3, 1));
    // With no time passing nothing decays, so the reported movement comes from the carry itself.
    EXPECT_TRUE(motion.step(0));
    // Not carried between: the next carried offset is a fresh start.
    motion.makeWay(S::root, kA, {10, 0}, false, std::nullopt);
    // The call without a carry dropped the old reference. Measured from (3, 1), this one would
    // shift the row by (6, 8) to (9, 9).
    motion.makeWay(S::root, kA, {10, 0}, false, Size(9, 9));
    EXPECT_EQ(motion.makeWayOffset(S::root, kA), Size(3, 1));
}

TEST(ArrangeMakeWays, AReleasedMakeWayGlidesHomeAndGoes) {
    ArrangeMotion motion;
    motion.makeWay(S::satellite, kA, {20, 0}, true, Size(1, 1));
    motion.releaseMakeWay(S::satellite);
    // Releasing moves the target to zero, so the whole offset of (20, 0) is still to go.
    EXPECT_EQ(motion.makeWayRemainder(S::satellite), Size(20, 0));
    motion.step(kDt);
    EXPECT_TRUE(near(motion.makeWayOffset(S::satellite, kA), {20 * (1 - kK), 0}));
    int steps = 1;
    // The bound keeps a glide that does not end from hanging the test. The check on steps after
    // the loop tells a real finish from running into the bound.
    while (motion.makeWayID(S::satellite) && steps < 100) {
        EXPECT_TRUE(motion.step(kDt));
        ++steps;
    }
    EXPECT_EQ(motion.makeWayID(S::satellite), std::nullopt);
    EXPECT_EQ(motion.makeWayOffset(S::satellite, kA), Size());
    EXPECT_LT(steps, 100);
    EXPECT_FALSE(motion.step(kDt));

    // A make-way resting short of a non-zero target snaps onto it once.
    motion.makeWay(S::root, kB, {5, 0}, false, std::nullopt);
    // The rebase puts the row at the given offset, and all of it remains to be covered. At 0.2 it
    // lies within the snap, so even a step of zero time removes the make-way.
    motion.rebaseMakeWay(S::root, kB, {0.2, 0});
    EXPECT_EQ(motion.makeWayRemainder(S::root), Size(0.2, 0));
    EXPECT_TRUE(motion.step(0));
    EXPECT_EQ(motion.makeWayID(S::root), std::nullopt);
    motion.makeWay(S::root, kB, {5, 0}, false, std::nullopt);
    motion.step(1.0 / 30);
    // Clearing drops the make-way in mid-glide, without the way home that a release takes.
    motion.clearMakeWay(S::root);
    EXPECT_EQ(motion.makeWayID(S::root), std::nullopt);
}

// The snap is tested even when no time passes: from zero, a target of (0.2, 0.1) is close enough
// to be taken exactly.
TEST(ArrangeMakeWays, ANonZeroTargetWithinTheSnapLandsExactly) {
    ArrangeMotion motion;
    motion.makeWay(S::root, kA, {0.2, 0.1}, false, std::nullopt);
    EXPECT_TRUE(motion.step(0));
    EXPECT_EQ(motion.makeWayOffset(S::root, kA), Size(0.2, 0.1));
    EXPECT_FALSE(motion.step(0));
    EXPECT_EQ(motion.makeWayID(S::root), kA);  // stays until released
}

// A landing runs in order: coupleLand stores the last drawn point, a step arms the rebase, and
// coupleRebase turns the gap to the new target into a residual, which later steps decay. While the
// rebase is pending, the pill is drawn at the stored point whatever the target.
TEST(ArrangeCouples, ALandingRebasesAfterOneStepThenDecaysAndEnds) {
    ArrangeMotion motion;
    motion.coupleBegin(S::root, kA, false);
    EXPECT_EQ(motion.couple(S::root),
              (ArrangeMotion::Couple{kA, false, Mode::formation, {}, std::nullopt, false, false}));
    EXPECT_FALSE(motion.step(1.0 / 60));  // beginning moves nothing
    motion.coupleLand(S::root, Point(100, 50));
    motion.coupleRebase(S::root, {90, 40});  // not armed yet
    EXPECT_TRUE(motion.couple(S::root)->rebasePending);
    EXPECT_EQ(motion.couple(S::root)->residual, Size());
    EXPECT_EQ(ArrangeMotion::coupleDrawn(*motion.couple(S::root), {90, 40}), Point(100, 50));

    EXPECT_TRUE(motion.step(kDt));  // arms
    EXPECT_TRUE(motion.couple(S::root)->rebaseArmed);
    motion.coupleRebase(S::root, {90, 40});
    EXPECT_FALSE(motion.couple(S::root)->rebasePending);
    // The residual is the last drawn point minus the new target: (100, 50) - (90, 40) = (10, 10).
    // Added back to the target it gives the same point, so the pill does not jump.
    EXPECT_EQ(motion.couple(S::root)->residual, Size(10, 10));
    // Drawn exactly where it was let go, then the residual decays.
    EXPECT_EQ(ArrangeMotion::coupleDrawn(*motion.couple(S::root), {90, 40}), Point(100, 50));
    EXPECT_TRUE(motion.step(kDt));
    EXPECT_TRUE(near(motion.couple(S::root)->residual, {10 * (1 - kK), 10 * (1 - kK)}));
    int steps = 0;
    while (motion.couple(S::root) && steps < 100) {
        EXPECT_TRUE(motion.step(kDt));
        ++steps;
    }
    EXPECT_EQ(motion.couple(S::root), std::nullopt);
    EXPECT_FALSE(motion.step(kDt));
}

// With no last point there is no gap to measure, so the landing stays pending through any number
// of steps and is drawn on its target. It does not end by itself.
TEST(ArrangeCouples, ALandingWithoutALastPointNeverRebases) {
    ArrangeMotion motion;
    motion.coupleBegin(S::root, kA, true);
    motion.coupleLand(S::root, std::nullopt);
    motion.step(1.0 / 60);
    motion.coupleRebase(S::root, {1, 2});
    for (int i = 0; i < 10; ++i) motion.step(1.0 / 60);
    ASSERT_TRUE(motion.couple(S::root));
    EXPECT_TRUE(motion.couple(S::root)->rebasePending);
    EXPECT_EQ(ArrangeMotion::coupleDrawn(*motion.couple(S::root), {7, 8}), Point(7, 8));
}

TEST(ArrangeCouples, ChangesMarkMovementAndALandingSetDirectlyEndsOnceDecayed) {
    ArrangeMotion motion;
    // Nothing happens without a couple.
    motion.coupleSet(S::root, Mode::preview, true, {1, 1});
    motion.coupleHandMoved(S::root);
    motion.coupleLand(S::root, Point());
    EXPECT_FALSE(motion.step(1.0 / 60));
    EXPECT_EQ(motion.couple(S::root), std::nullopt);

    motion.coupleBegin(S::root, kA, true);
    motion.coupleHandMoved(S::root);  // the main pill is held: no movement
    EXPECT_FALSE(motion.step(1.0 / 60));
    motion.coupleBegin(S::root, kA, false);
    motion.coupleHandMoved(S::root);  // the alternative is held
    EXPECT_TRUE(motion.step(1.0 / 60));
    EXPECT_EQ(ArrangeMotion::coupleDrawn(*motion.couple(S::root), {100, 50}), Point(100, 50));
    motion.coupleSet(S::root, Mode::formation, false, {4, -2});
    // Outside a pending landing the residual is added to the target: (100 + 4, 50 - 2).
    EXPECT_EQ(ArrangeMotion::coupleDrawn(*motion.couple(S::root), {100, 50}), Point(104, 48));
    // Setting the mode directly skips coupleLand, so no rebase is pending and the landing can end
    // as soon as its residual is within the snap.
    motion.coupleSet(S::root, Mode::landing, true, {0.1, 0});
    EXPECT_FALSE(motion.couple(S::root)->rebasePending);
    EXPECT_TRUE(motion.step(1.0 / 60));  // the residual goes to zero, the landing is over
    EXPECT_EQ(motion.couple(S::root), std::nullopt);

    motion.coupleBegin(S::satellite, kB, true);
    motion.coupleEnd(S::satellite);
    EXPECT_EQ(motion.couple(S::satellite), std::nullopt);
}

// The result is true for the main pill, false for the alternative and empty when undecided.
// Outside landing a held pill counts if the partner is of the other face. In landing the hand
// decides by itself, and the record is the fallback for an empty hand.
TEST(ArrangeCouples, HeldFace) {
    struct Case {
        const char* name;
        bool partnerIsMain, handMain, handAlt;
        Mode mode;
        bool record;
        std::optional<bool> face;
    };
    const Case cases[] = {
        {"main held, partner an alternative", false, true, false, Mode::formation, false, true},
        {"alternative held, partner a main", true, false, true, Mode::preview, true, false},
        {"main held, partner a main too", true, true, false, Mode::formation, true, std::nullopt},
        {"the same in landing", true, true, false, Mode::landing, false, true},
        {"alternative held in landing", false, false, true, Mode::landing, true, false},
        {"empty hand outside landing", false, false, false, Mode::preview, true, std::nullopt},
        {"empty hand in landing: the record", false, false, false, Mode::landing, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArrangeMotion::heldFace(c.partnerIsMain, c.handMain, c.handAlt, c.mode, c.record),
                  c.face)
            << c.name;
}

TEST(ArrangeOffsets, ScreenPointsBecomeViewOffsets) {
    // The vertical axis flips between screen points and view offsets: x is 13 - 10 = 3, y is 10 -
    // 6 = 4.
    EXPECT_EQ(ArrangeMotion::viewOffset({10, 10}, {13, 6}), Size(3, 4));
    // Drawn where it is: the live offset minus the base's move.
    EXPECT_EQ(ArrangeMotion::settleOffset(Size(5, 5), {0, 0}, {3, 4}), Size(2, 9));
    // The same move written with the old base first: x is 0 + 5 - 3 = 2, and y is 5 + 4 = 9
    // because of the flipped axis.
    EXPECT_EQ(ArrangeMotion::rebasedOffset({0, 0}, {5, 5}, {3, 4}), Size(2, 9));
    EXPECT_EQ(ArrangeMotion::rebasedOffset({1, 2}, {0, 0}, {1, 2}), Size());
}

// One entry of each kind is set up first, so a kind that reset() fails to clear shows up in the
// callback's check.
TEST(ArrangeReset, ResetForgetsMotionButKeepsHooksAndCallsOnResetLast) {
    ArrangeMotion motion;
    int conflicts = 0;
    motion.onAimConflict = [&](S, const Uuid&, double, double) { ++conflicts; };
    motion.aimAngle(S::root, kA, 10, true);
    motion.aimRadius(S::root, kA, 100, true);
    motion.aimGlyph(S::root, kA, 5, true);
    motion.beginSettle(S::root, kB, {4, 4});
    motion.makeWay(S::root, kB, {9, 0}, true, std::nullopt);
    motion.coupleBegin(S::root, kA, true);
    motion.coupleSet(S::root, Mode::preview, true, {});
    bool emptyWhenCalled = false;
    int calls = 0;
    motion.onReset = [&] {
        ++calls;
        // Read inside the callback, because a check after reset() returns could not tell whether
        // the clearing came before the call.
        emptyWhenCalled = !motion.shownAngle(S::root, kA) && !motion.shownRadius(S::root, kA) &&
                          !motion.shownGlyph(S::root, kA) && !motion.isSettling(S::root, kB) &&
                          !motion.makeWayID(S::root) && !motion.couple(S::root);
    };
    motion.reset();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(emptyWhenCalled);
    // The pass's aims and the movement flags stay.
    motion.aimAngle(S::root, kA, 50, true);
    // The aim of 10 from before the reset still counts in this pass, so 50 for the same pill
    // conflicts with it. The count also shows that the hook survived.
    EXPECT_EQ(conflicts, 1);
    EXPECT_TRUE(motion.step(1.0 / 60));  // the rigid make-way and the couple change
    EXPECT_FALSE(motion.step(1.0 / 60));
}

}  // namespace
}  // namespace kestramond::testing
