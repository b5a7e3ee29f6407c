// The developer flick scope: pointer speed and snap from raw positions, stroke peaks, trimming,
// the panel's chip and scope forms, its clamp, the restart buttons, the plot's geometry and the
// small labels; pictures of the plot and the chip.

#include <gtest/gtest.h>

#include <csignal>
#include <cmath>

#include "Kestramond/app/InstanceGuard.h"
#include "Kestramond/diagnostics/FlickScope.h"
#include "Kestramond/diagnostics/FlickScopeView.h"
#include "Kestramond/diagnostics/FlickScopeWindowController.h"
#include "Kestramond/diagnostics/OpenHistory.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/Screen.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "tests/app/log/LogCapture.h"

namespace kestramond {
namespace {

using Verdict = FlickScope::Verdict;
namespace probe = platform::testing;

// The controllers write into the shared store, so tests clear it or replace it between strokes to
// see only their own samples.
class FlickScopeTest : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        // 754 s is 12 min 34 s. A fixed distance from the test clock keeps the uptime in the saved
        // pictures the same on each run.
        appLaunchDate = platform::Date{clock().now().secondsSince1970 - 754};
    }
    FlickScope& store() { return FlickScope::shared(); }
    // Positions along x at `speed` pt/s, one every `step` seconds, after a pause.
    void stroke(FlickScopeWindowController& c, double speed, int count, double step = 0.01) {
        // A second is longer than the 0.15 s for which positions are kept, so an earlier stroke
        // cannot affect the speed of this one.
        clock().advance(1);
        double x = 0;
        for (int i = 0; i < count; ++i) {
            if (i) clock().advance(step);
            c.ingestMove({x, 100});
            // At 1000 pt/s and 0.01 s a step is 10 points. Eleven positions then span 0.1 s.
            x += speed * step;
        }
    }
};

TEST_F(FlickScopeTest, SpeedAndSnapComeFromTheLastPositions) {
    FlickScopeWindowController c;
    clock().advance(1);
    c.ingestMove({0, 0});
    // Speed needs two recent positions, so the first move after a pause gives no sample.
    EXPECT_TRUE(store().samples.empty()) << "a single move after a pause";
    clock().advance(0.01);
    c.ingestMove({10, 0});
    ASSERT_EQ(store().samples.size(), 1u);
    // 10 points in 0.01 s make 1000 pt/s.
    EXPECT_NEAR(store().samples[0].speed, 1000, 0.01);
    EXPECT_TRUE(store().samples[0].snap) << "fewer than three positions within 120 ms";

    store().samples.clear();
    stroke(c, 1000, 11);
    EXPECT_NEAR(store().samples.back().speed, 1000, 0.01);
    EXPECT_FALSE(store().samples.back().snap) << "an even fast stroke is steady";

    // A slow start, or a second half 1.35 times the first, is a snap.
    store().samples.clear();
    stroke(c, 150, 11);
    EXPECT_TRUE(store().samples.back().snap);
    store().samples.clear();
    clock().advance(1);
    double x = 0;
    for (int i = 0; i < 11; ++i) {
        if (i) clock().advance(0.01);
        c.ingestMove({x, 0});
        // Cut at the middle of the eleven positions, the first half covers 25 points and the
        // second 45, because one of its five steps is still short. That is 1.8 times as much, well
        // over 1.35.
        x += i < 6 ? 5 : 10;  // 500 then 1000 pt/s
    }
    EXPECT_TRUE(store().samples.back().snap);
    // Steps of 0.01 s fit fifteen times into 0.15 s, which allows sixteen positions with both ends
    // counted.
    EXPECT_LE(c.positions().size(), 16u) << "0.15 s of positions are kept";
}

// While a stroke runs, its highest speed is only provisional. A speed under 300 ends the stroke,
// and the peak is then committed if it is above 500; either way the provisional value returns to
// 0.
TEST_F(FlickScopeTest, AStrokesPeakIsCommittedWhenItEndsAboveFiveHundred) {
    struct Row {
        const char* name;
        std::vector<double> speeds;
        double lastPeak;
        double provisional;
    };
    const Row rows[] = {
        {"fast stroke", {800, 900, 250}, 900, 0},
        {"slow stroke", {400, 450, 250}, 0, 0},
        {"exactly 500 is no peak", {500, 299}, 0, 0},
        {"300 continues the stroke", {800, 300, 900}, 0, 900},
    };
    for (const Row& row : rows) {
        // Peaks carry over from sample to sample, so each row starts with an empty store.
        store() = FlickScope{};
        // Speeds go straight into the store, without pointer positions, so the exact limits can be
        // tested.
        for (double v : row.speeds) store().sample(v, false);
        EXPECT_EQ(store().lastPeak, row.lastPeak) << row.name;
        EXPECT_EQ(store().provisionalPeak, row.provisional) << row.name;
    }
}

TEST_F(FlickScopeTest, OldEntriesAreTrimmedAndTheLogLinesThrottled) {
    testing::LogCapture log;
    store().noteVerdict(Verdict::fired);
    clock().advance(0.2);
    store().noteVerdict(Verdict::armed);
    store().notePadFingers(2);
    store().notePadEvent(FlickScope::PadEvent::fewFingers(3));
    store().fingerSample(100);
    // Trimming happens when something new is recorded, not as time passes, so the sample below is
    // what drops the old mark.
    clock().advance(3.0);
    store().sample(100, false);  // the first mark is 3.2 s old, the second 3.0 s
    ASSERT_EQ(store().marks.size(), 1u);
    EXPECT_EQ(store().marks[0].kind, Verdict::armed);
    store().notePadFingers(0);
    // The entry of 2 fingers is 3.0 s old here and still kept beside the new one.
    EXPECT_EQ(store().padSamples.size(), 2u);
    clock().advance(9.5);
    store().fingerSample(200);  // the first is 12.5 s old
    ASSERT_EQ(store().fingerSamples.size(), 1u);
    EXPECT_EQ(store().fingerSamples[0].speed, 200);

    // Five rounds, a second apart, would log five lines of each kind without the throttle.
    for (int i = 0; i < 5; ++i) {
        store().sample(400, false);
        store().renderProbe(7);
        clock().advance(1);
    }
    runUntilIdle();
    EXPECT_EQ(log.startingWith("[SCOPE] sampling ok").size(), 3u) << "the first, then every 2 s";
    EXPECT_EQ(log.startingWith("[SCOPE] render tick \u2014 sees 7 samples").size(), 2u);
}

// The bottom right corner is the fixed point: opening the scope grows it up and to the left, and
// folding it shrinks it back towards that corner.
TEST_F(FlickScopeTest, ThePanelSwapsChipAndScopeAboutItsBottomRightCorner) {
    testing::LogCapture log;
    FlickScopeWindowController c;
    c.show();
    ASSERT_TRUE(c.panel());
    const platform::Rect vf = platform::Screen::main()->visibleFrame;
    const platform::Rect chip = c.panel()->frame();
    EXPECT_EQ(chip.size, FlickScopeWindowController::kChipSize);
    EXPECT_EQ(chip.maxX(), vf.maxX() - 12);
    EXPECT_EQ(chip.minY(), vf.minY() + 12);
    EXPECT_EQ(c.panel()->level(), 103);
    runUntilIdle();
    EXPECT_EQ(log.startingWith("[SCOPE] shown \u2014 tap-fed, frame=").size(), 1u);
    probe::snapshotPng(*c.host(), "flick-chip", 2, "frametiming");

    // Pressing the chip in the view takes the same way as a user; the later steps call toggle()
    // directly.
    probe::Probe(*c.host()).find(probe::tag("chip")).press();
    runUntilIdle();
    EXPECT_FALSE(c.isCollapsed());
    EXPECT_EQ(c.panel()->frame().size, FlickScopeWindowController::kExpandedSize);
    EXPECT_EQ(c.panel()->frame().maxX(), chip.maxX());
    EXPECT_EQ(c.panel()->frame().minY(), chip.minY());

    // A 300 × 250 scope comes back at that size; a low one is not remembered.
    c.panel()->setFrame(platform::Rect(900, 300, 300, 250), false);
    c.toggle();
    // The scope's right edge is at 900 + 300 = 1200, so a chip 112 wide starts at 1088 with the
    // same bottom edge.
    EXPECT_EQ(c.panel()->frame(), platform::Rect(1200 - 112, 300, 112, 44));
    c.toggle();
    EXPECT_EQ(c.panel()->frame(), platform::Rect(900, 300, 300, 250));
    // At 200 × 150 the scope is too low to be remembered, so folding it keeps the earlier 300 ×
    // 250. Only the size is compared at the end, because the chip is moved before it opens again.
    c.panel()->setFrame(platform::Rect(900, 300, 200, 150), false);
    c.toggle();
    c.panel()->setFrame(platform::Rect(900, 300, 112, 44), false);
    c.toggle();
    EXPECT_EQ(c.panel()->frame().size, (platform::Size{300, 250})) << "the older tall frame";

    // Off and on again: the same form, the positions forgotten.
    c.ingestMove({1, 1});
    c.hide();
    EXPECT_FALSE(c.panel()->isVisible());
    EXPECT_TRUE(c.positions().empty());
    c.show();
    EXPECT_FALSE(c.isCollapsed());
    EXPECT_TRUE(c.panel()->isVisible());
}

TEST_F(FlickScopeTest, APanelOffThePrimaryScreenComesBackInside) {
    FlickScopeWindowController c;
    c.show();
    const platform::Rect vf = platform::Screen::primary()->visibleFrame;
    c.panel()->setFrameOrigin({vf.maxX() + 500, vf.maxY() + 500});
    // Setting the same screens again is enough to announce a screen change, and the panel's place
    // is corrected in answer to it. The short advance lets that happen.
    desktop().setScreens(desktop().screens());
    advance(0.01);
    // A panel wholly outside goes back to its first place, 12 points in from the bottom right
    // corner.
    EXPECT_EQ(c.panel()->frame().origin, (platform::Point{vf.maxX() - 112 - 12, vf.minY() + 12}));
    c.panel()->setFrameOrigin({vf.maxX() - 50, vf.minY() - 20});
    desktop().setScreens(desktop().screens());
    advance(0.01);
    // A panel that still overlaps the screen is only pushed in as far as needed: 62 points left
    // and 20 up, ending flush with the edges and without the 12-point margin.
    EXPECT_EQ(c.panel()->frame().origin, (platform::Point{vf.maxX() - 112, vf.minY()}));
}

TEST_F(FlickScopeTest, TheRestartButtonsRelaunchThroughTheShellAndQuit) {
    int exited = -1;
    // Catches the exit so that the test process lives on. The handler refers to a local variable,
    // which is why it is removed at the end.
    platform::Application::setExitHandler([&](int status) { exited = status; });
    testing::LogCapture log;
    FlickScopeWindowController::restartAppHard();
    const auto ran = journal().effects<platform::sim::ProcessRan>();
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0].executable, "/bin/sh");
    const std::string bundle = platform::Bundle::main().bundlePath().string();
    // After the script, "sh" fills $0, the delay $1 and the bundle's path $2. Passing the path as
    // an argument, quoted in the script, keeps spaces in it from splitting it. The delay gives the
    // old process time to go before the app is opened again.
    EXPECT_EQ(ran[0].arguments, (std::vector<std::string>{"-c",
                                                         "sleep \"$1\" && exec /usr/bin/open \"$2\"",
                                                         "sh", "1.0", bundle}));
    const auto signalled = journal().effects<platform::sim::ProcessSignalled>();
    ASSERT_EQ(signalled.size(), 1u);
    EXPECT_EQ(signalled[0].signal, SIGTERM);
    EXPECT_EQ(signalled[0].pid, desktop().ownPid());

    FlickScopeWindowController::restartAppClean();
    // Index 3 is the delay, after "-c", the script and "sh".
    EXPECT_EQ(journal().effects<platform::sim::ProcessRan>().back().arguments[3], "0.4");
    // The clean restart does not quit inside the call; the exit follows once the loop has run, and
    // with status 0.
    EXPECT_EQ(exited, -1);
    advance(0.1);
    EXPECT_EQ(exited, 0) << "the polite quit";
    runUntilIdle();
    EXPECT_TRUE(log.contains("[GUARD] HARD restart pressed (deploy-style SIGTERM)"));
    EXPECT_TRUE(log.contains("[GUARD] CLEAN restart pressed"));
    platform::Application::setExitHandler(nullptr);
}

TEST_F(FlickScopeTest, ThePlotMapsTimeAndSpeedAndKeepsLabelsInside) {
    const double w = 292, h = 140;
    // Times are in seconds and now is passed as 0, so -1 means one second ago. A segment joins two
    // samples, so a single one leaves just the baseline.
    store().samples = {{-1, 500, false}};  // one sample: no segment
    auto plot = FlickScopePlot::make(store(), 0, w, h);
    const std::size_t base = plot.lines.size();
    EXPECT_EQ(base, 1u) << "the baseline";
    store().samples.push_back({-0.5, 6000, true});
    plot = FlickScopePlot::make(store(), 0, w, h);
    ASSERT_EQ(plot.lines.size(), 2u);
    EXPECT_EQ(plot.lines[1].width, 2) << "coloured by the second sample's snap";
    // The baseline lies at 140 - 14 = 126, and 4000 pt/s is drawn 74 points above it, at 52.
    // Higher speeds stay on that line.
    EXPECT_EQ(plot.lines[1].points[1].y, 52) << "6000 pt/s draws as 4000";
    EXPECT_EQ(FlickScopePlot::speedY(0, h), h - 14);

    store() = FlickScope{};
    store().padSamples = {{-1, 7}};
    store().marks = {{-2.7, Verdict::fired}, {-2.5, Verdict::armed}, {0, Verdict::ignored}};
    plot = FlickScopePlot::make(store(), 0, w, h);
    std::vector<std::pair<std::string, double>> labels;
    // Reduced to text and centre, so that a label can be looked up by both. The positions are
    // compared exactly.
    for (const auto& l : plot.labels) labels.emplace_back(l.text, l.center.x);
    EXPECT_EQ(FlickScopePlot::fingersY(7), 16);
    EXPECT_NE(std::find(labels.begin(), labels.end(), std::make_pair(std::string("7f"), w - 14)),
              labels.end());
    EXPECT_EQ(std::count_if(labels.begin(), labels.end(),
                            [](const auto& l) { return l.first == "FIRE"; }),
              0)
        << "2.7 s ago is out of the window";
    // A mark at the left end of the window would have half its label cut off, so the text is moved
    // in to x = 14. The SLOW label of the ignored mark, at time 0, is held 16 points from the
    // right edge in the same way.
    EXPECT_NE(std::find(labels.begin(), labels.end(), std::make_pair(std::string("ARM"), 14.0)),
              labels.end());
    EXPECT_NE(std::find(labels.begin(), labels.end(), std::make_pair(std::string("SLOW"), w - 16)),
              labels.end());

    const std::pair<double, bool> peaks[] = {{1999, false}, {2000, true}};
    for (const auto& [peak, orange] : peaks) {
        store().lastPeak = peak;
        plot = FlickScopePlot::make(store(), 0, w, h);
        // The checks rely on the order of the labels: the peak comes last and the line with the
        // current speeds just before it.
        const auto& last = plot.labels.back();
        EXPECT_EQ(last.text, "peak " + std::to_string(static_cast<int>(peak)));
        // The colour changes at 2000 itself: 1999 is not orange, 2000 is.
        EXPECT_EQ(last.color == platform::drawing::Color::orange, orange) << peak;
    }
    EXPECT_EQ(plot.labels[plot.labels.size() - 2].text, "0 pt/s \u00b7 finger 0  steady");
}

TEST_F(FlickScopeTest, TheLabelsReadUptimeBuildTimeAndRecentOpens) {
    // 3599 s is the last second without an hours field; from 3600 on the minutes are padded to two
    // digits.
    EXPECT_EQ(UptimeLabel::text(3599), "\u23f1 59:59");
    EXPECT_EQ(UptimeLabel::text(3600), "\u23f1 1:00:00");
    // Without a space there is no time part to cut out, so a question mark is shown.
    EXPECT_EQ(DeployTimeLabel::text("nospaces"), "\u21e3 ?");
    EXPECT_EQ(DeployTimeLabel::text("2026-12-18 00:21:07 +0000"), "\u21e3 00:21");
    // The opens happen at 0, 30 and 60 s and are read at 90 s. The list runs from newest to
    // oldest: the first row is 30 s old, and the last, at 90 s, is rounded up to 2 minutes.
    for (int i = 0; i < 3; ++i) {
        OpenHistory::note();
        clock().advance(30);
    }
    const auto rows = OpenHistoryList::rows(clock().now());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].ends_with("  \u00b7  30s ago")) << rows[0];
    EXPECT_TRUE(rows[2].ends_with("  \u00b7  2m ago")) << rows[2];
}

TEST_F(FlickScopeTest, AnExpandedScopeDrawsItsLanes) {
    FlickScopeWindowController c;
    c.show();
    c.toggle();
    OpenHistory::note();
    // Times are set relative to the store's own clock, and the oldest entry is 2.2 s old, so the
    // entries fall inside the time the plot shows.
    const double now = FlickScope::now();
    const double speeds[] = {200, 900, 2400, 3100, 1200, 400, 150};
    // Samples run from 2.0 s to 0.5 s ago, with the two fastest marked as snaps. Pushing them
    // directly skips sample(), so the peak has to be set by hand below.
    for (int i = 0; i < 7; ++i)
        store().samples.push_back({now - 2.0 + i * 0.25, speeds[i], i == 2 || i == 3});
    store().fingerSamples = {{now - 1.8, 300}, {now - 1.2, 700}, {now - 0.6, 500}};
    store().marks = {{now - 1.4, Verdict::armed}, {now - 1.1, Verdict::fired}};
    store().padSamples = {{now - 2.2, 1}, {now - 1.6, 2}, {now - 0.4, 0}};
    store().padMarks = {{now - 1.5, {FlickScope::PadEvent::Kind::tap}}};
    store().lastPeak = 3100;
    // The store was filled behind the view's back, so the view is updated before its picture is
    // taken.
    c.host()->updateNow();
    probe::snapshotPng(*c.host(), "flick-scope", 2, "frametiming");
}

}  // namespace
}  // namespace kestramond
