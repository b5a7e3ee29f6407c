// The trail lag probe: its gate, its ring, the report's matching of fed and drawn points to taps,
// and the circling stroke recorder.
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "Kestramond/diagnostics/TrailProbe.h"
#include "Kestramond/log/AppPaths.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/Coding.h"
#include "Platform/foundation/Files.h"
#include "tests/app/log/LoggedFixture.h"

namespace kestramond {
namespace {

namespace fs = std::filesystem;
using Mark = TrailProbe::Mark;

// The measures when there is nothing to measure: an en dash stands where an average and a maximum
// would be, so that no value is not mistaken for zero.
const std::string kTrailProbeNone =
    "feed after tap ms \u2013 | drawn head behind the pointer pt \u2013 \u00b7 drawn head age ms "
    "\u2013 | gap between draws ms \u2013";

class TrailProbeTest : public testing::LoggedFixture {
protected:
    // A developer build with its caches folder (the probe does not make it).
    void devBuild() {
        platform::Bundle::main().setDeveloperBuild(true);
        fs::create_directories(TrailProbe::dir());
    }
    fs::path samplesFile() const { return TrailProbe::dir() / TrailProbe::kSamplesFile; }
    // Times start at 100 and go up by 10 ms per point. The start is not zero so that a test can
    // tell times counted from the first sample from times copied as they are.
    static std::vector<TrailSample> stroke(const std::vector<platform::Point>& points) {
        std::vector<TrailSample> out;
        for (std::size_t i = 0; i < points.size(); ++i)
            out.push_back({points[i], 100 + 0.01 * static_cast<double>(i)});
        return out;
    }
};

TEST_F(TrailProbeTest, OutsideADeveloperBuildNothingIsMarkedOrLogged) {
    TrailProbe::mark(0, {1, 1});
    TrailProbe::reportAfterLanding("glide 40 pt");
    std::vector<platform::Point> circle;
    // Forty points at 0.3 radians go round almost twice, so this stroke is not refused for turning
    // too little.
    for (int i = 0; i < 40; ++i)
        circle.push_back({std::cos(i * 0.3) * 50, std::sin(i * 0.3) * 50});
    TrailProbe::recordIfCircling(stroke(circle));
    // One second is well past the 0.35 s a landing report waits, so a report that had been
    // scheduled would show up by now.
    advance(1);
    EXPECT_TRUE(TrailProbe::marks().empty());
    EXPECT_TRUE(messagesStartingWith("[TRAILLAG]").empty());
    EXPECT_FALSE(fs::exists(samplesFile()));
}

TEST_F(TrailProbeTest, TheRingKeepsTheNewestFifteenHundred) {
    devBuild();
    // The x of each mark is its running number. With 1600 marks in a ring of 1500, numbers 0 to 99
    // are pushed out, which leaves 100 at the front and 1599 at the back.
    for (int i = 0; i < 1600; ++i) TrailProbe::mark(i % 3, {static_cast<double>(i), 0});
    const auto marks = TrailProbe::marks();
    ASSERT_EQ(marks.size(), TrailProbe::kCapacity);
    EXPECT_EQ(marks.front().point.x, 100);
    EXPECT_EQ(marks.back().point.x, 1599);
}

struct TrailReportCase {
    const char* name;
    // A mark is a time in seconds, a kind and a point. Kind 0 counts as a tap, 1 as a feed and 2
    // as a draw.
    std::vector<Mark> window;
    std::string measures;
};

// The report gets its marks as an argument, so these cases need neither the logged fixture nor a
// developer build.
class TrailReportTest : public ::testing::TestWithParam<TrailReportCase> {};

TEST_P(TrailReportTest, MeasuresMatchPointsToTaps) {
    EXPECT_EQ(TrailProbe::report("glide 40 pt", GetParam().window),
              "[TRAILLAG] glide 40 pt: " + GetParam().measures);
}

// In the draws case the first draw, at 1.016, sits on the tap of 1.000 and is 16 ms old, while the
// latest tap by then is 10 points away. The second, at 1.032, sits on the tap of 1.008, so it is
// 24 ms old and 0 points behind. That gives avg 5 max 10 for the distance and avg 20 max 24 for
// the age. The case names become part of the test names, so they must be unique and hold no
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrailReportTest,
    ::testing::Values(
        TrailReportCase{"empty", {}, "taps=0 feeds=0 draws=0 | " + kTrailProbeNone},
        // 2.9 pt is the same tap, 3 pt is not: one feed, 10 ms late.
        TrailReportCase{"nearTaps",
                        {{1.000, 0, {0, 0}}, {1.010, 1, {2.9, 0}}, {1.020, 1, {3, 0}}},
                        "taps=1 feeds=2 draws=0 | feed after tap ms avg 10 max 10 | drawn head "
                        "behind the pointer pt \u2013 \u00b7 drawn head age ms \u2013 | gap "
                        "between draws ms \u2013"},
        // Equally near taps: the earlier one gives the time (30 ms, not 10 ms).
        TrailReportCase{"tie",
                        {{1.000, 0, {-1, 0}}, {1.020, 0, {1, 0}}, {1.030, 1, {0, 0}}},
                        "taps=2 feeds=1 draws=0 | feed after tap ms avg 30 max 30 | drawn head "
                        "behind the pointer pt \u2013 \u00b7 drawn head age ms \u2013 | gap "
                        "between draws ms \u2013"},
        // A tap later than the point does not count; the head is measured from the latest
        // earlier tap; other kinds are ignored.
        TrailReportCase{"draws",
                        {{1.000, 0, {0, 0}},
                         {1.008, 0, {10, 0}},
                         {1.016, 2, {0, 0}},
                         {1.030, 7, {0, 0}},
                         {1.032, 2, {10, 0}},
                         {1.040, 0, {20, 0}}},
                        "taps=3 feeds=0 draws=2 | feed after tap ms \u2013 | drawn head behind "
                        "the pointer pt avg 5 max 10 \u00b7 drawn head age ms avg 20 max 24 | gap "
                        "between draws ms avg 16 max 16"}),
    [](const auto& info) { return std::string(info.param.name); });

// This test verifies the scripted path: marks around a landing give one line 0.35 s later, from
// the marks of the last 0.45 s before it on.
TEST_F(TrailProbeTest, ALandingIsReportedFromTheMarksAroundIt) {
    devBuild();
    TrailProbe::mark(0, {500, 500});  // too old for the window
    advance(0.5);
    // Each round lasts 16 ms: a tap, its feed 4 ms later and its draw 8 ms after the tap, all at
    // one point. Every feed is therefore 4 ms late and no head is behind.
    for (int i = 0; i < 4; ++i) {
        const platform::Point p{100.0 + 10 * i, 200};
        TrailProbe::mark(0, p);
        advance(0.004);
        TrailProbe::mark(1, p);
        advance(0.004);
        TrailProbe::mark(2, p);
        advance(0.008);
    }
    TrailProbe::reportAfterLanding("glide 30 pt");
    // A draw made after the landing still counts. It comes 16 ms after the last tap and 8 ms after
    // the last draw, so the ages 8, 8, 8, 8 and 16 average 9.6, shown as 10, and the gaps 16, 16,
    // 16 and 8 average 14.
    TrailProbe::mark(2, {130, 200});
    // Stops 10 ms short of the delay, so that a report written too early is caught.
    advance(0.34);
    EXPECT_TRUE(messagesStartingWith("[TRAILLAG]").empty());
    advance(0.01);
    EXPECT_EQ(messagesStartingWith("[TRAILLAG]"),
              std::vector<std::string>{
                  "[TRAILLAG] glide 30 pt: taps=4 feeds=4 draws=5 | feed after tap ms avg 4 max 4 "
                  "| drawn head behind the pointer pt avg 0 max 0 \u00b7 drawn head age ms avg 10 "
                  "max 16 | gap between draws ms avg 14 max 16"});
}

struct CirclingCase {
    const char* name;
    std::vector<platform::Point> points;
    bool saved;
};

// Points on a circle of radius 60, a step of so many radians apart. The direction changes by one
// step at each inner point, so a stroke turns (count - 2) * step in all.
std::vector<platform::Point> circlingArc(int count, double step) {
    std::vector<platform::Point> out;
    for (int i = 0; i < count; ++i) out.push_back({std::cos(i * step) * 60, std::sin(i * step) * 60});
    return out;
}

// Each segment has the same direction, so the stroke turns by nothing however many points it has.
std::vector<platform::Point> circlingStraight(int count) {
    std::vector<platform::Point> out;
    for (int i = 0; i < count; ++i) out.push_back({i * 5.0, i * 2.0});
    return out;
}

// The parameter comes in through WithParamInterface because TestWithParam would bring a second
// test base class beside the one in TrailProbeTest.
class CirclingTest : public TrailProbeTest, public ::testing::WithParamInterface<CirclingCase> {};

TEST_P(CirclingTest, OnlyAStrokeTurningHalfACircleIsSaved) {
    devBuild();
    TrailProbe::recordIfCircling(stroke(GetParam().points));
    EXPECT_EQ(fs::exists(samplesFile()), GetParam().saved);
}

// Eleven points at 0.6 radians turn 5.4, more than half a circle, and are still refused, whereas
// the twelve points of exactlyHalf are enough. The straight stroke has plenty of points and fails
// on its turn alone.
INSTANTIATE_TEST_SUITE_P(
    Strokes, CirclingTest,
    ::testing::Values(
        CirclingCase{"elevenOfACircle", circlingArc(11, 0.6), false},
        CirclingCase{"straight", circlingStraight(40), false},
        // Right, up, then left: two quarter turns, exactly π.
        CirclingCase{"exactlyHalf",
                     {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {4, 1}, {4, 2}, {4, 3}, {3, 3},
                      {2, 3}, {1, 3}, {0, 3}},
                     true},
        CirclingCase{"wholeCircle", circlingArc(40, 0.2), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrailProbeTest, ASavedStrokeHoldsItsPointsAndTimesAndWaitsTwoSeconds) {
    devBuild();
    const auto circle = stroke(circlingArc(20, 0.4));
    TrailProbe::recordIfCircling(circle);
    const auto saved = platform::parseJson(platform::Files::read(samplesFile()).bytes);
    ASSERT_TRUE(saved.is_array());
    ASSERT_EQ(saved.size(), 20u);
    EXPECT_DOUBLE_EQ(saved[0]["t"].get<double>(), 0);
    // The twentieth point is 19 steps of 10 ms after the first, and the starting time of 100 is
    // gone from the file.
    EXPECT_NEAR(saved[19]["t"].get<double>(), 0.19, 1e-9);
    EXPECT_DOUBLE_EQ(saved[3]["x"].get<double>(), circle[3].point.x);
    EXPECT_DOUBLE_EQ(saved[3]["y"].get<double>(), circle[3].point.y);

    // The file is removed so that finding it again can only mean a new save.
    fs::remove(samplesFile());
    // Exactly 2 s after the save is still too soon; the next stroke is taken only once more than
    // that has passed, here at 2.01 s.
    advance(2);
    TrailProbe::recordIfCircling(circle);
    EXPECT_FALSE(fs::exists(samplesFile())) << "within 2 s of the last save";
    advance(0.01);
    TrailProbe::recordIfCircling(circle);
    EXPECT_TRUE(fs::exists(samplesFile()));
}

}  // namespace
}  // namespace kestramond
