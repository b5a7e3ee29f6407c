#pragma once

// The hooks other parts of the program reach the open ring through: the Pomodoro's scroll
// accumulator and the observer of the keyboard-yield notice. Main thread only.

#include <optional>

#include "KestramondCore/input/TwoFingerStep.h"
#include "Platform/foundation/NotificationCenter.h"

namespace kestramond {

struct HubScrollState {
    TwoFingerStep::State pomodoroFlip;
    // Registered once per process, never removed.
    std::optional<platform::NotificationCenter::Token> dictationObserver;
};

}  // namespace kestramond
