#pragma once

// The Pomodoro pill on the ring: its gestures, the hub scroll that turns it and its capsule
// (+Pomodoro, +HubScroll). Main thread only.

#include "Kestramond/menu/RingPart.h"

namespace kestramond {

class RingDials : public RingPart {
public:
    explicit RingDials(RingSession& session);
    ~RingDials();
    RingDials(const RingDials&) = delete;
    RingDials& operator=(const RingDials&) = delete;

    void armDictationYield();
    void pomodoroSwitchedOff();
    void handlePomodoroScroll(double deltaY, bool isMomentum);

    // What the other objects and tests read.
    const HubScrollState& hubScroll() const { return hubScroll_; }

    // Tests set the state directly.
    HubScrollState& hubScrollForTesting() { return hubScroll_; }

private:
    void applyPomodoro(PomodoroGesture gesture);
    void syncPomodoroCapsule();

    HubScrollState hubScroll_;
};

}  // namespace kestramond
