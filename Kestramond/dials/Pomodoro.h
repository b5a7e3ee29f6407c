#pragma once

// Stand-in until the Pomodoro timer is built: the state its pill and the hub clock draw.

#include <optional>

#include "Platform/foundation/Date.h"

namespace kestramond {

enum class PomodoroPhase { work, rest };

struct Pomodoro {
    enum class Run { idle, running, paused, ringing };

    PomodoroPhase phase = PomodoroPhase::work;
    Run run = Run::idle;
    std::optional<platform::Date> startedAt;
    double banked = 0;  // seconds

    bool operator==(const Pomodoro&) const = default;
};

}  // namespace kestramond
