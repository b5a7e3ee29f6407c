// The Pomodoro on the ring: gestures, the clock, the manual alarm and its choices, auto mode,
// the hub clock's flash and the capsule kept in step.

#include <gtest/gtest.h>

#include "../menu/OpenRingFixture.h"
#include "Kestramond/dials/PomodoroCapsuleWindow.h"
#include "Kestramond/dials/RingDials.h"
#include "KestramondCore/kinds/Pomodoro.h"

namespace kestramond {
namespace {

using Run = Pomodoro::Run;

class PomodoroRingTest : public testing::OpenRingFixture {
protected:
    void SetUp() override {
        OpenRingFixture::SetUp();
        openOn({layer("L", pills(8))});
        editConfig([](RadialConfig& c) {
            c.pomodoroWork = 60;
            c.pomodoroRest = 30;
        });
    }
    RingDials& dials() { return ring->ringDials(); }
    const Pomodoro& now() { return model->pomodoro.peek(); }
    PomodoroCapsuleWindow& capsule() { return PomodoroCapsuleWindow::shared(); }
    std::size_t tones() { return static_cast<std::size_t>(capsule().alarmPulse); }
    bool capsuleShows(Pomodoro::Run run) {
        return capsule().isShowing() && capsule().lastPomodoro() &&
               capsule().lastPomodoro()->run == run;
    }
};

// This test verifies a gesture: up starts a work block and flashes the hub clock for 1.2 s while
// the capsule stays hidden, then the capsule shows; a gesture without meaning changes nothing.
TEST_F(PomodoroRingTest, GesturesFlashTheHubThenShowTheCapsule) {
    dials().applyPomodoro(PomodoroGesture::down);
    EXPECT_EQ(logged("[POMODORO]"),
              std::vector<std::string>{"[POMODORO] down \u2014 no meaning in idle"});
    EXPECT_FALSE(model->pomodoroHubClock.peek());

    dials().applyPomodoro(PomodoroGesture::up);
    EXPECT_EQ(now().run, Run::running);
    EXPECT_EQ(logged("[POMODORO]").back(), "[POMODORO] up \u2192 running work");
    EXPECT_TRUE(model->pomodoroHubClock.peek());
    EXPECT_FALSE(capsule().isShowing());
    advance(1.0);
    dials().applyPomodoro(PomodoroGesture::down);  // a second gesture keeps the hub clock on
    advance(1.1);
    EXPECT_TRUE(model->pomodoroHubClock.peek());
    EXPECT_FALSE(capsule().isShowing());
    advance(0.2);
    EXPECT_FALSE(model->pomodoroHubClock.peek());
    EXPECT_TRUE(capsuleShows(Run::paused));
    EXPECT_EQ(model->pomodoroBounce.peek(), 1);
}

// This test verifies the manual alarm: the block that runs out rings at once and every 1.4 s,
// gestures mean nothing while it rings, and stop ends it without another tone.
TEST_F(PomodoroRingTest, ManualAlarmRingsUntilStopped) {
    dials().applyPomodoro(PomodoroGesture::up);
    advance(59.9);
    EXPECT_EQ(now().run, Run::running);
    const std::size_t ticks = static_cast<std::size_t>(model->pomodoroTick.peek());
    EXPECT_GE(ticks, 200u);
    advance(0.25);
    EXPECT_EQ(now().run, Run::ringing);
    EXPECT_EQ(tones(), 1u);
    EXPECT_EQ(logged("[POMODORO] block finished").size(), 1u);
    advance(1.4 * 3);
    EXPECT_EQ(tones(), 4u);
    dials().applyPomodoro(PomodoroGesture::down);
    EXPECT_EQ(now().run, Run::ringing);
    capsule().onPause();
    EXPECT_EQ(now().run, Run::ringing);

    ASSERT_TRUE(capsule().onStop);
    capsule().onStop();
    EXPECT_EQ(now(), Pomodoro{});
    EXPECT_TRUE(capsule().forceCollapsed()) << "the capsule collapses on its way out";
    advance(3);
    EXPECT_FALSE(capsule().isShowing());
    EXPECT_EQ(tones(), 4u);
    EXPECT_FALSE(dials().alarmRepeats());
    EXPECT_FALSE(dials().hubScroll().pomodoroTimer.isValid());
    EXPECT_EQ(logged("[POMODORO] STOP").size(), 1u);
}

TEST_F(PomodoroRingTest, ContinueAndSwitchStartFreshBlocks) {
    dials().applyPomodoro(PomodoroGesture::up);
    advance(60.25);
    ASSERT_EQ(now().run, Run::ringing);
    capsule().onContinue();
    EXPECT_EQ(now().run, Run::running);
    EXPECT_EQ(now().phase, PomodoroPhase::work);
    EXPECT_EQ(now().banked, 0);
    EXPECT_FALSE(dials().alarmRepeats());
    EXPECT_EQ(logged("[POMODORO] alarm").back(), "[POMODORO] alarm \u2192 CONTINUE work");
    advance(60.25);
    ASSERT_EQ(now().run, Run::ringing);
    capsule().onSwitch();
    EXPECT_EQ(now().phase, PomodoroPhase::rest);
    EXPECT_EQ(now().run, Run::running);
    EXPECT_EQ(logged("[POMODORO] alarm").back(), "[POMODORO] alarm \u2192 SWITCH \u2192 rest");
}

// This test verifies auto mode: a block that runs out moves on to the other phase within a tick,
// with one tone and the capsule's cue for 1.1 s.
TEST_F(PomodoroRingTest, AutoModeMovesOnWithOneTone) {
    editConfig([](RadialConfig& c) { c.pomodoroMode = PomodoroMode::auto_; });
    dials().applyPomodoro(PomodoroGesture::up);
    advance(60.25);
    EXPECT_EQ(now().run, Run::running);
    EXPECT_EQ(now().phase, PomodoroPhase::rest);
    EXPECT_EQ(tones(), 1u);
    EXPECT_TRUE(model->pomodoroCue.peek());
    EXPECT_EQ(logged("[POMODORO]").back(), "[POMODORO] alarm \u2192 AUTO \u2192 rest");
    EXPECT_EQ(logged("[POMODORO] block finished").size(), 1u);
    advance(1.2);
    EXPECT_FALSE(model->pomodoroCue.peek());
    EXPECT_EQ(tones(), 1u);
    EXPECT_FALSE(dials().alarmRepeats());
}

TEST_F(PomodoroRingTest, TheCapsulePauseResumesKeepingTheTimeSpent) {
    dials().applyPomodoro(PomodoroGesture::up);
    advance(10);
    capsule().onPause();
    EXPECT_EQ(now().run, Run::paused);
    EXPECT_NEAR(now().banked, 10, 1e-9);
    advance(5);
    capsule().onPause();
    EXPECT_EQ(now().run, Run::running);
    EXPECT_NEAR(now().banked, 10, 1e-9);
    // Shortening the block below the time spent ends it at the next tick.
    editConfig([](RadialConfig& c) { c.pomodoroWork = 5; });
    advance(0.25);
    EXPECT_EQ(now().run, Run::ringing);
}

}  // namespace
}  // namespace kestramond
