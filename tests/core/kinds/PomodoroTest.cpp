/*
 * Checks a work and rest timer that takes the current time as an argument, so the tests drive it
 * through at() without waiting. Gestures move the record between idle, running and paused,
 * expire() takes a running block to ringing, and flipped() then starts the next phase. Elapsed
 * time is the banked seconds plus the time since startedAt, which is empty while the timer is
 * paused or ringing.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "KestramondCore/kinds/Pomodoro.h"

namespace kestramond {
namespace {

using Run = Pomodoro::Run;
using platform::Date;

// The whole-number base keeps sums such as 1000000 + 130 exact in a double, so whole-second
// differences can be compared with EXPECT_EQ.
Date at(double seconds) {
    return Date{1'000'000 + seconds};
}

TEST(PomodoroTest, AFreshTimerIsIdleAtAFullBlock) {
    const Pomodoro p;
    EXPECT_FALSE(p.isActive());
    EXPECT_EQ(p.elapsed(at(5000)), 0);
    EXPECT_EQ(p.remaining(at(0), 1500, 300), 1500);
    EXPECT_EQ(Pomodoro::clockText(p.remaining(at(0), 1500, 300)), "25:00");
}

// This test verifies the gestures: up starts or resumes, down pauses or resets, and a gesture
// without meaning changes nothing.
TEST(PomodoroTest, GesturesStartPauseResumeAndReset) {
    Pomodoro p;
    EXPECT_FALSE(p.apply(PomodoroGesture::down, at(0)));
    EXPECT_EQ(p, Pomodoro{});
    EXPECT_TRUE(p.apply(PomodoroGesture::up, at(0)));
    EXPECT_FALSE(p.apply(PomodoroGesture::up, at(1)));
    EXPECT_TRUE(p.apply(PomodoroGesture::down, at(90)));
    EXPECT_EQ(p.run, Run::paused);
    EXPECT_EQ(p.banked, 90);
    EXPECT_FALSE(p.startedAt);
    EXPECT_TRUE(p.apply(PomodoroGesture::up, at(100)));
    // 90 banked plus 130 − 100 since resuming makes 120, and 1500 − 120 leaves 1380. The pause
    // from 90 to 100 does not count.
    EXPECT_EQ(p.elapsed(at(130)), 120);
    EXPECT_EQ(p.remaining(at(130), 1500, 300), 1380);

    // A paused rest block resets to the whole initial record.
    p.flipped(PomodoroPhase::rest, at(200));
    p.apply(PomodoroGesture::down, at(210));
    EXPECT_TRUE(p.apply(PomodoroGesture::down, at(220)));
    EXPECT_EQ(p, Pomodoro{});
    // Up after a rest block starts work.
    Pomodoro rest{PomodoroPhase::rest, Run::idle, std::nullopt, 0};
    rest.apply(PomodoroGesture::up, at(0));
    EXPECT_EQ(rest.phase, PomodoroPhase::work);

    Pomodoro ringing{PomodoroPhase::work, Run::running, at(0), 0};
    ringing.expire();
    const Pomodoro before = ringing;
    EXPECT_FALSE(ringing.apply(PomodoroGesture::up, at(1)));
    EXPECT_FALSE(ringing.apply(PomodoroGesture::down, at(1)));
    EXPECT_EQ(ringing, before);
}

TEST(PomodoroTest, ExpiryAndRinging) {
    const Pomodoro running{PomodoroPhase::work, Run::running, at(0), 0};
    EXPECT_FALSE(running.hasExpired(at(1499.9), 1500, 300));
    EXPECT_TRUE(running.hasExpired(at(1500), 1500, 300));
    EXPECT_EQ(running.remaining(at(1600), 1500, 300), 0);
    // 2000 banked seconds exceed the block of 1500, yet a paused timer does not expire.
    const Pomodoro paused{PomodoroPhase::work, Run::paused, std::nullopt, 2000};
    EXPECT_FALSE(paused.hasExpired(at(0), 1500, 300));
    // A block length of 0 gives progress 0 instead of a division by zero.
    EXPECT_EQ(running.progress(at(10), 0, 300), 0);
    EXPECT_EQ(running.progress(at(750), 1500, 300), 0.5);

    Pomodoro p = paused;
    p.expire();
    EXPECT_EQ(p, paused);
    Pomodoro idle;
    // Neither expire() nor flipped() changes an idle timer, so a late call cannot start it.
    idle.expire();
    idle.flipped(PomodoroPhase::rest, at(0));
    EXPECT_EQ(idle, Pomodoro{});

    Pomodoro ring = running;
    ring.expire();
    EXPECT_EQ(ring.run, Run::ringing);
    EXPECT_FALSE(ring.startedAt);
    // Ringing reports an elapsed time far beyond the block, so progress clamps to 1 and remaining
    // to 0. hasExpired stays false, so a block that already rings does not expire again.
    EXPECT_EQ(ring.elapsed(at(0)), 8.988465674311579e307);
    EXPECT_EQ(ring.progress(at(0), 1500, 300), 1);
    EXPECT_EQ(ring.remaining(at(0), 1500, 300), 0);
    EXPECT_FALSE(ring.hasExpired(at(0), 1500, 300));
    ring.flipped(PomodoroPhase::rest, at(5));
    EXPECT_EQ(ring, (Pomodoro{PomodoroPhase::rest, Run::running, at(5), 0}));
}

TEST(PomodoroTest, ClockTexts) {
    // Seconds round up, so 1499.01 still reads 25:00. Minutes do not roll over into hours, and
    // negative or NaN input reads 0:00.
    const std::pair<double, const char*> rows[] = {
        {0, "0:00"},     {0.2, "0:01"}, {59.5, "1:00"},  {61, "1:01"},  {1499.01, "25:00"},
        {1500, "25:00"}, {-3, "0:00"},  {3600, "60:00"}, {NAN, "0:00"},
    };
    for (const auto& [s, text] : rows) EXPECT_EQ(Pomodoro::clockText(s), text) << s;
    EXPECT_FALSE(Pomodoro::clockText(INFINITY).empty());
}

TEST(PomodoroTest, AlarmButtonsHit) {
    // Points are relative to the alarm's centre. A low edge belongs to its button and a high edge
    // does not: the middle one takes x = -52 and y = -21 but not 52 or 21. Three widths of 104 and
    // two gaps of 10 agree with the totalWidth of 332.
    const std::pair<platform::Point, std::optional<int>> rows[] = {
        {{0, 0}, 1},
        {{-114, 20}, 0},
        {{-52, -21}, 1},
        {{52, 0}, std::nullopt},
        {{57, 0}, std::nullopt},
        {{62, 0}, 2},
        {{0, 21}, std::nullopt},
    };
    for (const auto& [p, index] : rows)
        EXPECT_EQ(PomodoroAlarmLayout::hit(p, {0, 0}), index) << p.x << "," << p.y;
    EXPECT_EQ(PomodoroAlarmLayout::hit({1000 - 114, 500}, {1000, 500}), 0);
    EXPECT_EQ(PomodoroAlarmLayout::totalWidth, 332);
}

TEST(PomodoroTest, ModesReadTheirRawText) {
    // auto is a C++ keyword, hence the underscore in the enumerator; the raw text has none and
    // must match in case.
    EXPECT_EQ(platform::enumFromName<PomodoroMode>("auto"), PomodoroMode::auto_);
    EXPECT_EQ(platform::enumFromName<PomodoroMode>("Auto"), std::nullopt);
    EXPECT_EQ(displayName(PomodoroMode::manual), "Manual");
}

}  // namespace
}  // namespace kestramond
