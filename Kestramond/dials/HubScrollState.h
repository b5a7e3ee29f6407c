#pragma once

// The hooks other parts of the program reach the open ring through: the Pomodoro's scroll
// accumulator and ticking timer, and the observer of the keyboard-yield notice. Main thread only.

#include <optional>

#include "KestramondCore/input/TwoFingerStep.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/runtime/Timer.h"

namespace kestramond {

struct HubScrollState {
    TwoFingerStep::State pomodoroFlip;
    // The Pomodoro's ticking timer (the ring-side Pomodoro's too).
    platform::Timer pomodoroTimer;
    // Registered once per process, never removed.
    std::optional<platform::NotificationCenter::Token> dictationObserver;
};

}  // namespace kestramond
