/*
 * Checks the time curves of a pill's reaction, then the small rules for its ring, undo face and
 * surface names. The curves share one time t: a lead up to 0.22 pulls the pill out, and the throw,
 * ring and exit play in what follows. Samples sit at ends and turning points and also outside the
 * range from 0 to 1, so clamping is covered as well as shape. The tests share no state and can run
 * in any order.
 */
#include "KestramondCore/layout/PillReaction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace kestramond {
namespace {

// t at which the throw progress p is reached.
double atThrow(double p) {
    // The lead takes 0.22 of the time and the throw the other 0.78, so p = 0.34 falls at t = 0.22
    // + 0.2652 = 0.4852.
    return 0.22 + p * 0.78;
}

TEST(PillReaction, CurvesAtTheirEndsAndTurns) {
    struct Case {
        std::string name;
        std::function<double(double)> curve;
        double t;
        double expected;
        double tol;
    };
    // A tolerance of 0 demands the exact value. t = 0.11 is half the lead, giving 1 - 0.5^2.2,
    // about 0.782; t = 0.89 is midway from 0.78 to 1, where the exit has fallen to 0.5^2.2, about
    // 0.218.
    const Case cases[] = {
        {"pullOut before the fire", PillReaction::pullOut, -0.5, 0, 0},
        {"pullOut at the fire", PillReaction::pullOut, 0, 0, 0},
        {"pullOut half way through the lead", PillReaction::pullOut, 0.11, 1 - std::pow(0.5, 2.2),
         1e-12},
        {"pullOut at the lead's end", PillReaction::pullOut, 0.22, 1, 0},
        {"pullOut past the end", PillReaction::pullOut, 3, 1, 0},
        {"throw during the lead", PillReaction::throwProgress, 0.1, 0, 0},
        {"throw at the lead's end", PillReaction::throwProgress, 0.22, 0, 1e-15},
        {"throw at the end", PillReaction::throwProgress, 1, 1, 1e-12},
        {"throw past the end counts as the end", PillReaction::throwProgress, 2, 1, 1e-12},
        {"scale at rest before the throw", PillReaction::scale, 0.22, 1, 1e-12},
        {"scale peaks after the wind-up", PillReaction::scale, atThrow(0.34), 1.1, 1e-6},
        {"scale squashed after the throw", PillReaction::scale, atThrow(0.54), 0.94, 1e-6},
        {"scale settled after the recovery", PillReaction::scale, atThrow(0.77), 1.05, 0},
        {"scale at the end", PillReaction::scale, 1, 1.05, 0},
        {"scale before the fire", PillReaction::scale, -1, 1, 0},
        {"ring waits for its release", PillReaction::ringProgress, atThrow(0.17), 0, 0},
        {"ring fully grown at the end", PillReaction::ringProgress, 1, 1, 1e-12},
        {"ring alpha before the release", PillReaction::ringAlpha, 0.3, 0.9, 1e-12},
        {"ring alpha at the end", PillReaction::ringAlpha, 1, 0, 1e-12},
        {"ring width before the release", PillReaction::ringWidth, 0.3, 3.4, 1e-12},
        {"ring width floors at the end", PillReaction::ringWidth, 1, 0.6, 1e-12},
        {"ring scale at the end", PillReaction::ringScale, 1, 1.9, 1e-12},
        {"exit holds until its start", PillReaction::exitFade, 0.78, 1, 0},
        {"exit half way", PillReaction::exitFade, 0.89, std::pow(0.5, 2.2), 1e-9},
        {"exit gone at the end", PillReaction::exitFade, 1, 0, 0},
        {"exit gone past the end", PillReaction::exitFade, 4, 0, 0},
        {"exit before the fire", PillReaction::exitFade, -1, 1, 0},
        {"easeIn of a NaN", PillReaction::easeIn, std::nan(""), 0, 0},
        {"easeOut half way", PillReaction::easeOut, 0.5, 1 - std::pow(0.5, 2.2), 1e-12},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.curve(c.t), c.expected, c.tol) << c.name;
}

TEST(PillReaction, RingShowsOnlyAfterItsRelease) {
    // The two samples bracket the release near p = 0.18 instead of sitting on it, so rounding in
    // atThrow cannot decide the result.
    EXPECT_FALSE(PillReaction::ringVisible(atThrow(0.1795)));
    EXPECT_TRUE(PillReaction::ringVisible(atThrow(0.1805)));
    EXPECT_FALSE(PillReaction::ringVisible(1));  // faded out
}

TEST(PillReaction, OuterEdgeTakesTheFartherOfCommitArcAndPullOut) {
    // The first argument is 999 here and the edge is still 172, so it does not act as a radius.
    EXPECT_DOUBLE_EQ(PillReaction::outerEdge(999, 40, 120, 100), 172);
    EXPECT_DOUBLE_EQ(PillReaction::outerEdge(0, 40, 120, 200), 238);
}

TEST(UndoPillFace, CancelFaceWaitsASecondWithThePointerInside) {
    EXPECT_FALSE(UndoPillFace::showsCancel(true, 0.99));
    // The one-second limit is inclusive: 0.99 is too early and exactly 1 is enough.
    EXPECT_TRUE(UndoPillFace::showsCancel(true, 1));
    EXPECT_FALSE(UndoPillFace::showsCancel(false, 5));
    EXPECT_TRUE(UndoPillFace::showsTargetApp(true, false));
    EXPECT_FALSE(UndoPillFace::showsTargetApp(true, true));
}

TEST(PillSurface, RawNames) {
    EXPECT_EQ(platform::enumName(PillSurface::satellite), "satellite");
    EXPECT_EQ(platform::enumFromName<PillSurface>("root"), PillSurface::root);
    // Names match by exact case, and an unknown name gives an empty optional instead of a default
    // surface.
    EXPECT_EQ(platform::enumFromName<PillSurface>("Root"), std::nullopt);
}

}  // namespace
}  // namespace kestramond
