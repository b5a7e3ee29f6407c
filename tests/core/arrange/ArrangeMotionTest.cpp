// The arrange motion's angle, radius and glyph channels: the motion law, half laps and their
// return, arrival and snaps, aim conflicts, pins and glyph pruning.

#include "KestramondCore/arrange/ArrangeMotion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "tests/core/model/TestPill.h"

namespace kestramond::testing {
namespace {

using S = ArrangeSurface;
using platform::Uuid;

// Rows are keyed by surface and id together, so a second id lets the tests show that an aim or a
// prune on one row leaves the other alone.
const Uuid kRow = uid("row");
const Uuid kOther = uid("other");

// The shown angles of one row over `steps` steps of `dt`.
std::vector<double> trace(ArrangeMotion& motion, int steps, double dt = 1.0 / 60) {
    // Call this only after the row has been aimed: shownAngle is empty for an untracked row, and
    // the loop dereferences it without a check. Each entry is taken after its step, so the angle
    // shown before the first step is not in the result.
    std::vector<double> out;
    for (int i = 0; i < steps; ++i) {
        motion.step(dt);
        out.push_back(*motion.shownAngle(S::root, kRow));
    }
    return out;
}

TEST(ArrangeMotionLaw, DecayRateIsFrameRateIndependentAndCapped) {
    // The law is k = 1 - exp(-14 * dt), the share of the remaining way covered in one step. At a
    // thirtieth of a second the exponent is -0.4667, so k is about 0.3729, and no longer frame may
    // exceed it.
    const double k30 = 1 - std::exp(-14.0 / 30);
    struct Case {
        const char* name;
        double dt;
        double k;
    };
    // Zero, negative and not-a-number times must all give 0, so a bad clock reading holds the
    // motion still instead of running it backwards or spreading NaN into the shown values. At the
    // other end 0.2 s counts as 1/30 s, which keeps a stalled frame from jumping.
    const Case cases[] = {
        {"no time", 0, 0},
        {"negative time", -0.5, 0},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 0},
        {"one 120th", 1.0 / 120, 1 - std::exp(-14.0 / 120)},
        {"exactly the cap", 1.0 / 30, k30},
        {"a long frame counts as the cap", 0.2, k30},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(ArrangeMotion::decayK(c.dt), c.k) << c.name;
    EXPECT_NEAR(k30, 0.3729, 5e-5);
    // Two half frames cover what one whole frame covers.
    const double half = ArrangeMotion::decayK(1.0 / 120);
    // What is left after two steps is the product of what each leaves: exp(-14/120) squared is
    // exp(-14/60). A rate that was linear in dt would fail here.
    EXPECT_NEAR(1 - (1 - half) * (1 - half), ArrangeMotion::decayK(1.0 / 60), 1e-12);
}

TEST(ArrangeMotionLaw, AngleHelpers) {
    struct Case {
        double x;
        double wrapped;
    };
    // The range is open at -180 and closed at 180, so both -180 and 540 give 180. Otherwise whole
    // turns are taken off: 190 - 360 is -170 and 725 - 720 is 5.
    for (const Case& c : std::vector<Case>{{0, 0},
                                           {180, 180},
                                           {-180, 180},
                                           {190, -170},
                                           {540, 180},
                                           {-190, 170},
                                           {725, 5},
                                           {-360, 0}})
        EXPECT_DOUBLE_EQ(ArrangeMotion::wrapped(c.x), c.wrapped) << c.x;
    // The comparison is made on the wrapped difference: 179.8 and -179.9 are 359.7 apart as
    // numbers but 0.3 degrees apart on the circle.
    EXPECT_TRUE(ArrangeMotion::sameAngle(179.8, -179.9));
    EXPECT_TRUE(ArrangeMotion::sameAngle(10, 10.4));
    // The tolerance is strict, so a gap of exactly 0.5 already counts as another angle.
    EXPECT_FALSE(ArrangeMotion::sameAngle(10, 10.5));
    EXPECT_TRUE(ArrangeMotion::sameAngle(0, 720.2));
    EXPECT_TRUE(ArrangeMotion::isHalfLap(0, 179.5));
    EXPECT_TRUE(ArrangeMotion::isHalfLap(10, 190));
    // A half lap has a tolerance of its own and ignores the sign: -180.9 wraps to 179.1, which is
    // 0.9 short of 180 and passes, while 178.9 is 1.1 short and fails.
    EXPECT_TRUE(ArrangeMotion::isHalfLap(0, -180.9));
    EXPECT_FALSE(ArrangeMotion::isHalfLap(0, 178.9));
}

TEST(ArrangeMotionLaw, ApproachTakesTheShorterArcUnlessAWayIsForced) {
    using A = ArrangeMotion::Approach;
    struct Case {
        const char* name;
        // The three numbers are the angle shown now, the angle aimed at and the share of the way
        // to cover, which is the k that decayK returns.
        double current, target, k;
        std::optional<double> way;
        A result;
    };
    // The result is not wrapped: 170 to -170 is 20 degrees forward, and half of that gives 180. A
    // difference of exactly -180 keeps its sign, so 180 to 0 passes 90. A forced +1 turns the -90
    // of 0 to -90 into +270, hence 135. A way of 0 leaves the plain difference as it is, so 0 to
    // 270 also gives 135, where the shorter arc would give -45. Under 0.15 degrees the value
    // becomes the target as it was given, 360 and not 0, and moved is false.
    const Case cases[] = {
        {"straight", 0, 90, 0.5, std::nullopt, {45, true}},
        {"across the seam", 170, -170, 0.5, std::nullopt, {180, true}},
        {"exactly a half lap stays negative", 180, 0, 0.5, std::nullopt, {90, true}},
        {"a forced +1 takes the long way", 0, -90, 0.5, 1.0, {135, true}},
        {"a forced -1 takes the long way", 0, 90, 0.5, -1.0, {-135, true}},
        {"a forced way of 0 changes nothing", 0, 270, 0.5, 0.0, {135, true}},
        {"0.15 still moves", 0, 0.15, 0.5, std::nullopt, {0.075, true}},
        {"0.149 arrives", 0, 0.149, 0.5, std::nullopt, {0.149, false}},
        {"arrives modulo 360", 0.05, 360, 0.5, std::nullopt, {360, false}},
        {"no time still moves", 0, 90, 0, std::nullopt, {0, true}},
    };
    for (const Case& c : cases) {
        const A got = ArrangeMotion::approach(c.current, c.target, c.k, c.way);
        EXPECT_NEAR(got.value, c.result.value, 1e-12) << c.name;
        // The moved flag follows the distance left and not the distance covered: with k = 0 the
        // value stays at 0, yet 90 degrees remain and it still reports movement.
        EXPECT_EQ(got.moved, c.result.moved) << c.name;
    }
}

TEST(ArrangeMotionAngles, AFirstGlideAimShowsAtItsTargetAndAJumpLandsAtOnce) {
    ArrangeMotion motion;
    EXPECT_EQ(motion.shownAngle(S::root, kRow), std::nullopt);
    // A row with nothing shown yet has no angle to glide from, so even a gliding aim places it at
    // its target, and the step after it has nothing to do.
    motion.aimAngle(S::root, kRow, 45, true);
    EXPECT_EQ(motion.shownAngle(S::root, kRow), 45);
    EXPECT_FALSE(motion.step(1.0 / 60));
    // Now that the row is tracked, a gliding aim changes only the target. The shown angle waits
    // for step, so the two getters differ until the glide arrives.
    motion.aimAngle(S::root, kRow, 90, true);
    EXPECT_EQ(motion.shownAngle(S::root, kRow), 45);
    EXPECT_EQ(motion.aimedTarget(S::root, ArrangeAim::Channel::angle, kRow), 90);
    EXPECT_TRUE(motion.step(1.0 / 60));
    // Without gliding the shown angle is set together with the target, which cuts off the glide
    // towards 90 that was still under way.
    motion.aimAngle(S::root, kRow, 200, false);
    EXPECT_EQ(motion.shownAngle(S::root, kRow), 200);
    EXPECT_FALSE(motion.step(1.0 / 60));
    // The same pill on the other surface is another row.
    EXPECT_EQ(motion.shownAngle(S::satellite, kRow), std::nullopt);
}

TEST(ArrangeMotionAngles, AHalfLapGrowsThroughTheMiddleAndItsReturnRetracesIt) {
    ArrangeMotion motion;
    motion.aimAngle(S::root, kRow, 10, true);
    // The target lies exactly 180 degrees away, where both arcs are equally long and the direction
    // has to come from a rule.
    motion.aimAngle(S::root, kRow, 190, true);
    const std::vector<double> out = trace(motion, 120);
    // It grows: every step is larger than the last, passing 100, and lands on 190.
    EXPECT_GT(out.front(), 10);
    // Equal neighbours pass is_sorted, and they do occur: the glide gets within 0.15 degrees after
    // about half a second, and the rest of the two seconds repeats 190.
    EXPECT_TRUE(std::is_sorted(out.begin(), out.end()));
    EXPECT_DOUBLE_EQ(out.back(), 190);

    motion.aimAngle(S::root, kRow, 10, true);
    const std::vector<double> back = trace(motion, 120);
    EXPECT_LT(back.front(), 190);
    // Read backwards, a falling sequence is a rising one. This check and the one on the first step
    // carry the proof, because arrival sets the shown angle to the target and the last value would
    // be 10 by either way round.
    EXPECT_TRUE(std::is_sorted(back.rbegin(), back.rend()));
    EXPECT_DOUBLE_EQ(back.back(), 10);  // through 100, not on through 280
}

TEST(ArrangeMotionAngles, AHalfLapThatIsNoReturnTurnsTowardTheTarget) {
    ArrangeMotion motion;
    motion.aimAngle(S::root, kRow, 0, true);
    motion.aimAngle(S::root, kRow, 179.5, true);  // a half lap: d ≥ 0, so +1
    // One step covers about 0.208 of the way, so the row shows roughly 37.4 degrees afterwards.
    motion.step(1.0 / 60);
    const double shown = *motion.shownAngle(S::root, kRow);
    EXPECT_GT(shown, 0);
    // Re-aimed by less than half a degree: the way stays.
    motion.aimAngle(S::root, kRow, 179.8, true);
    motion.step(1.0 / 60);
    EXPECT_GT(*motion.shownAngle(S::root, kRow), shown);

    ArrangeMotion shorter;
    shorter.aimAngle(S::root, kRow, 0, true);
    shorter.aimAngle(S::root, kRow, 178.9, true);  // no half lap: the shorter arc
    shorter.step(1.0 / 60);
    EXPECT_GT(*shorter.shownAngle(S::root, kRow), 0);
    const double before = *shorter.shownAngle(S::root, kRow);
    // From about 37.2 the difference to -90 is about -127, less than half a turn, so the shorter
    // arc runs downwards and the earlier upward glide has no say.
    shorter.aimAngle(S::root, kRow, -90, true);
    shorter.step(1.0 / 60);
    EXPECT_LT(*shorter.shownAngle(S::root, kRow), before);
}

TEST(ArrangeMotionAngles, AHalfLapReturnedMidwayRetracesFromWhereItIs) {
    ArrangeMotion motion;
    motion.aimAngle(S::root, kRow, 0, true);
    motion.aimAngle(S::root, kRow, 180, true);
    // A thirtieth of a second is the longest time that counts in full, so this single step goes as
    // far as one can: 180 * 0.3729, about 67 degrees.
    motion.step(1.0 / 30);
    const double first = *motion.shownAngle(S::root, kRow);
    EXPECT_NEAR(first, 180 * ArrangeMotion::decayK(1.0 / 30), 1e-9);
    // Going back by a half lap from 180 to 0 retraces: the shown angle shrinks.
    motion.aimAngle(S::root, kRow, 0, true);
    motion.step(1.0 / 30);
    EXPECT_LT(*motion.shownAngle(S::root, kRow), first);
}

TEST(ArrangeMotionRadii, RadiiEaseAndSnapCountingTheSnapAsMovement) {
    ArrangeMotion motion;
    // As with angles, the first aim at a radius lands at once even though it asks to glide.
    motion.aimRadius(S::root, kRow, 100, true);
    EXPECT_EQ(motion.shownRadius(S::root, kRow), 100);
    motion.aimRadius(S::root, kRow, 200, true);
    EXPECT_TRUE(motion.step(1.0 / 30));
    // Radii use the same decay as angles: 100 plus 0.3729 of the remaining 100 is about 137.3.
    EXPECT_NEAR(*motion.shownRadius(S::root, kRow), 100 + 100 * ArrangeMotion::decayK(1.0 / 30),
                1e-9);
    motion.aimRadius(S::root, kRow, 50, false);
    EXPECT_EQ(motion.shownRadius(S::root, kRow), 50);
    // 0.29 off snaps and still counts; an angle 0.149 off arrives and does not.
    motion.aimRadius(S::root, kRow, 50.29, true);
    // With no time passed the decay covers nothing, so the change from 50 to 50.29 can come only
    // from the snap.
    EXPECT_TRUE(motion.step(0));
    EXPECT_EQ(motion.shownRadius(S::root, kRow), 50.29);
    // The row is at rest now. That matters for the angle check below, because step gives one
    // answer for all channels and a radius still moving would hide the angle's own result.
    EXPECT_FALSE(motion.step(0));
    motion.aimAngle(S::root, kRow, 20, true);
    motion.aimAngle(S::root, kRow, 20.149, true);
    // The shown angle does change here, from 20 to 20.149, but step reports no movement for an
    // arrival. A caller cannot take false to mean that nothing shown has changed.
    EXPECT_FALSE(motion.step(0));
    EXPECT_EQ(motion.shownAngle(S::root, kRow), 20.149);
}

TEST(ArrangeMotionAngles, PinPlacesTheAngleAndForgetsTheRadius) {
    ArrangeMotion motion;
    motion.aimAngle(S::root, kRow, 0, true);
    motion.aimRadius(S::root, kRow, 100, true);
    motion.aimAngle(S::root, kRow, 90, true);
    // The pin comes while the angle still shows 0 on its way to 90. It replaces both the shown
    // value and the target, so no later step carries on the old glide.
    motion.pin(S::root, kRow, 135);
    EXPECT_EQ(motion.shownAngle(S::root, kRow), 135);
    EXPECT_EQ(motion.aimedTarget(S::root, ArrangeAim::Channel::angle, kRow), 135);
    EXPECT_EQ(motion.shownRadius(S::root, kRow), std::nullopt);
    EXPECT_EQ(motion.aimedTarget(S::root, ArrangeAim::Channel::radius, kRow), std::nullopt);
    // The next radius aim lands at once even when it glides.
    motion.aimRadius(S::root, kRow, 170, true);
    EXPECT_EQ(motion.shownRadius(S::root, kRow), 170);
    EXPECT_FALSE(motion.step(1.0 / 60));
}

TEST(ArrangeMotionAngles, ConflictsAreComparedWithinOnePassOnlyWhileObserved) {
    using Conflict = std::tuple<S, Uuid, double, double>;
    struct Case {
        const char* name;
        ArrangeAim::Channel channel;
        double first, second;
        bool conflict;
    };
    // The two channels treat their limit differently: angles exactly 0.5 apart conflict, while
    // radii exactly 0.5 apart do not. Angles are also compared around the circle, so 179.8 and
    // -179.9 agree.
    const Case cases[] = {
        {"angles 0.4 apart", ArrangeAim::Channel::angle, 10, 10.4, false},
        {"angles 0.5 apart", ArrangeAim::Channel::angle, 10, 10.5, true},
        {"angles across the seam", ArrangeAim::Channel::angle, 179.8, -179.9, false},
        {"radii 0.5 apart", ArrangeAim::Channel::radius, 100, 100.5, false},
        {"radii 0.6 apart", ArrangeAim::Channel::radius, 100, 100.6, true},
    };
    for (const Case& c : cases) {
        ArrangeMotion motion;
        // The observer stores its arguments so that their order can be checked as well: surface,
        // row, the earlier target, then the later one.
        std::vector<Conflict> heard;
        motion.onAimConflict = [&](S s, const Uuid& id, double a, double b) {
            heard.emplace_back(s, id, a, b);
        };
        const auto aim = [&](double target) {
            if (c.channel == ArrangeAim::Channel::angle)
                motion.aimAngle(S::satellite, kRow, target, true);
            else
                motion.aimRadius(S::satellite, kRow, target, true);
        };
        // The pass starts empty, so the second aim can be compared only with the first. The
        // surface is the satellite so that a report fixed to the root would show up.
        motion.beginAimPass();
        aim(c.first);
        aim(c.second);
        const std::vector<Conflict> expected =
            c.conflict ? std::vector<Conflict>{{S::satellite, kRow, c.first, c.second}}
                       : std::vector<Conflict>{};
        EXPECT_EQ(heard, expected) << c.name;
        // The later aim wins either way.
        EXPECT_EQ(motion.aimedTarget(S::satellite, c.channel, kRow), c.second) << c.name;
    }

    ArrangeMotion motion;
    int heard = 0;
    // Unobserved aims are not recorded: installing the observer later finds nothing to compare.
    motion.aimAngle(S::root, kRow, 10, true);
    motion.onAimConflict = [&](S, const Uuid&, double, double) { ++heard; };
    // This is the first recorded aim of the row. The 10 from before the observer was there is not
    // held against it, although the two are 40 degrees apart.
    motion.aimAngle(S::root, kRow, 50, true);
    EXPECT_EQ(heard, 0);
    // A step ends the pass; so does beginning a new one.
    motion.step(1.0 / 60);
    motion.aimAngle(S::root, kRow, 90, true);
    motion.beginAimPass();
    // Each earlier record has been dropped by now, 50 by the step and 90 by the new pass, so 130
    // has nothing to clash with. The aim after it is for another row and is not compared either.
    motion.aimAngle(S::root, kRow, 130, true);
    motion.aimAngle(S::root, kOther, 0, true);
    EXPECT_EQ(heard, 0);
    // Second aim at the same row in the same pass: 170 against 130 is the one clash this sequence
    // reports.
    motion.aimAngle(S::root, kRow, 170, true);
    EXPECT_EQ(heard, 1);
}

TEST(ArrangeMotionGlyphs, GlyphsAimLikeAnglesAndArePrunedPerSurface) {
    ArrangeMotion motion;
    int heard = 0;
    motion.onAimConflict = [&](S, const Uuid&, double, double) { ++heard; };
    motion.aimGlyph(S::root, kRow, 0, true);
    motion.aimGlyph(S::root, kRow, 90, true);  // no conflict check on glyphs
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(motion.shownGlyph(S::root, kRow), 0);
    EXPECT_EQ(motion.aimedGlyph(S::root, kRow), 90);
    // The same step that moves rows also advances glyphs and counts their movement, here from 0
    // towards 90.
    EXPECT_TRUE(motion.step(1.0 / 60));
    motion.pinGlyph(S::root, kOther, 45);
    motion.pinGlyph(S::satellite, kRow, 30);
    EXPECT_EQ(motion.shownGlyph(S::root, kOther), 45);

    // The list names what stays on this surface. Everything else there loses both its shown value
    // and its target, so a glyph that comes back later starts afresh.
    motion.keepGlyphs(S::root, {kOther});
    EXPECT_EQ(motion.shownGlyph(S::root, kRow), std::nullopt);
    EXPECT_EQ(motion.aimedGlyph(S::root, kRow), std::nullopt);
    EXPECT_EQ(motion.shownGlyph(S::root, kOther), 45);
    motion.keepGlyphs(S::root, {});
    EXPECT_EQ(motion.shownGlyph(S::root, kOther), std::nullopt);
    // This survives two prunes of the root although neither list named the row: the same id on the
    // other surface is a separate glyph.
    EXPECT_EQ(motion.shownGlyph(S::satellite, kRow), 30);
    // Glyphs are not rows: the row channels never saw them.
    EXPECT_EQ(motion.shownAngle(S::satellite, kRow), std::nullopt);
}

TEST(ArrangeMotionAngles, NothingTrackedMovesNothing) {
    ArrangeMotion motion;
    // With nothing tracked step must report no movement, so a caller that runs until step returns
    // false can stop at once.
    EXPECT_FALSE(motion.step(1.0 / 60));
    EXPECT_EQ(motion.aimedTarget(S::root, ArrangeAim::Channel::angle, kRow), std::nullopt);
    EXPECT_EQ(motion.shownGlyph(S::root, kRow), std::nullopt);
}

TEST(ArrangeMotionShared, OneInstanceForTheProcess) {
    // Comparing addresses proves that both calls return the same object. The other tests build
    // their own instances, so no aims leak from one test into the next.
    EXPECT_EQ(&ArrangeMotion::shared(), &ArrangeMotion::shared());
}

}  // namespace
}  // namespace kestramond::testing
