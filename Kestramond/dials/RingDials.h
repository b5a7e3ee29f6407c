#pragma once

// The Pomodoro on the ring: its gestures, its clock and alarm, the hub clock's flash and
// bounce, the capsule's buttons (+Pomodoro), and the hub scroll that turns it (+HubScroll).
// Main thread only.

#include <optional>
#include <string>

#include "Kestramond/dials/HubScrollState.h"
#include "Kestramond/session/RingPart.h"
#include "KestramondCore/kinds/Pomodoro.h"
#include "Platform/runtime/Timer.h"
#include "Platform/runtime/WorkItem.h"

namespace kestramond {

class RingDials : public RingPart {
public:
    // The Pomodoro capsule's "edit settings": the settings window on its More tab; the app shell
    // fills it in at start-up.
    static inline void (*openPomodoroSettings)() = [] {};
    explicit RingDials(RingSession& session);
    ~RingDials();
    RingDials(const RingDials&) = delete;
    RingDials& operator=(const RingDials&) = delete;

    void armDictationYield();
    void pomodoroSwitchedOff();
    void handlePomodoroScroll(double deltaY, bool isMomentum);
    void applyPomodoro(PomodoroGesture gesture);
    void syncPomodoroCapsule();

    // What the other objects and tests read.
    const HubScrollState& hubScroll() const { return hubScroll_; }
    bool alarmRepeats() const { return alarmTimer_.isValid(); }

    // Tests set the state directly.
    HubScrollState& hubScrollForTesting() { return hubScroll_; }

private:
    void wirePomodoroAlarmButtons();
    void startPomodoroClock();
    void pomodoroClockTick();
    void soundPomodoroAlarm();
    void ringAlarmOnce();
    void advancePomodoroPhase(const std::string& reason);
    void afterAlarmChoice(const std::string& label);
    void flashPomodoroHub();
    void bouncePomodoroClock();
    void swellPomodoroClock();
    void springPomodoroClock(double from, double response, double damping);

    HubScrollState hubScroll_;
    platform::Timer alarmTimer_;
    std::optional<platform::WorkItem> hubClockWork_;
};

}  // namespace kestramond
