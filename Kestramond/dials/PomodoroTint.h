#pragma once

// Stand-in until the Pomodoro pill is built: its colour by phase, and the alarm buttons' layout
// around the hub while the bell rings.

#include <array>
#include <optional>

#include "Kestramond/dials/Pomodoro.h"
#include "Platform/drawing/Color.h"
#include "Platform/geometry/Point.h"
#include "Platform/geometry/Rect.h"

namespace kestramond {

struct PomodoroTint {
    // Tomato red while working, sea green while resting.
    static platform::drawing::Color color(const Pomodoro& pomodoro) {
        return pomodoro.phase == PomodoroPhase::work
                   ? platform::drawing::Color::rgb(1, 0.39, 0.28)
                   : platform::drawing::Color::rgb(0.2, 0.78, 0.6);
    }
};

struct PomodoroAlarmLayout {
    static constexpr double kWidth = 104;
    static constexpr double kHeight = 42;

    // Stop, Continue and Break (or Work), left to right, 10 points apart.
    static std::array<platform::Point, 3> offsets() {
        return {platform::Point(-114, 0), platform::Point(0, 0), platform::Point(114, 0)};
    }
    // The button whose 104 × 42 rectangle around the hub plus its offset holds `point`.
    static std::optional<int> hit(platform::Point point, platform::Point hubCenter) {
        const auto all = offsets();
        for (int i = 0; i < 3; ++i) {
            const platform::Point c(hubCenter.x + all[i].x, hubCenter.y + all[i].y);
            if (platform::Rect::centered(c, {kWidth, kHeight}).contains(point)) return i;
        }
        return std::nullopt;
    }
};

}  // namespace kestramond
