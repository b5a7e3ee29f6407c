// The touch monitor's frame intake, fed through the simulated trackpad's frame thread: the
// record validation and its latch, the per-contact tables, landing and entry stamps, the lift of
// a steering finger, the movement veto, the calibration and position lines.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/triggers/TouchScope.h"
#include "Platform/foundation/UserDefaults.h"
#include "TrackpadFixture.h"

namespace kestramond {
namespace {

using testing::Contact;
using testing::hand;

class IntakeTest : public testing::TrackpadFixture {};

// This test verifies the validation latch: the first record outside the layout's ranges logs
// once and stops the intake for good, while finger counts still reach the recogniser.
TEST_F(IntakeTest, ABadRecordLatchesTheIntakeOff) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<Contact> records;
        const char* line;
    } cases[] = {
        {"id 0", {{.id = 0}, {.id = 2}, {.id = 3}}, "(i=0 id=0 x=0.5 y=0.5)"},
        {"id 100", {{.id = 100}, {.id = 2}, {.id = 3}}, "(i=0 id=100 x=0.5 y=0.5)"},
        {"x 1.2", {{.id = 1, .x = 1.2f}, {.id = 2}, {.id = 3}}, "(i=0 id=1 x=1.2 y=0.5)"},
        {"NaN y", {{.id = 1}, {.id = 2, .y = nan}, {.id = 3}}, "(i=1 id=2 x=0.5 y=nan)"},
        {"bounds pass",
         {{.id = 99, .x = -0.1f, .y = 1.1f}, {.id = 2, .x = 1.0f}, {.id = 3}},
         nullptr},
    };
    for (const auto& c : cases) {
        TouchMonitor::resetForTests();
        TouchMonitor::start();
        clearLog();
        frame(c.records);
        frame(hand(4, 4, 10));
        auto lines = logged("[PADTAP] MTTouch");
        if (!c.line) {
            EXPECT_TRUE(lines.empty()) << c.name;
            EXPECT_TRUE(entry(TouchMonitor::fingerLastState, 10)) << c.name;
            continue;
        }
        EXPECT_EQ(lines, std::vector<std::string>{"[PADTAP] MTTouch layout validation FAILED " +
                                                  std::string(c.line) +
                                                  " — position veto disabled for this session"})
            << c.name;
        EXPECT_FALSE(entry(TouchMonitor::fingerLastState, 10)) << c.name << ": latched";
        EXPECT_EQ(TouchMonitor::fingersDown.load(), 4) << c.name << ": counts flow";
    }
}

// This test verifies the size and shape tables: sizes outside 0..<100 leave the last one; the
// shape keeps the largest ellipse with the densest reading, and only touching records count.
TEST_F(IntakeTest, SizesAndShapes) {
    auto record = [](float size, float major, float minor, float density, int state = 4) {
        return std::vector<Contact>{{.id = 5,
                                     .state = state,
                                     .size = size,
                                     .major = major,
                                     .minor = minor,
                                     .density = density},
                                    {.id = 6},
                                    {.id = 7}};
    };
    frame(record(0.8f, 9, 8, 0.5f));
    frame(record(100, 7, 6, 0.9f));  // smaller ellipse, denser
    EXPECT_EQ(entry(TouchMonitor::fingerSize, 5), 0.8f);
    frame(record(-1, 12, 5, 0.2f));
    EXPECT_EQ(entry(TouchMonitor::fingerSize, 5), 0.8f);
    frame(record(0, 11, 4, -3, 1));  // hovering: no shape
    EXPECT_EQ(entry(TouchMonitor::fingerSize, 5), 0.0f);
    frame(record(0.5f, std::numeric_limits<float>::infinity(), 4, 3));
    auto shape = entry(TouchMonitor::fingerShape, 5);
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->major, 12);
    EXPECT_EQ(shape->minor, 5);
    EXPECT_EQ(shape->density, 0.5f) << "the largest so far at the last update";
    EXPECT_EQ(entry(TouchMonitor::fingerFirstState, 5), 4);
    EXPECT_EQ(entry(TouchMonitor::fingerLastState, 5), 4);
}

// This test verifies landing and entry stamps: a landing report stamps (again in the next
// frame); a contact first seen touching gets an entry stamp with its reason, unless it was
// stamped less than 0.08 s ago; stamps of lifted contacts go 2 s on, touching ones stay.
TEST_F(IntakeTest, LandingAndEntryStamps) {
    const double t0 = clock().uptime();
    frame({{.id = 1, .state = 3, .x = 0.2f}, {.id = 2, .state = 1}, {.id = 3, .state = 4}});
    EXPECT_EQ(entry(TouchMonitor::landingStamp, 1), t0);
    EXPECT_EQ(entry(TouchMonitor::fingerOrigins, 1)->x, 0.2f);
    EXPECT_FALSE(entry(TouchMonitor::landingStamp, 2)) << "hovering";
    advance(0.05);
    frame({{.id = 1, .state = 3, .x = 0.25f}, {.id = 2, .state = 4}, {.id = 3, .state = 4}});
    EXPECT_EQ(entry(TouchMonitor::landingStamp, 1), t0 + 0.05);
    EXPECT_EQ(entry(TouchMonitor::fingerOrigins, 1)->x, 0.25f);
    // 4 appears touching 0.05 s after 1's landing; then 1 reports touching with no lift.
    advance(0.01);
    frame({{.id = 1, .state = 4}, {.id = 2, .state = 4}, {.id = 3, .state = 4}, {.id = 4}});
    EXPECT_EQ(logged("[PADTAP] entry"),
              (std::vector<std::string>{
                  "[PADTAP] entry stamp for contact 3 (first report was Touching)",
                  "[PADTAP] entry stamp for contact 2 (hover→touch)",
                  "[PADTAP] entry stamp for contact 4 (first report was Touching)"}));
    // A contact that left touching and came back within 0.08 s of its stamp is not stamped.
    advance(0.01);
    frame({{.id = 1, .state = 4},
           {.id = 2, .state = 4},
           {.id = 3, .state = 4},
           {.id = 4, .state = 5}});
    frame({{.id = 1, .state = 4}, {.id = 2, .state = 4}, {.id = 3, .state = 4}, {.id = 4}});
    EXPECT_EQ(logged("[PADTAP] entry").size(), 3u);

    // 4 lifts; 2.1 s later its stamp is swept, the resting three keep theirs.
    frame(hand(3, 4));
    advance(2.1);
    frame(hand(3, 4));
    EXPECT_FALSE(entry(TouchMonitor::landingStamp, 4));
    EXPECT_TRUE(entry(TouchMonitor::landingStamp, 3));
}

// This test verifies which frames reach the intake: three contacts always; one or two only while
// the ring has opened, the calibration runs or the scope shows.
TEST_F(IntakeTest, SmallFramesNeedAReason) {
    auto taken = [&](auto&& setUp) {
        TouchMonitor::resetForTests();
        TouchMonitor::start();
        setUp();
        frame({{.id = 9, .state = 3}});
        return entry(TouchMonitor::landingStamp, 9).has_value();
    };
    EXPECT_FALSE(taken([] {}));
    EXPECT_TRUE(taken([] { TouchMonitor::menuOpenHint = true; }));
    EXPECT_TRUE(taken([] { TouchMonitor::calibrating = true; }));
    EXPECT_TRUE(taken([] { TouchScope::shared().show(); }));
    TouchScope::shared().hide();
    EXPECT_FALSE(taken([] {}));
}

// This test verifies the lift of a steering finger after a ring open: a finger that travelled
// 0.03 lifting while another rests releases once, with the singular line; one that travelled
// 0.01 does not; every open of the ring starts the lifts afresh.
TEST_F(IntakeTest, ASteeringFingerLiftReleases) {
    listen();
    TouchMonitor::menuOpenHint = true;
    frame({{.id = 1, .x = 0.5f}, {.id = 2, .x = 0.2f}});
    frame({{.id = 1, .x = 0.53f}, {.id = 2, .x = 0.2f}});
    frame({{.id = 2, .x = 0.2f}});
    EXPECT_EQ(logged("[LIFT]"),
              std::vector<std::string>{
                  "[LIFT] steering finger lifted (1 contact still resting) → release"});
    EXPECT_EQ(calls, std::vector<std::string>{"release"});

    calls.clear();
    frame({{.id = 3, .x = 0.5f}, {.id = 2, .x = 0.2f}});
    frame({{.id = 3, .x = 0.51f}, {.id = 2, .x = 0.2f}});
    frame({{.id = 2, .x = 0.2f}});
    EXPECT_TRUE(calls.empty());

    frame({{.id = 4, .x = 0.5f}, {.id = 2, .x = 0.2f}, {.id = 5, .x = 0.8f}});
    frame({{.id = 4, .x = 0.55f}, {.id = 2, .x = 0.2f}, {.id = 5, .x = 0.8f}});
    TouchMonitor::menuOpenHint = true;  // the ring opens again
    frame({{.id = 2, .x = 0.2f}, {.id = 5, .x = 0.8f}});
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(logged("[LIFT]").size(), 1u);
}

// This test verifies the movement veto through three-finger frames: a contact landed 0.5 s ago
// that moved 0.09 sets the burst's flag, logs once and marks once; a second such frame in the
// burst adds nothing; a contact landed 1.2 s ago is not watched.
TEST_F(IntakeTest, TheMovementVetoOncePerBurst) {
    frame({{.id = 1, .state = 3, .x = 0.1f}, {.id = 8, .state = 3}, {.id = 9, .state = 3}});
    advance(1.2);
    // Contact 1 landed 1.2 s ago: its jump is not watched.
    frame({{.id = 1, .x = 0.9f}, {.id = 2, .state = 3, .x = 0.4f}, {.id = 3, .state = 3}});
    {
        std::lock_guard guard(TouchMonitor::lock);
        EXPECT_FALSE(TouchMonitor::movedDuringTouch);
    }
    advance(0.5);
    frame({{.id = 1, .x = 0.9f}, {.id = 2, .x = 0.49f}, {.id = 3}});
    frame({{.id = 1, .x = 0.9f}, {.id = 2, .x = 0.6f}, {.id = 3}});
    {
        std::lock_guard guard(TouchMonitor::lock);
        EXPECT_TRUE(TouchMonitor::movedDuringTouch);
        EXPECT_EQ(TouchMonitor::fingerLast.find(2)->x, 0.6f);
    }
    EXPECT_EQ(logged("[PADTAP] movement"),
              std::vector<std::string>{
                  "[PADTAP] movement veto — a finger travelled >0.08 (swipe, not tap)"});
    EXPECT_EQ(marks(), std::vector<FlickScope::PadEvent>{{FlickScope::PadEvent::Kind::vetoMove}});
}

// This test verifies the calibration line: one contact while calibrating logs its position with
// four decimals at the absolute time in milliseconds; two contacts log nothing.
TEST_F(IntakeTest, CalibrationLinesForOneContact) {
    TouchMonitor::calibrating = true;
    frame({{.id = 1, .x = 0.25f, .y = 0.75f}});
    frame({{.id = 1, .x = 0.25f, .y = 0.75f}, {.id = 2}});
    char expected[96];
    std::snprintf(expected, sizeof expected, "[CALIB-T] t=%.0f p=(0.2500,0.7500)",
                  clock().now().referenceSeconds() * 1000);
    EXPECT_EQ(logged("[CALIB-T]"), std::vector<std::string>{expected});
}

// This test verifies the position probe: with its channel on, one line per 0.15 s with the
// frames counted since the last.
TEST_F(IntakeTest, PositionProbeLines) {
    platform::UserDefaults::standard().set(DebugLog::kProbesKey, std::string("mtpos"));
    TouchMonitor::menuOpenHint = true;
    frame({{.id = 1, .x = 0.125f, .y = 0.5f}});
    for (int i = 0; i < 3; ++i) {
        advance(0.05);
        frame({{.id = 1, .x = 0.25f, .y = 0.5f}, {.id = 2}});
    }
    advance(0.05);
    frame({{.id = 1, .x = 0.25f, .y = 0.5f}});
    EXPECT_EQ(logged("[MTPOS]"),
              (std::vector<std::string>{"[MTPOS] n=1 pos=(0.125,0.500) frames=1",
                                        "[MTPOS] n=1 pos=(0.250,0.500) frames=4"}));
}

// This test verifies the wake flush: the burst and the per-contact tables empty, the landing
// stamps and the fingers down stay.
TEST_F(IntakeTest, TheGestureFlushKeepsStampsAndCounts) {
    frame(hand(3));
    {
        std::lock_guard guard(TouchMonitor::lock);
        TouchMonitor::clickDuringTouch = true;
    }
    TouchMonitor::resetGestureState();
    EXPECT_EQ(logged("[PADTAP] gesture"),
              std::vector<std::string>{"[PADTAP] gesture state flushed (wake)"});
    std::lock_guard guard(TouchMonitor::lock);
    EXPECT_FALSE(TouchMonitor::burstStart);
    EXPECT_FALSE(TouchMonitor::clickDuringTouch);
    EXPECT_TRUE(TouchMonitor::fingerOrigins.empty());
    EXPECT_TRUE(TouchMonitor::fingerSize.empty());
    EXPECT_TRUE(TouchMonitor::countHistory.empty());
    EXPECT_EQ(TouchMonitor::landingStamp.size(), 3u);
    EXPECT_EQ(TouchMonitor::fingersDown.load(), 3);
}

// This test verifies the peak query: the larger of the fingers down and the counts of the last
// 0.25 s (at the cut-off included).
TEST_F(IntakeTest, TouchPeakLooksBackAQuarterSecond) {
    EXPECT_EQ(TouchMonitor::touchPeak(), 0);
    frame(hand(4));
    frame(hand(1, 4));
    EXPECT_EQ(TouchMonitor::touchPeak(), 4);
    advance(0.25);
    EXPECT_EQ(TouchMonitor::touchPeak(), 4);
    advance(0.01);
    EXPECT_EQ(TouchMonitor::touchPeak(), 1);
}

}  // namespace
}  // namespace kestramond
