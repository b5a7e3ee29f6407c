/*
 * Checks how an aim from the hub leans towards a neighbouring pill and finally swaps to it. The
 * aim filter steadies the direction, lean() picks a pill and measures progress past the deadzone,
 * and leanCurve() shapes that progress. The resulting index and amount feed a CompassTransition,
 * which step() moves through idle, leaning, committed and arriving. Candidates carry an index, an
 * angle in radians and the distance at which their lean is complete.
 */
#include "KestramondCore/layout/CompassSwap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "tests/core/layout/LayoutTestSupport.h"

namespace kestramond {
namespace {

using platform::Point;
using testing::near;
using Candidate = CompassSwap::LeanCandidate;
using T = CompassTransition;
using E = CompassSwapEvent;

constexpr double kCompassPi = std::numbers::pi;
double rad(double deg) {
    return deg * kCompassPi / 180;
}

TEST(CompassSwap, DeadzoneAndRefusal) {
    // The deadzone is half the given size but at least 5: 8 would give 4 and is raised to 5, while
    // 30 gives 15.
    EXPECT_EQ(CompassSwap::leanDeadzone(8), 5);
    EXPECT_EQ(CompassSwap::leanDeadzone(30), 15);
    // A refusal clears at 5, the deadzone for size 8, even without the flag. Outside the size it
    // clears only with the flag, and 7 lies between the two, so it does not clear.
    EXPECT_TRUE(CompassSwap::refusalClears(5, 8, false));
    EXPECT_TRUE(CompassSwap::refusalClears(9, 8, true));
    EXPECT_FALSE(CompassSwap::refusalClears(9, 8, false));
    EXPECT_FALSE(CompassSwap::refusalClears(7, 8, true));
}

TEST(CompassSwap, AimFilterKeepsItsDirectionForSmallChanges) {
    CompassSwap::AimFilter f;
    EXPECT_EQ(f.feed(30, 0, 10), Point(30, 0));
    EXPECT_EQ(f.anchor, Point(30, 0));
    // 3 points away: the first aim's direction at the new length.
    EXPECT_TRUE(near(f.feed(30, 3, 10), {std::hypot(30, 3), 0}));
    EXPECT_EQ(f.anchor, Point(30, 0));
    // 10 points away is taken as it is and becomes the anchor.
    EXPECT_EQ(f.feed(30, 10, 10), Point(30, 10));
    EXPECT_EQ(f.anchor, Point(30, 10));
    f.reset();
    EXPECT_EQ(f.anchor, std::nullopt);
    // This aim is only 1 point from the old anchor, so it would have been turned to that direction
    // if reset() had kept the anchor.
    EXPECT_EQ(f.feed(31, 10, 10), Point(31, 10));
    // An anchor at the hub has no direction to keep.
    CompassSwap::AimFilter hub{Point(0, 0)};
    // The aim is about 2.8 points from the anchor, well within 10, but a zero-length anchor cannot
    // be scaled to a new length, so the aim passes through.
    EXPECT_EQ(hub.feed(2, 2, 10), Point(2, 2));
}

TEST(CompassSwap, HubFollowEasesTowardItsTarget) {
    EXPECT_EQ(CompassSwap::hubFollow(0, 10, 0), 0);
    EXPECT_EQ(CompassSwap::hubFollow(0, 10, -1), 0);
    // The remaining distance decays exponentially at a rate of 10, so after 0.1 a share of 1 − 1/e
    // is covered. Zero or negative time moves nothing.
    EXPECT_NEAR(CompassSwap::hubFollow(0, 10, 0.1), 10 * (1 - std::exp(-1)), 1e-12);
    // Very near the target the value snaps onto it, because pure exponential easing would keep
    // approaching without arriving.
    EXPECT_EQ(CompassSwap::hubFollow(9.9995, 10, 0.001), 10);
}

TEST(CompassSwap, LeanCurveStartsSlowlyAndSnapsHome) {
    struct Case {
        std::string name;
        double progress, expected, tol;
    };
    // Progress is multiplied by 1.5 and raised to 1.7, which completes the curve at two thirds.
    // Above 0.4 an ease-out lifts the value further: 0.44 gives about 0.65, while 0.6 would give
    // about 0.985 and is snapped to 1. NaN and negative progress give 0, so they cause no lean.
    const Case cases[] = {
        {"at the deadzone", 0, 0, 0},
        {"backwards", -1, 0, 0},
        {"not a number", std::nan(""), 0, 0},
        {"below the ease-out", 0.4, std::pow(0.6, 1.7), 1e-12},
        {"in the ease-out", 0.44,
         std::pow(0.66, 1.7) + (1 - std::pow(0.66, 1.7)) * (1 - std::pow(1 - 0.04 / 0.38, 3.2)),
         1e-12},
        {"late in the ease-out snaps to 1", 0.6, 1, 0},
        {"complete at two thirds", 2.0 / 3, 1, 0},
        {"beyond", 3, 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(CompassSwap::leanCurve(c.progress), c.expected, c.tol) << c.name;
    EXPECT_LT(CompassSwap::leanCurve(0.44), 0.97);
}

TEST(CompassSwap, LeanChoosesThePillAndSticksToTheHeldOne) {
    // Two pills at 0° and 90°, each complete 100 points from the hub.
    const std::vector<Candidate> pills{{0, 0, 100}, {1, kCompassPi / 2, 100}};
    struct Case {
        std::string name;
        double aimDeg, length;
        std::vector<Candidate> candidates;
        std::optional<int> holding;
        double stickiness;
        std::optional<int> expected;
    };
    const double s = CompassSwap::leanStickiness;
    // A free choice takes the nearest pill, at most 45 degrees off. A held pill keeps its claim up
    // to 55, and further as progress grows: at 60 degrees it is lost at length 8 but kept at
    // length 120. A held index that matches no candidate is ignored, and the choice is free again.
    const Case cases[] = {
        {"inside the deadzone", 0, 5, pills, std::nullopt, s, std::nullopt},
        {"free choice: the nearer pill", 40, 50, pills, std::nullopt, s, 0},
        {"free choice past the middle", 50, 50, pills, std::nullopt, s, 1},
        {"too far from the only pill", 50, 50, {{0, 0, 100}}, std::nullopt, s, std::nullopt},
        {"exactly 45 degrees off", 45, 50, {{0, 0, 100}}, std::nullopt, s, 0},
        {"held without progress, within 55", 50, 8, pills, 0, s, 0},
        {"held without progress, released at 60", 60, 8, pills, 0, s, 1},
        {"held at full progress stays at 60", 60, 120, pills, 0, s, 0},
        {"held, no other pill, within 55", 54, 8, {{0, 0, 100}}, 0, s, 0},
        {"held, no other pill, past 55", 56, 8, {{0, 0, 100}}, 0, s, std::nullopt},
        {"held index not among the candidates", 40, 50, pills, 7, s, 0},
    };
    for (const auto& c : cases) {
        // The cases give the aim as angle and length, while lean() takes it as x and y.
        const double a = rad(c.aimDeg);
        const auto got =
            CompassSwap::lean(c.length * std::cos(a), c.length * std::sin(a), c.candidates, 5,
                              c.holding, c.stickiness, 12.0, CompassSwap::leanHoldClearance);
        // Ends the test on a mismatch, so that a result found below also has an expected index to
        // compare with.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.name;
        if (got) {
            EXPECT_EQ(got->index, *c.expected) << c.name;
        }
    }
}

TEST(CompassSwap, HeldLeanIsNotTakenAcrossItsNeighbour) {
    // Pills 20° apart: the gap to the neighbour less the clearance is 10°, so an aim 15° off
    // the held pill releases it even though it is within 55°.
    const std::vector<Candidate> close{{0, 0, 100}, {1, rad(20), 100}};
    // The aim is 15 degrees from the held pill and only 5 from its neighbour, so once the hold
    // breaks the neighbour wins.
    const auto got = CompassSwap::lean(50 * std::cos(rad(15)), 50 * std::sin(rad(15)), close, 5, 0,
                                       CompassSwap::leanStickiness, std::nullopt,
                                       CompassSwap::leanHoldClearance);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->index, 1);
}

TEST(CompassSwap, AmountShrinksWithTheAngleWhileCommitCountsDistanceOnly) {
    const std::vector<Candidate> one{{3, 0, 105}};
    // Aim 65 points out: progress (65 − 5) / (105 − 5) = 0.6.
    const auto straight = CompassSwap::lean(65, 0, one, 5, std::nullopt, 0, std::nullopt, 0);
    ASSERT_TRUE(straight);
    EXPECT_EQ(straight->index, 3);
    // leanCurve(0.6) has already snapped to 1, so the straight aim counts as complete at 65
    // points, well before the full 105.
    EXPECT_NEAR(straight->commit, CompassSwap::leanCurve(0.6), 1e-12);
    EXPECT_NEAR(straight->t, straight->commit, 1e-12);
    const double a = rad(45);
    const auto askew = CompassSwap::lean(65 * std::cos(a), 65 * std::sin(a), one, 5, std::nullopt,
                                         0, std::nullopt, 0);
    ASSERT_TRUE(askew);
    EXPECT_NEAR(askew->commit, straight->commit, 1e-12);
    // At 45 degrees the shown amount is half of the commit value, here 0.5 against 1. A sideways
    // aim thus looks weaker but commits at the same distance.
    EXPECT_NEAR(askew->t, straight->commit * 0.5, 1e-12);
    // A pill whose reach lies within a point of the deadzone uses the plain distance.
    const auto tiny = CompassSwap::lean(5.5, 0, {{0, 0, 5.5}}, 5, std::nullopt, 0, std::nullopt, 0);
    EXPECT_NEAR(tiny->commit, CompassSwap::leanCurve(0.5), 1e-12);
    EXPECT_TRUE(CompassSwap::commits(0.97));
    EXPECT_FALSE(CompassSwap::commits(0.969));
}

TEST(CompassSwap, StepFollowsTheSwapTable) {
    struct Case {
        std::string name;
        T from;
        E event;
        T expected;
    };
    const T leaning = T::leaning(2, 0.5);
    const T committed = T::committed(2, 1, "apps");
    // A committed swap keeps its index, amount and text whatever leans or commits follow, and only
    // shown or dismissed ends it. Committing copies the index and amount from the lean, so 0.5
    // stays 0.5, and from idle it does nothing. shown(true) leads to arriving only from a
    // committed swap; from a lean it returns to idle. A lean with no index or an amount of 0 also
    // means idle.
    const Case cases[] = {
        {"lean from idle", T::idle(), E::lean(1, 0.3), T::leaning(1, 0.3)},
        {"lean moves on", leaning, E::lean(3, 0.5), T::leaning(3, 0.5)},
        {"lean from arriving starts afresh", T::arriving(), E::lean(1, 0.2), T::leaning(1, 0.2)},
        {"a committed swap ignores leans", committed, E::lean(3, 0.5), committed},
        {"a lean without index", leaning, E::lean(std::nullopt, 0.5), T::idle()},
        {"a lean of zero", leaning, E::lean(2, 0), T::idle()},
        {"commit while leaning", leaning, E::commit("L"), T::committed(2, 0.5, "L")},
        {"commit from idle", T::idle(), E::commit("L"), T::idle()},
        {"commit again", committed, E::commit("L"), committed},
        {"arrival of the swap", committed, E::shown(true), T::arriving()},
        {"shown without a swap", committed, E::shown(false), T::idle()},
        {"arrival while leaning", leaning, E::shown(true), T::idle()},
        {"dismissed", committed, E::dismissed(), T::idle()},
    };
    for (const auto& c : cases) EXPECT_EQ(CompassSwap::step(c.from, c.event), c.expected) << c.name;
}

TEST(CompassSwap, TransitionReadings) {
    EXPECT_FALSE(CompassSwap::hubHittable(T::leaning(1, 0.2)));
    EXPECT_FALSE(CompassSwap::hubHittable(T::committed(1, 1, "x")));
    // While arriving, the hub can be hit again even though the swap still counts as in flight, so
    // the two readings are not opposites.
    EXPECT_TRUE(CompassSwap::hubHittable(T::arriving()));
    EXPECT_TRUE(CompassSwap::hubHittable(T::idle()));
    EXPECT_TRUE(T::arriving().swapInFlight());
    EXPECT_FALSE(T::leaning(1, 0.2).swapInFlight());
    EXPECT_EQ(T::committed(4, 0.7, "x").leanIndex(), 4);
    EXPECT_EQ(T::committed(4, 0.7, "x").leanT(), 0.7);
    // Index and amount are carried by leaning and committed; arriving has dropped them and reads
    // as no index and 0.
    EXPECT_EQ(T::arriving().leanIndex(), std::nullopt);
    EXPECT_EQ(T::arriving().leanT(), 0);
    EXPECT_TRUE(CompassSwap::swapEnabled("switch"));
    // The setting is matched exactly, including its case.
    EXPECT_FALSE(CompassSwap::swapEnabled("Switch"));
    // The second flag separates rigid from converge when the first is set; with both unset the
    // entrance is bloom.
    EXPECT_EQ(CompassSwap::entrance(true, true), CompassSwap::Entrance::rigid);
    EXPECT_EQ(CompassSwap::entrance(true, false), CompassSwap::Entrance::converge);
    EXPECT_EQ(CompassSwap::entrance(false, false), CompassSwap::Entrance::bloom);
}

}  // namespace
}  // namespace kestramond
