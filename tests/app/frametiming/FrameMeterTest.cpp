// The frame meter's sessions, marks, report line and drift watch, fed directly; and one ring
// session through the real frame clock.

#include <gtest/gtest.h>

#include "Kestramond/diagnostics/OpenHistory.h"
#include "Kestramond/diagnostics/PerfRun.h"
#include "Kestramond/log/FrameMeter.h"
#include "Kestramond/log/Signposts.h"
#include "Platform/sim/Desktop.h"
#include "Platform/testing/PlatformFixture.h"
#include "tests/app/log/LogCapture.h"
#include "tests/app/menu/SessionFixture.h"

namespace kestramond {
namespace {

constexpr double kMeterFrame = 1.0 / 120;

class FrameMeterTest : public platform::testing::PlatformFixture {
protected:
    FrameMeter& meter() { return FrameMeter::shared(); }
    // `count` frames at 120 Hz on the manual clock; frame `lateAt` comes `lateBy` after its due.
    void frames(int count, int lateAt = -1, double lateBy = 0) {
        for (int i = 0; i < count; ++i) {
            if (i == lateAt) advance(lateBy);
            const double t = clock().mediaTime();
            meter().tick(t, t + kMeterFrame);
            advance(kMeterFrame);
        }
    }
    // One whole session of `seconds` of steady frames.
    void session(const std::string& label, double seconds, double lateBy = 0) {
        meter().beginSession(label);
        frames(static_cast<int>(seconds * 120), 60, lateBy);
        meter().endSession();
    }
};

TEST_F(FrameMeterTest, SessionsAreKeptPerOpenAndFramelessOnesForgotten) {
    EXPECT_EQ(meter().lastMarkLabel(), "\u2014");
    meter().beginSession("open");
    meter().beginSession("compass");  // the frameless first one goes
    ASSERT_EQ(meter().sessions.size(), 1u);
    EXPECT_EQ(meter().sessions[0].id, 2);
    EXPECT_EQ(meter().lastMarkLabel(), "compass");
    frames(3);
    meter().mark("fire");
    meter().endSession();
    EXPECT_EQ(meter().lastMarkLabel(), "close");
    meter().mark("late");  // after the close: recorded nowhere
    meter().endSession();  // a second close changes nothing
    frames(2);             // nor do frames without a session
    const FrameMeter::Session& s = meter().sessions.back();
    std::vector<std::string> labels;
    for (const auto& m : s.marks) labels.push_back(m.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"compass", "fire", "close"}));
    EXPECT_EQ(s.stamps.size(), 3u);
    EXPECT_TRUE(s.end.has_value());

    // A frame runs the one-shot hook exactly once, with or without a session.
    int hooked = 0;
    meter().onNextFrame = [&] { ++hooked; };
    frames(2);
    EXPECT_EQ(hooked, 1);

    // Beyond eight sessions the oldest go; ids keep counting.
    for (int i = 0; i < 8; ++i) {
        meter().beginSession("open");
        frames(1);
        meter().endSession();
    }
    ASSERT_EQ(meter().sessions.size(), 8u);
    EXPECT_EQ(meter().sessions.front().id, 3);
    EXPECT_EQ(meter().sessions.back().id, 10);
}

TEST_F(FrameMeterTest, ALongSessionKeepsTheLastFramesAligned) {
    meter().beginSession("open");
    for (int i = 0; i < 5000; ++i) meter().tick(i * kMeterFrame, (i + 1) * kMeterFrame);
    const FrameMeter::Session& s = meter().sessions.back();
    ASSERT_EQ(s.stamps.size(), FrameMeter::maxStamps);
    ASSERT_EQ(s.targets.size(), FrameMeter::maxStamps);
    ASSERT_EQ(s.busy.size(), FrameMeter::maxStamps);
    EXPECT_DOUBLE_EQ(s.stamps.front(), 1000 * kMeterFrame);
    EXPECT_DOUBLE_EQ(s.targets.front(), 1001 * kMeterFrame);
    EXPECT_DOUBLE_EQ(s.stamps.back(), 4999 * kMeterFrame);
}

TEST_F(FrameMeterTest, TheCloseLineJudgesTheSessionAndNamesTheMarkBeforeTheLateFrame) {
    testing::LogCapture log;
    meter().beginSession("open");
    meter().gooMs = 0;
    frames(60);
    meter().mark("fire");
    meter().gooMs = 6;
    meter().gooFrames = 2;
    frames(61, 1, 0.03);  // the second frame after "fire" comes 30 ms late

    // The live values look at the last second, leaving out the open phase.
    const FrameMeter::Session& s = meter().sessions.back();
    EXPECT_NEAR(s.liveHitchRatio(), 30 / 0.78, 1.0);
    EXPECT_EQ(s.liveDroppedCount(), 3);
    ASSERT_TRUE(s.lastLane());
    EXPECT_EQ(s.lastLane()->label, "fire");
    EXPECT_NEAR(s.lastLane()->ratio, 30 / 0.35, 1e-6);

    meter().endSession();
    runUntilIdle();
    const std::vector<std::string> lines = log.startingWith("[FRAMES]");
    ASSERT_EQ(lines.size(), 1u);
    // 121 frames over 1.03 s; the late one drops 3 frames, held (the tracer measures nothing).
    const std::string& line = lines[0];
    EXPECT_EQ(line.substr(0, line.find("  steady")), "[FRAMES] #1 1.04s") << line;
    EXPECT_NE(line.find("  open=0ms/s  worst=38ms  dropped=3  | fire 86ms/s (1 in "),
              std::string::npos)
        << line;
    EXPECT_NE(line.find("s)  goo 3.0ms x2 (36% of a 8.3ms frame)"
                        "  late <1:0 1-4:0 4-8:0 8-16:0 16+:1 (100% of the ms is >=4ms)"
                        "  drops busy=0 held=3  fps=117 first=1 build="),
              std::string::npos)
        << line;
    EXPECT_FALSE(meter().sessions.back().lastLane()) << "the close mark owns no frames";
}

TEST_F(FrameMeterTest, TheDriftWatchSkipsTheFirstShortAndRunSessionsAndNeedsNoLog) {
    struct Case {
        const char* name;
        double seconds;
        bool running;
        bool fed;
    } cases[] = {
        {"a second session", 1.2, false, true},
        {"under a second", 0.8, false, false},
        {"during a run", 1.2, true, false},
    };
    for (const Case& c : cases) {
        platform::ResetHooks::runAll();
        session("open", 1.2);  // the first since launch never counts
        EXPECT_TRUE(meter().driftWatch.recent.empty()) << c.name;
        PerfRun::running = c.running;
        meter().sessionKind = PerfDrift::Kind::arrange;
        session("open", c.seconds);
        PerfRun::running = false;
        EXPECT_EQ(meter().driftWatch.recent.contains(PerfDrift::Kind::arrange), c.fed) << c.name;
        EXPECT_EQ(meter().sessionKind, PerfDrift::Kind::ring) << c.name;
    }
}

TEST_F(FrameMeterTest, ADriftIsLoggedOnceWhenSessionsTurnJanky) {
    testing::LogCapture log;
    session("open", 1.2);
    // 0.1 s late in 1.1 s of steady frames: ~90 ms/s, five times the ring's baseline.
    for (int i = 0; i < 7; ++i) session("open", 1.2, 0.1);
    runUntilIdle();
    const auto drift = log.startingWith("[PERF-DRIFT]");
    ASSERT_EQ(drift.size(), 1u);
    EXPECT_EQ(drift[0].rfind("[PERF-DRIFT] ring: the last 5 sessions' median is ", 0), 0u) << drift[0];
    EXPECT_NE(drift[0].find("\u00D7 its baseline 18 (perf plan stage 3; the build "), std::string::npos);
    EXPECT_EQ(log.startingWith("[FRAMES]").size(), 8u);
}

TEST_F(FrameMeterTest, TheBudgetFollowsTheFastestScreenAtLeastThirtyHertz) {
    struct Case {
        std::vector<int> rates;
        double budget;
    } cases[] = {{{60, 120}, 1000.0 / 120}, {{24}, 1000.0 / 30}, {{60}, 1000.0 / 60}, {{}, 1000.0 / 120}};
    for (const Case& c : cases) {
        std::vector<platform::sim::SimScreen> screens;
        for (std::size_t i = 0; i < c.rates.size(); ++i) {
            auto s = platform::sim::Desktop::screen({1512.0 * static_cast<double>(i), 0}, {1512, 982}, 2);
            s.maximumFramesPerSecond = c.rates[i];
            screens.push_back(s);
        }
        desktop().setScreens(screens);
        FrameMeter::refreshFrameBudget(std::nullopt);
        EXPECT_NEAR(FrameMeter::frameBudgetMs, c.budget, 1e-9) << c.rates.size();
    }
}

TEST_F(FrameMeterTest, MarksAreSignpostEvents) {
    std::vector<Signposts::Event> events;
    Signposts::setRecorder([&](const Signposts::Event& e) { events.push_back(e); });
    meter().beginSession("open");
    meter().mark("fire");
    meter().endSession();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].kind, Signposts::Event::Kind::event);
    EXPECT_EQ(events[1].name, "mark");
    EXPECT_EQ(events[1].message, "fire");
    EXPECT_EQ(events[2].kind, Signposts::Event::Kind::end);
    Signposts::setRecorder(nullptr);
}

// The ring's own session: opened by `show`, fed by the frame clock, closed by `dismiss`.
class FrameMeterRingTest : public testing::SessionFixture {};

TEST_F(FrameMeterRingTest, ALateFrameAfterFireIsChargedToFireInTheRingsCloseLine) {
    launch();
    openMain();
    frames(60);
    FrameMeter::shared().mark("fire");
    frames(3);
    clock().advance(0.04);  // the main thread held: the next frame comes 40 ms late
    runUntilIdle();
    frames(20);
    const std::size_t from = lineCount();
    ring().dismiss(false, "test");
    frames(3);
    const auto lines = linesWith("[FRAMES] ", from);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("  | fire "), std::string::npos) << lines[0];
    EXPECT_EQ(FrameMeter::shared().sessions.back().marks.front().label, "open");
    EXPECT_EQ(OpenHistory::stamps.size(), 1u) << "the open is noted";
}

}  // namespace
}  // namespace kestramond
