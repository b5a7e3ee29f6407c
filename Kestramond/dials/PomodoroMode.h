#pragma once

// What the Pomodoro timer does at the end of a block: ring until stopped, or move on.

#include <array>
#include <string_view>
#include <utility>

#include "Platform/foundation/Coding.h"

namespace kestramond {

enum class PomodoroMode { manual, auto_ };

// The settings' name of a mode, and the line under it.
constexpr std::string_view displayName(PomodoroMode mode) {
    return mode == PomodoroMode::manual ? "Manual" : "Auto";
}
constexpr std::string_view blurb(PomodoroMode mode) {
    return mode == PomodoroMode::manual
               ? "The alarm waits: it repeats until you stop it, extend it, or switch."
               : "One tone, and it moves to the next block on its own.";
}

}  // namespace kestramond

template <>
struct platform::EnumTable<kestramond::PomodoroMode> {
    using E = kestramond::PomodoroMode;
    static constexpr std::array entries{std::pair{E::manual, std::string_view{"manual"}},
                                        std::pair{E::auto_, std::string_view{"auto"}}};
};
