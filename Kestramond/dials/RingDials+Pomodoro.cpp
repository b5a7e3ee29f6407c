// The Pomodoro on the ring: gestures become transitions of the one live timer, a 0.25 s clock
// ticks it, a block's end rings the alarm (manual) or moves on (auto), the hub flashes and
// bounces its clock, and the capsule follows. The run loop here has no modes: its plain timers
// fire while menus track and windows move, as the common modes would.

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/dials/PomodoroCapsuleWindow.h"
#include "Kestramond/dials/RingDials.h"
#include "Kestramond/feel/Haptics.h"
#include "Kestramond/feel/NavThud.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/Motion.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/ui/Animation.h"

namespace kestramond {

namespace {

// Seconds between checks, so a block's end is noticed up to a quarter of a second late.
constexpr double kPomodoroClockTick = 0.25;
constexpr double kPomodoroAlarmRepeat = 1.4;
// How long the hub shows the clock after a gesture; the capsule stays hidden for that time.
constexpr double kPomodoroHubClockHold = 1.2;
// How long the capsule stays in cue mode after an automatic move to the next block.
constexpr double kPomodoroCueHold = 1.1;

platform::Date pomodoroNow() {
    return platform::Clock::shared().now();
}

std::string pomodoroRunName(const Pomodoro& p) {
    return std::string(toString(p.run));
}

}  // namespace

// Works on a copy, so a gesture that means nothing in the current state leaves the model untouched
// and causes no flash, bounce or haptic. An accepted one is stored before anything else runs,
// because the capsule sync and the clock both read the model.
void RingDials::applyPomodoro(PomodoroGesture gesture) {
    if (!model()) return;
    Pomodoro next = model()->pomodoro.peek();
    if (!next.apply(gesture, pomodoroNow())) {
        DebugLog::write("[POMODORO] " + std::string(toString(gesture)) + " \u2014 no meaning in " +
                        pomodoroRunName(next));
        return;
    }
    model()->pomodoro = next;
    wirePomodoroAlarmButtons();
    syncPomodoroCapsule();
    DebugLog::write("[POMODORO] " + std::string(toString(gesture)) + " \u2192 " +
                    pomodoroRunName(next) + " " + std::string(toString(next.phase)));
    // This raises the hub clock flag and syncs again, so the capsule shown a moment earlier gives
    // way to the hub until the hold runs out.
    flashPomodoroHub();
    bouncePomodoroClock();
    ringCues().hapticNavigation(true, HapticFeel::navigate, SoundCue::nav, false,
                                "applyPomodoro(_:)");
    if (next.run != Pomodoro::Run::idle) {
        startPomodoroClock();
    } else {
        // Back to idle there is nothing to tick. Replacing the timer with an empty one lets
        // startPomodoroClock() create a fresh one at the next start.
        hubScroll_.pomodoroTimer.invalidate();
        hubScroll_.pomodoroTimer = platform::Timer{};
    }
}

void RingDials::syncPomodoroCapsule() {
    if (!model()) return;
    PomodoroCapsuleWindow& capsule = PomodoroCapsuleWindow::shared();
    // The cue flag is copied before the early return, so a hidden capsule also carries the current
    // mode into its next show.
    capsule.cue = model()->pomodoroCue.peek();
    const Pomodoro& p = model()->pomodoro.peek();
    // The capsule and the hub clock are never meant to show the time together, so the hub's flash
    // hides the capsule just as idle does.
    if (p.run == Pomodoro::Run::idle || model()->pomodoroHubClock.peek()) {
        capsule.hide();
        return;
    }
    const RadialConfig& config = ConfigManager::shared().config();
    capsule.update(p, config.pomodoroWork, config.pomodoroRest);
}

// The capsule lives as long as the process and may outlast this ring, so each action checks the
// weak token and the model before touching either. Wiring again on every gesture simply replaces
// the earlier actions.
void RingDials::wirePomodoroAlarmButtons() {
    PomodoroCapsuleWindow& capsule = PomodoroCapsuleWindow::shared();
    std::weak_ptr<bool> alive = weakSelf();
    const auto live = [this, alive] { return !alive.expired() && model(); };
    capsule.onStop = [this, live] {
        if (!live()) return;
        // No sync follows, because syncing an idle timer hides the capsule at once and would cut
        // the dismissal short. A repeating alarm is not cancelled here either: its next firing
        // finds the run no longer ringing and ends itself.
        model()->pomodoro = Pomodoro{};
        hubScroll_.pomodoroTimer.invalidate();
        hubScroll_.pomodoroTimer = platform::Timer{};
        PomodoroCapsuleWindow::shared().dismissAnimated();
        DebugLog::write("[POMODORO] STOP");
    };
    capsule.onPause = [this, live] {
        if (!live()) return;
        // The one button serves both ways: a paused timer gets the up gesture, any other state the
        // down gesture. Going through applyPomodoro() gives a click the same flash, bounce and
        // haptic as a gesture on the ring.
        applyPomodoro(model()->pomodoro.peek().run == Pomodoro::Run::paused
                          ? PomodoroGesture::up
                          : PomodoroGesture::down);
    };
    capsule.onContinue = [this, live] {
        if (!live()) return;
        Pomodoro next = model()->pomodoro.peek();
        if (next.run == Pomodoro::Run::idle) return;
        // Passing the phase it is already in keeps work as work and rest as rest; the switch goes
        // through advancePomodoroPhase(), which passes the other one.
        next.flipped(next.phase, pomodoroNow());
        model()->pomodoro = next;
        afterAlarmChoice("CONTINUE " + std::string(toString(next.phase)));
    };
    capsule.onSwitch = [this, live] {
        if (live()) advancePomodoroPhase("SWITCH");
    };
    capsule.onEditSettings = [live] {
        if (!live()) return;
        openPomodoroSettings();
    };
}

void RingDials::startPomodoroClock() {
    // Callers may ask for the clock at any time; a running one is kept, so ticks never double and
    // their rhythm is not restarted.
    if (hubScroll_.pomodoroTimer.isValid()) return;
    std::weak_ptr<bool> alive = weakSelf();
    hubScroll_.pomodoroTimer =
        platform::Timer::scheduled(kPomodoroClockTick, true, [this, alive](platform::Timer& timer) {
            // The token is tested first, since model() and the timer field belong to a ring that
            // may be gone. The timer also ends itself here when the run has become idle by some
            // other route.
            if (alive.expired() || !model() ||
                model()->pomodoro.peek().run == Pomodoro::Run::idle) {
                timer.invalidate();
                if (!alive.expired()) hubScroll_.pomodoroTimer = platform::Timer{};
                return;
            }
            pomodoroClockTick();
        });
}

void RingDials::pomodoroClockTick() {
    const RadialConfig& config = ConfigManager::shared().config();
    const Pomodoro& now = model()->pomodoro.peek();
    if (now.hasExpired(pomodoroNow(), config.pomodoroWork, config.pomodoroRest)) {
        const bool manual = config.pomodoroMode == PomodoroMode::manual;
        // In manual mode the expired state is stored before the alarm starts, because the alarm's
        // repeat checks for a ringing run and would otherwise stop at its first firing.
        if (manual) {
            Pomodoro rung = now;
            rung.expire();
            model()->pomodoro = rung;
        }
        DebugLog::write("[POMODORO] block finished");
        if (!manual) {
            advancePomodoroPhase("AUTO");
            // Must come after the advance, which starts a bounce from 0.8 of its own. Both jumps
            // happen in this turn, so the clock starts from the later value, 1.28, and swells
            // instead of dipping.
            swellPomodoroClock();
            ringAlarmOnce();
            // The flag reaches the capsule only through a sync, hence one now to enter cue mode
            // and another after the hold to leave it.
            model()->pomodoroCue = true;
            std::weak_ptr<bool> alive = weakSelf();
            platform::MainQueue::asyncAfter(kPomodoroCueHold, [this, alive] {
                if (alive.expired() || !model()) return;
                model()->pomodoroCue = false;
                syncPomodoroCapsule();
            });
            syncPomodoroCapsule();
            return;
        }
        bouncePomodoroClock();
        soundPomodoroAlarm();
    }
    // The timer's stored state can stay the same from tick to tick, so this counter supplies a
    // value that changes each time.
    model()->pomodoroTick = model()->pomodoroTick.peek() + 1;
    syncPomodoroCapsule();
}

void RingDials::soundPomodoroAlarm() {
    // Drops any earlier repeat so two alarms cannot overlap. The first tone sounds at once and the
    // timer adds the rest, at 1.4 s, 2.8 s and so on.
    alarmTimer_.invalidate();
    ringAlarmOnce();
    std::weak_ptr<bool> alive = weakSelf();
    // It never gives up by itself: only a choice that moves the timer out of ringing ends it.
    alarmTimer_ = platform::Timer::scheduled(
        kPomodoroAlarmRepeat, true, [this, alive](platform::Timer& timer) {
            if (alive.expired() || !model() ||
                model()->pomodoro.peek().run != Pomodoro::Run::ringing) {
                timer.invalidate();
                if (!alive.expired()) alarmTimer_ = platform::Timer{};
                return;
            }
            ringAlarmOnce();
        });
}

void RingDials::ringAlarmOnce() {
    PomodoroCapsuleWindow& capsule = PomodoroCapsuleWindow::shared();
    // The pulse is raised before rendering so the view sees a new number and bounces. Clearing the
    // key is just as necessary: with the same text as before, the render would be taken for a
    // repeat and skipped.
    capsule.alarmPulse += 1;
    capsule.lastText.clear();
    capsule.renderLast();
    Haptics::feel(HapticFeel::fire);
    const RadialConfig config = ConfigManager::shared().config();
    NavThud::play(config, SoundCue::alarm, false, std::nullopt);
}

void RingDials::advancePomodoroPhase(const std::string& reason) {
    if (!model()) return;
    Pomodoro next = model()->pomodoro.peek();
    // An idle timer has no block to move on from, so a late click on the switch does not start
    // one.
    if (next.run == Pomodoro::Run::idle) return;
    next.flipped(other(next.phase), pomodoroNow());
    model()->pomodoro = next;
    afterAlarmChoice(reason + " \u2192 " + std::string(toString(next.phase)));
}

void RingDials::afterAlarmChoice(const std::string& label) {
    // The alarm is silenced first, without waiting for its next firing to notice the new state.
    // Starting the clock afterwards does nothing if it is still running.
    alarmTimer_.invalidate();
    alarmTimer_ = platform::Timer{};
    bouncePomodoroClock();
    startPomodoroClock();
    syncPomodoroCapsule();
    DebugLog::write("[POMODORO] alarm \u2192 " + label);
}

void RingDials::flashPomodoroHub() {
    if (!model()) return;
    // A second gesture restarts the hold: with gestures at 0 s and 1 s the hub clock goes at 2.2
    // s, where the first one's step would have cleared it at 1.2 s.
    if (hubClockWork_) hubClockWork_->cancel();
    platform::ui::withAnimation(platform::ui::Animation::easeOut(0.16),
                                [&] { model()->pomodoroHubClock = true; });
    syncPomodoroCapsule();
    std::weak_ptr<bool> alive = weakSelf();
    hubClockWork_ = platform::MainQueue::asyncAfter(kPomodoroHubClockHold, [this, alive] {
        if (alive.expired() || !model()) return;
        platform::ui::withAnimation(platform::ui::Animation::easeInOut(0.34),
                                    [&] { model()->pomodoroHubClock = false; });
        syncPomodoroCapsule();
    });
}

void RingDials::bouncePomodoroClock() {
    springPomodoroClock(0.8, 0.34, 0.42);
}

void RingDials::swellPomodoroClock() {
    springPomodoroClock(1.28, 0.46, 0.66);
}

void RingDials::springPomodoroClock(double from, double response, double damping) {
    if (!model()) return;
    // Sets the starting scale without animation and springs to 1 on the next turn of the main
    // queue, so the jump is seen first. A start below 1 dips and grows back; one above 1 swells
    // and settles.
    platform::ui::withTransaction({std::nullopt, true}, [&] { model()->pomodoroBounce = from; });
    std::weak_ptr<bool> alive = weakSelf();
    platform::MainQueue::async([this, alive, response, damping] {
        if (alive.expired() || !model()) return;
        platform::ui::withAnimation(Motion::spring(response, damping),
                                    [&] { model()->pomodoroBounce = 1.0; });
    });
}

}  // namespace kestramond
