#pragma once

// The colour of a Pomodoro state: grey while paused, blue while resting, red while working;
// ringing takes its phase's colour. The capsule, the hub clock and the alarm buttons use it.

#include "KestramondCore/kinds/Pomodoro.h"
#include "Platform/drawing/Color.h"

namespace kestramond {

struct PomodoroTint {
    static platform::drawing::Color color(const Pomodoro& pomodoro) {
        if (pomodoro.run == Pomodoro::Run::paused) return platform::drawing::Color::white(0.62);
        if (pomodoro.phase == PomodoroPhase::rest)
            return platform::drawing::Color::rgb(0.04, 0.52, 1.0);
        return platform::drawing::Color::rgb(1.0, 0.27, 0.23);
    }
};

}  // namespace kestramond
