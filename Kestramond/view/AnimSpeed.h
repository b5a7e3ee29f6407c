#pragma once

// The speed of all clock-driven motion: every animation that steps by elapsed time multiplies
// that time by `factor()` — the developer chip's override when set, else 0.12 with the
// configuration's slow animations on, else 1. Main thread.

#include <array>
#include <optional>
#include <string_view>

namespace kestramond {

struct AnimSpeed {
    struct Step {
        std::string_view label;
        double factor = 1;
    };

    // Set and cleared by the developer speed chip only.
    static inline std::optional<double> override;
    static constexpr std::array<Step, 5> steps{{
        {"1\u00D7", 1},
        {"\u00BD", 0.5},
        {"\u00BC", 0.25},
        {"\u215B", 0.125},
        {"1\u204416", 0.0625},
    }};
    static constexpr double slowFactor = 0.12;

    static double factor();
};

}  // namespace kestramond
