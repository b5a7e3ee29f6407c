#pragma once

// Still frames of the five animated schematics of the settings cards, six moments of every
// variant, written as PNG files into a folder so each can be looked at outside the app. Run from
// the command line (`--snap-cards <dir>`); reports only a failed render, on standard error.

#include <array>
#include <filesystem>
#include <string>

namespace kestramond {

struct SnapCards {
    // The moments shot of every variant, in order.
    static constexpr std::array<double, 6> kPhases{0.12, 0.25, 0.40, 0.55, 0.70, 0.88};
    static constexpr double kWidth = 208;
    static constexpr double kHeight = 118;
    static constexpr double kScale = 2;

    // "<prefix><variant>_<phase × 100, truncated>", without the extension.
    static std::string fileName(const std::string& prefix, const std::string& variant,
                                double phase);
    // Writes the 84 cards into `folder` (made with its parents); never fails outwards.
    static void run(const std::filesystem::path& folder);
};

}  // namespace kestramond
