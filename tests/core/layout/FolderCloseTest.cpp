/*
 * Checks the timing of folders opening and closing, and the rules attached to each way of closing.
 * Opening follows a sampled spring curve, and a timed close plays the first part of that same
 * curve backwards, so an interrupted opening can turn round without a jump. A dismissal instead
 * steps a spring from the current reach down to zero. The remaining tests cover close reasons,
 * thresholds and which opening styles bloom.
 */
#include "KestramondCore/layout/FolderClose.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kestramond {
namespace {

using Reason = BloomClose::Reason;

TEST(FolderClose, OpenCurveSettlesWithASmallOvershoot) {
    const auto& curve = FolderClose::openCurve();
    // Samples are 1/120 s apart, so 67 of them span 66 intervals, the settle time. The close lasts
    // 22 intervals because sample 22 is the first to reach 1. The peak comes later, at sample 29,
    // and is not part of a close. ASSERT stops the test here, since the lines below index into the
    // curve.
    ASSERT_EQ(curve.size(), 67u);
    EXPECT_EQ(curve.front(), 0);
    EXPECT_EQ(curve.back(), 1.0);
    EXPECT_NEAR(curve[10], 0.57186, 5e-6);
    EXPECT_LT(curve[21], 1);
    EXPECT_NEAR(curve[22], 1.00489, 5e-6);
    EXPECT_NEAR(*std::max_element(curve.begin(), curve.end()), 1.03957, 5e-6);
    EXPECT_EQ(std::max_element(curve.begin(), curve.end()) - curve.begin(), 29);
    EXPECT_DOUBLE_EQ(FolderClose::duration(), 22.0 / 120);
    EXPECT_DOUBLE_EQ(FolderClose::openSettle(), 66.0 / 120);
}

// A close reads the opening curve at duration - elapsed, capped at 1. After 0.1 s that is 22 - 12
// = sample 10, or 0.5719. At the start it is sample 22, whose 1.00489 is cut to exactly 1. When an
// opening is interrupted after 0.05 s, the close starts at duration - 0.05, as though that much
// had already been played. An opening that outlasted the duration starts it at 0.
TEST(FolderClose, TimedCloseRetracesTheOpening) {
    const double d = FolderClose::duration();
    struct Case {
        std::string name;
        double got, expected, tol;
    };
    const Case cases[] = {
        {"close begins at full reach", FolderClose::reachElapsed(0), 1, 0},
        {"a negative elapsed counts as 0", FolderClose::reachElapsed(-1), 1, 0},
        {"0.05 s in", FolderClose::reachElapsed(0.05), 0.8679, 5e-5},
        {"0.1 s in", FolderClose::reachElapsed(0.1), 0.5719, 5e-5},
        {"home", FolderClose::reachElapsed(d), 0, 1e-12},
        {"past home", FolderClose::reachElapsed(5), 0, 0},
        {"open reach past the curve", FolderClose::openReach(10), 1, 0},
        {"open reach before the start", FolderClose::openReach(-1), 0, 0},
        {"open reach between samples", FolderClose::openReach(10.5 / 120),
         (FolderClose::openCurve()[10] + FolderClose::openCurve()[11]) / 2, 1e-12},
        {"no opening to interrupt", FolderClose::startElapsed(std::nullopt), 0, 0},
        {"interrupting an early opening", FolderClose::startElapsed(0.05), d - 0.05, 1e-15},
        {"interrupting a finished opening", FolderClose::startElapsed(0.4), 0, 0},
        {"a negative open time", FolderClose::startElapsed(-1), d, 0},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.got, c.expected, c.tol) << c.name;
    EXPECT_TRUE(FolderClose::isHome(d));
    // The very next smaller double is still not home, so the limit is inclusive with no tolerance.
    EXPECT_FALSE(FolderClose::isHome(std::nextafter(d, 0.0)));
    // Closing from where an opening stopped starts at that opening's reach.
    EXPECT_NEAR(FolderClose::reachElapsed(FolderClose::startElapsed(0.05)),
                FolderClose::openReach(0.05), 1e-12);
}

TEST(FolderClose, MomentsInsideAClose) {
    EXPECT_TRUE(FolderClose::backArrowGivesWay(0.5));
    EXPECT_FALSE(FolderClose::backArrowGivesWay(0.51));
    EXPECT_EQ(FolderClose::petalsGoneReach({}, 40), 0);
    EXPECT_DOUBLE_EQ(FolderClose::petalsGoneReach({100}, 40), 0.5);
    EXPECT_EQ(FolderClose::petalsGoneReach({60}, 40), 0);
    // Adding petals at 60 and 160 leaves the 0.5 that the petal at 100 gives by itself. With no
    // petals at all the reach is 0.
    EXPECT_DOUBLE_EQ(FolderClose::petalsGoneReach({60, 100, 160}, 40), 0.5);
    // The ring returns once the close's reach has fallen to the given one. At 0 s the reach is 1,
    // above 0.5; at 0.1 s it is 0.5719, just under 0.58; at the full duration it is 0 and meets
    // even a limit of 0.
    EXPECT_FALSE(FolderClose::ringReturns(0, 0.5));
    EXPECT_TRUE(FolderClose::ringReturns(0.1, 0.58));
    EXPECT_TRUE(FolderClose::ringReturns(FolderClose::duration(), 0));
}

TEST(FolderClose, DismissSpringFallsHomeWithoutUndershoot) {
    auto s = FolderClose::dismissStart(-0.3);
    EXPECT_EQ(s.value, 0);
    EXPECT_TRUE(FolderClose::isHome(s));

    s = FolderClose::dismissStart(0.8);
    auto unchanged = s;
    // Steps of zero, negative length or NaN must leave both value and velocity untouched, or one
    // bad frame time would spoil the rest of the run.
    FolderClose::dismissStep(s, 0);
    FolderClose::dismissStep(s, -1);
    FolderClose::dismissStep(s, std::nan(""));
    EXPECT_EQ(s, unchanged);

    // A long step advances only one second, in sub-steps: the same as 120 frames.
    auto big = FolderClose::dismissStart(0.8), framed = big;
    // Capping the step keeps a stalled frame from throwing the spring far off, and one second is
    // still enough to bring it home from 0.8.
    FolderClose::dismissStep(big, 5);
    for (int i = 0; i < 120; ++i) FolderClose::dismissStep(framed, 1.0 / 120);
    EXPECT_NEAR(big.value, framed.value, 1e-12);
    EXPECT_TRUE(FolderClose::isHome(big));

    double lowest = 1;
    // Starting above 1 is allowed, as when an overshooting opening is dismissed. The value must
    // stay below 1.2 on the way and is stopped at exactly 0.
    auto run = FolderClose::dismissStart(1.1);
    for (int i = 0; i < 200; ++i) {
        FolderClose::dismissStep(run, 1.0 / 120);
        lowest = std::min(lowest, run.value);
        EXPECT_LE(run.value, 1.2);
    }
    EXPECT_EQ(lowest, 0);
    // Velocity is cleared along with the value, so further steps cannot set the folder moving
    // again.
    EXPECT_EQ(run, (FolderClose::DismissState{0, 0}));

    // Close to rest, the state snaps to home in a single step instead of creeping toward it.
    FolderClose::DismissState close{0.0005, 0.01};
    FolderClose::dismissStep(close, 1.0 / 120);
    EXPECT_EQ(close, (FolderClose::DismissState{0, 0}));
    EXPECT_EQ(FolderClose::reach(-0.2), 0);
    EXPECT_EQ(FolderClose::reach(0.7), 0.7);
}

// The user's own gestures are the first eight rows. Only pulling back through the hub and the back
// direction key end the aim at the hub, and only tearing out is not voiced.
TEST(BloomClose, ReasonRules) {
    struct Case {
        Reason reason;
        const char* raw;
        bool user, hub, voiced;
    };
    const Case cases[] = {
        {Reason::pulledBackThroughHub, "pulledBackThroughHub", true, true, true},
        {Reason::retreatedInsideRing, "retreatedInsideRing", true, false, true},
        {Reason::touchedAnotherPill, "touchedAnotherPill", true, false, true},
        {Reason::clickedFadedPill, "clickedFadedPill", true, false, true},
        {Reason::escapeKey, "escapeKey", true, false, true},
        {Reason::tornOut, "tornOut", true, false, false},
        {Reason::directionKeyBack, "directionKeyBack", true, true, true},
        {Reason::arrangeStepsOut, "arrangeStepsOut", true, false, true},
        {Reason::drilling, "drilling", false, false, true},
        {Reason::confirmRing, "confirmRing", false, false, true},
        {Reason::sessionEnd, "sessionEnd", false, false, true},
        {Reason::freshSession, "freshSession", false, false, true},
        {Reason::editRetarget, "editRetarget", false, false, true},
        {Reason::arrangeTakesRing, "arrangeTakesRing", false, false, true},
    };
    // The table must match the enum entry by entry and in the same order, so adding or moving a
    // reason means changing the rows too. A length mismatch has to stop the test, because the loop
    // indexes both.
    ASSERT_EQ(std::size(cases), platform::EnumTable<Reason>::entries.size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(platform::EnumTable<Reason>::entries[i].first, c.reason) << c.raw;
        EXPECT_EQ(platform::enumName(c.reason), c.raw);
        EXPECT_EQ(platform::enumFromName<Reason>(c.raw), c.reason);
        EXPECT_EQ(BloomClose::isUserGesture(c.reason), c.user) << c.raw;
        EXPECT_EQ(BloomClose::aimEndsAtHub(c.reason), c.hub) << c.raw;
        EXPECT_EQ(BloomClose::voicesClose(c.reason), c.voiced) << c.raw;
    }
    EXPECT_EQ(platform::enumFromName<Reason>("EscapeKey"), std::nullopt);
    EXPECT_FALSE(BloomClose::clickMayCloseOpenFolder(7.99));
    // The distance of 8 is included: 7.99 is still too little for a click to close the folder.
    EXPECT_TRUE(BloomClose::clickMayCloseOpenFolder(8));
    EXPECT_FALSE(BloomClose::closeHasSound);
    EXPECT_EQ(BloomClose::closeFeel, HapticFeel::folderClose);
}

// Blooming needs the global switch and a folder that is not nested; a menu also needs arrange
// mode. The nested row has arranging turned on to show that it cannot override nesting.
TEST(FolderOpen, BloomsUnlessNestedOrAMenuOutsideArrange) {
    struct Case {
        const char* name;
        FolderOpenStyle style;
        bool global, nested, arranging, expected;
    };
    const Case cases[] = {
        {"a submenu blooms", FolderOpenStyle::submenu, true, false, false, true},
        {"a menu does not", FolderOpenStyle::menu, true, false, false, false},
        {"a menu in arrange mode does", FolderOpenStyle::menu, true, false, true, true},
        {"a strip blooms", FolderOpenStyle::strip, true, false, false, true},
        {"nested never blooms", FolderOpenStyle::submenu, true, true, true, false},
        {"blooming switched off", FolderOpenStyle::submenu, false, false, true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FolderOpen::blooms(c.style, c.global, c.nested, c.arranging), c.expected)
            << c.name;
    EXPECT_FALSE(FixedSeats::on(false, false, false, false));
    // The second or the fourth argument is enough by itself to turn fixed seats on.
    EXPECT_TRUE(FixedSeats::on(false, false, false, true));
    EXPECT_TRUE(FixedSeats::on(false, true, false, false));
}

TEST(FolderOpenStyle, CodedAsItsRawName) {
    EXPECT_EQ(platform::enumFromName<FolderOpenStyle>("strip"), FolderOpenStyle::strip);
    EXPECT_EQ(platform::enumFromName<FolderOpenStyle>("Strip"), std::nullopt);
    EXPECT_EQ(platform::toJson(FolderOpenStyle::submenu), platform::Json("submenu"));
    // Lists decode in order by exact name. One unknown entry, such as a plural, makes the whole
    // list fail.
    EXPECT_EQ(platform::decodeJson<std::vector<FolderOpenStyle>>(R"(["menu","submenu"])"),
              (std::vector{FolderOpenStyle::menu, FolderOpenStyle::submenu}));
    EXPECT_THROW(platform::decodeJson<std::vector<FolderOpenStyle>>(R"(["menus"])"),
                 platform::DecodingError);
}

}  // namespace
}  // namespace kestramond
