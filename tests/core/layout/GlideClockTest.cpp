/*
 * Checks the timing of glides and the rules that decide when one runs, when the hand takes over
 * and when a dwell on a folder or hub takes effect. A GlideClock is built once from the firing
 * time, distance and limits, and is then asked for its phase at a given moment without changing.
 * The FolderSpring functions keep nothing either: the caller passes in the previous arm or blocked
 * target and stores what comes back.
 */
#include "KestramondCore/layout/GlideClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "KestramondCore/layout/FolderClose.h"

namespace kestramond {
namespace {

using platform::Date;
using platform::Point;
using GlidePhase = GlideClock::Phase;
using SpringTarget = FolderSpring::Target;

const Date kFired{1000};

TEST(GlideClock, SepticGlideMovesAt480PointsPerSecondWithinBounds) {
    struct Case {
        std::string name;
        double distance, expected;
    };
    // Duration is distance / 480, held between 0.1 and 0.6: 960 gives 2 and is cut to 0.6, 24
    // gives 0.05 and is raised to 0.1, and 120 gives 0.25 unchanged.
    const Case cases[] = {{"long", 960, 0.6}, {"short", 24, 0.1}, {"between", 120, 0.25}};
    for (const auto& c : cases) {
        const GlideClock g(kFired, c.distance, 0.1, 0.6, 0.06, GlideClock::Curve::septic);
        EXPECT_DOUBLE_EQ(g.duration, c.expected) << c.name;
        EXPECT_EQ(g.start, kFired.adding(0.06)) << c.name;
    }
    // The folder curve brings its own duration and starts at once, so the distance, both limits
    // and the 0.06 preroll have no effect on it.
    const GlideClock folder(kFired, 960, 0.1, 0.6, 0.06, GlideClock::Curve::folderOpen);
    EXPECT_EQ(folder.duration, FolderClose::duration());
    EXPECT_EQ(folder.start, kFired);
    EXPECT_EQ(GlideClock::prerollFor(true), 0);
    EXPECT_EQ(GlideClock::prerollFor(false), 0.06);
}

TEST(GlideClock, PhasesOfAGlide) {
    // 120 points take 0.25 s, so 0.125 s is exactly half way. Both times are exact in binary,
    // which lets the checks below compare for equality.
    const GlideClock g(kFired, 120, 0.1, 0.6, 0, GlideClock::Curve::septic);
    EXPECT_EQ(g.phase(kFired.adding(-0.01)), GlidePhase::preroll());
    EXPECT_EQ(g.phase(kFired.adding(0.125)), GlidePhase::flying(0.5));
    EXPECT_EQ(g.phase(kFired.adding(0.25)), GlidePhase::landed());
    EXPECT_EQ(g.fraction(kFired.adding(-1)), 0);
    EXPECT_EQ(g.fraction(kFired.adding(0.125)), 0.5);
    EXPECT_EQ(g.fraction(kFired.adding(1)), 1);
    EXPECT_EQ(g.evenStamp(0.5), kFired.adding(0.125));
    // Fractions past 1 are clamped, so a stamp never falls after the landing at 0.25 s.
    EXPECT_EQ(g.evenStamp(2), kFired.adding(0.25));

    const GlideClock f(kFired, 0, 0, 0, 0.06, GlideClock::Curve::folderOpen);
    // The folder curve overshoots; a glide clamps it to the landing point.
    const GlidePhase early = f.phase(kFired.adding(0.1));
    EXPECT_EQ(early.kind, GlidePhase::Kind::flying);
    EXPECT_NEAR(early.eased, FolderClose::openReach(0.1), 1e-9);
    EXPECT_EQ(f.phase(kFired.adding(FolderClose::duration() - 0.001)).eased, 1);

    // A glide with no time to move has landed the moment it starts.
    const GlideClock instant(kFired, 0, 0, 0, 0, GlideClock::Curve::septic);
    EXPECT_EQ(instant.phase(kFired), GlidePhase::landed());
}

TEST(GlideClock, SepticEaseIsSymmetric) {
    EXPECT_EQ(GlideClock::ease(-1), 0);
    EXPECT_EQ(GlideClock::ease(2), 1);
    // The first half matches 64·x^7: 0.25^7 is 1/16384, and 64 times that is 1/256 = 0.00390625.
    // At 0.5 it gives 64/128 = 0.5, where the mirrored half takes over.
    EXPECT_EQ(GlideClock::ease(0.25), 0.00390625);
    EXPECT_EQ(GlideClock::ease(0.5), 0.5);
    for (double x : {0.1, 0.3, 0.45})
        EXPECT_NEAR(GlideClock::ease(1 - x), 1 - GlideClock::ease(x), 1e-15);
}

TEST(FolderOpenGlide, WhenTheGlideRunsAndWhenTheHandTakesOver) {
    struct Case {
        std::string name;
        bool switchOn, keySwitchOn, viaGesture, viaKey;
        double distance;
        bool always, expected;
    };
    // The key is looked at first and its switch alone decides, even if a gesture is flagged too. A
    // gesture needs the main switch and then either the always flag or a distance above 8; exactly
    // 8 stays without a glide.
    const Case cases[] = {
        {"by key: the key switch decides", true, false, true, true, 100, true, false},
        {"by key with its switch on", false, true, false, true, 0, false, true},
        {"neither key nor gesture", true, true, false, false, 100, true, false},
        {"gesture, always", true, false, true, false, 0, true, true},
        {"gesture, legacy, far", true, false, true, false, 8.5, false, true},
        {"gesture, legacy, near", true, false, true, false, 8, false, false},
        {"switched off", false, true, true, false, 100, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FolderOpenGlide::glides(c.switchOn, c.keySwitchOn, c.viaGesture, c.viaKey,
                                          c.distance, c.always),
                  c.expected)
            << c.name;
    }
    // Only the part of the movement along the line to the hub counts, with its sign: {3, -4} gives
    // -4 and the sideways 3 is dropped. When start and hub coincide there is no direction, so the
    // result is 0 and not a division by zero.
    EXPECT_EQ(FolderOpenGlide::towardHub({0, 10}, {0, 0}, {0, 100}), 10);
    EXPECT_EQ(FolderOpenGlide::towardHub({0, 10}, {0, 0}, {0, 0}), 0);
    EXPECT_EQ(FolderOpenGlide::towardHub({3, -4}, {0, 0}, {0, 100}), -4);
    // The sum is floored at 0: 3 - 5 would be -2 but gives 0, while 3 + 7 gives the 10 at which
    // the hand takes over.
    EXPECT_EQ(FolderOpenGlide::backTravel(3, -5), 0);
    EXPECT_EQ(FolderOpenGlide::backTravel(3, 7), 10);
    EXPECT_TRUE(FolderOpenGlide::handTakesOver(10));
    EXPECT_FALSE(FolderOpenGlide::handTakesOver(9.99));
    EXPECT_FALSE(FolderOpenGlide::isWarpEcho(80, 0));
    EXPECT_TRUE(FolderOpenGlide::isWarpEcho(60, 60));
    EXPECT_TRUE(FolderOpenGlide::catchesHand(true, true, true, false, true));
    // Compared with the line above, only the fourth argument changes, and next only the fifth.
    // Either one is enough to stop the catch.
    EXPECT_FALSE(FolderOpenGlide::catchesHand(true, true, true, true, true));
    EXPECT_FALSE(FolderOpenGlide::catchesHand(true, true, true, false, false));
    EXPECT_TRUE(FolderOpenGlide::caughtHandReleases(2));
    EXPECT_FALSE(FolderOpenGlide::caughtHandReleases(1.9));
}

TEST(HandSettle, StillOrPatient) {
    // Both limits are strict and either one suffices: 8 is not still enough and 0.25 is not long
    // enough, but 7.9 settles at once and 0.26 settles at a distance of 50.
    EXPECT_FALSE(HandSettle::settled(8, 0.25));
    EXPECT_TRUE(HandSettle::settled(7.9, 0));
    EXPECT_TRUE(HandSettle::settled(50, 0.26));
}

TEST(FolderSpring, ArmKeepsItsDwellOnTheSameTarget) {
    const FolderSpring::Arm arm{SpringTarget::folder(3), 2.0};
    // The same target must keep its old start time of 2.0. Restarting at 2.5 on each step would
    // mean the dwell never completes.
    EXPECT_EQ(FolderSpring::step(arm, SpringTarget::folder(3), 2.5), arm);
    EXPECT_EQ(FolderSpring::step(arm, SpringTarget::folder(4), 2.5),
              (FolderSpring::Arm{SpringTarget::folder(4), 2.5}));
    EXPECT_EQ(FolderSpring::step(arm, SpringTarget::hub(), 2.5), (FolderSpring::Arm{SpringTarget::hub(), 2.5}));
    EXPECT_EQ(FolderSpring::step(arm, std::nullopt, 2.5), std::nullopt);
    EXPECT_EQ(FolderSpring::step(std::nullopt, SpringTarget::hub(), 1),
              (FolderSpring::Arm{SpringTarget::hub(), 1}));
    // The dwell is 0.6 s: (2.3 - 2.0) / 0.6 = 0.5. Times before the arm give 0 and times past the
    // dwell stay at 1.
    EXPECT_NEAR(FolderSpring::progress(arm, 2.3), 0.5, 1e-12);
    EXPECT_EQ(FolderSpring::progress(arm, 1.0), 0);
    EXPECT_EQ(FolderSpring::progress(arm, 2.7), 1);
}

TEST(FolderSpring, HubTargetsAndTheGate) {
    const std::vector<FolderSpring::Hub> hubs{{{0, 0}, 10}, {{100, 0}, 30}};
    // The result is the index of the hub. {90, 0} lies 10 from the second centre, inside its
    // radius of 30, but 90 from the first, whose radius is 10.
    EXPECT_EQ(FolderSpring::hubHeld({90, 0}, true, hubs), 1);
    EXPECT_EQ(FolderSpring::hubHeld({10, 0}, true, hubs), 0);  // on the edge counts
    EXPECT_EQ(FolderSpring::hubHeld({50, 0}, true, hubs), std::nullopt);
    EXPECT_EQ(FolderSpring::hubHeld({0, 0}, false, hubs), std::nullopt);
    EXPECT_EQ(FolderSpring::hubTarget({90, 0}, true, hubs), SpringTarget::hub());
    EXPECT_EQ(FolderSpring::hubTarget({90, 0}, false, hubs), std::nullopt);

    using Gate = FolderSpring::Gate;
    // The second argument is a target that is held back. While the candidate stays on it, nothing
    // passes and the block remains; moving to another target or to none clears the block, so a
    // later return can pass.
    EXPECT_EQ(FolderSpring::gate(SpringTarget::folder(2), SpringTarget::folder(2)),
              (Gate{std::nullopt, SpringTarget::folder(2)}));
    EXPECT_EQ(FolderSpring::gate(std::nullopt, SpringTarget::folder(2)), (Gate{}));
    EXPECT_EQ(FolderSpring::gate(SpringTarget::hub(), SpringTarget::folder(2)),
              (Gate{SpringTarget::hub(), std::nullopt}));
    EXPECT_EQ(FolderSpring::gate(SpringTarget::folder(1), std::nullopt),
              (Gate{SpringTarget::folder(1), std::nullopt}));

    // The hub opens even with the flag false, whereas a folder needs it to be true.
    EXPECT_EQ(FolderSpring::outcome(SpringTarget::hub(), false), FolderSpring::Outcome::open);
    EXPECT_EQ(FolderSpring::outcome(SpringTarget::folder(0), false), FolderSpring::Outcome::refuse);
    EXPECT_EQ(FolderSpring::outcome(SpringTarget::folder(0), true), FolderSpring::Outcome::open);
}

}  // namespace
}  // namespace kestramond
