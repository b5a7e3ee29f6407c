#pragma once

// Stand-in until the Pomodoro timer is built: the state its pill and the hub clock draw.

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "Platform/foundation/Date.h"

namespace kestramond {

enum class PomodoroPhase { work, rest };

// The two gestures that drive the timer: a two-finger step up or down over the open ring.
enum class PomodoroGesture { up, down };

struct Pomodoro {
    enum class Run { idle, running, paused, ringing };

    PomodoroPhase phase = PomodoroPhase::work;
    Run run = Run::idle;
    std::optional<platform::Date> startedAt;
    double banked = 0;  // seconds

    bool operator==(const Pomodoro&) const = default;

    // Seconds left in the current phase at `at`: the phase's length less what was banked and,
    // while running, what ran since the start; 0 when ringing or over.
    double remaining(platform::Date at, double work, double rest) const {
        if (run == Run::ringing) return 0;
        double spent = banked;
        if (run == Run::running && startedAt) spent += at.since(*startedAt);
        const double left = (phase == PomodoroPhase::work ? work : rest) - spent;
        return left > 0 ? left : 0;
    }
    // "%d:%02d" of `seconds` rounded up.
    static std::string clockText(double seconds) {
        const long whole = static_cast<long>(std::ceil(seconds > 0 ? seconds : 0));
        char text[32];
        std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
        return text;
    }
};

}  // namespace kestramond
