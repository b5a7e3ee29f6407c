#pragma once

// The Pomodoro timer's state and rules: work and rest blocks, the two gestures that start,
// pause, resume and reset it, the end of a block (ringing or moving on), the clock text and the
// alarm buttons around the hub. Every operation takes the time as an argument.

#include <array>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "Platform/foundation/Coding.h"
#include "Platform/foundation/Date.h"
#include "Platform/geometry/Point.h"

namespace kestramond {

enum class PomodoroPhase { work, rest };

constexpr std::string_view toString(PomodoroPhase phase) {
    return phase == PomodoroPhase::work ? "work" : "rest";
}
constexpr PomodoroPhase other(PomodoroPhase phase) {
    return phase == PomodoroPhase::work ? PomodoroPhase::rest : PomodoroPhase::work;
}

// A two-finger step up or down over the open ring.
enum class PomodoroGesture { up, down };

// What happens when a block ends: the alarm waits for a choice, or the next block starts.
enum class PomodoroMode { manual, auto_ };

constexpr std::array<PomodoroMode, 2> allPomodoroModes{PomodoroMode::manual, PomodoroMode::auto_};
constexpr std::string_view displayName(PomodoroMode mode) {
    return mode == PomodoroMode::manual ? "Manual" : "Auto";
}
constexpr std::string_view blurb(PomodoroMode mode) {
    return mode == PomodoroMode::manual
               ? "The alarm waits: it repeats until you stop it, extend it, or switch."
               : "One tone, and it moves to the next block on its own.";
}

struct Pomodoro {
    enum class Run { idle, running, paused, ringing };

    static constexpr double workDefault = 1500;
    static constexpr double restDefault = 300;
    // What a ringing block has banked: elapsed reads as unbounded, progress 1, remaining 0.
    static constexpr double ringingBank = std::numeric_limits<double>::max() / 2;

    PomodoroPhase phase = PomodoroPhase::work;
    Run run = Run::idle;
    // Present exactly while running.
    std::optional<platform::Date> startedAt;
    // Seconds spent in the block before the current running stretch.
    double banked = 0;

    bool operator==(const Pomodoro&) const = default;

    bool isActive() const { return run != Run::idle; }
    double duration(double work, double rest) const {
        return phase == PomodoroPhase::rest ? rest : work;
    }
    double elapsed(platform::Date at) const;
    double remaining(platform::Date at, double work, double rest) const;
    double progress(platform::Date at, double work, double rest) const;
    bool hasExpired(platform::Date at, double work, double rest) const;

    // True when the gesture changed the record; false leaves it untouched.
    bool apply(PomodoroGesture gesture, platform::Date at);
    // A running block starts ringing.
    void expire();
    // A fresh running block of `phase` (continue or switch); nothing while idle.
    void flipped(PomodoroPhase to, platform::Date at);

    // "%d:%02d" of the seconds rounded up; below 0 or not a number reads 0:00.
    static std::string clockText(double seconds);
};

std::string_view toString(Pomodoro::Run run);
std::string_view toString(PomodoroGesture gesture);

// The alarm's three buttons in one row through the hub centre: stop, continue, switch.
struct PomodoroAlarmLayout {
    static constexpr double buttonWidth = 104;
    static constexpr double buttonHeight = 42;
    static constexpr double cornerRadius = 13;
    static constexpr double gap = 10;
    static constexpr int count = 3;
    static constexpr double totalWidth = count * buttonWidth + (count - 1) * gap;

    static std::array<platform::Point, 3> offsets();
    // The first button whose rectangle holds the point (its minimum edges in, its maximum edges
    // out); none between and outside them.
    static std::optional<int> hit(platform::Point point, platform::Point hubCenter);
};

}  // namespace kestramond

template <>
struct platform::EnumTable<kestramond::PomodoroMode> {
    using E = kestramond::PomodoroMode;
    static constexpr std::array entries{std::pair{E::manual, std::string_view{"manual"}},
                                        std::pair{E::auto_, std::string_view{"auto"}}};
};

template <>
struct platform::EnumTable<kestramond::PomodoroPhase> {
    using E = kestramond::PomodoroPhase;
    static constexpr std::array entries{std::pair{E::work, std::string_view{"work"}},
                                        std::pair{E::rest, std::string_view{"rest"}}};
};
