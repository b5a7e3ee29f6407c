#pragma once

// The three machine-wide levels a dial turns: the default output device's volume, the main
// display's brightness and the keyboard backlight, each 0…1. A reading is the level or none; a
// nudge re-reads the level, adds a signed delta, clamps into 0…1 and writes, answering whether
// the write landed. The light controls are looked up once per process and never again, so a
// control that was missing stays missing. Any thread.

#include <optional>

namespace kestramond {

struct SystemLevel {
    static std::optional<double> volume();
    static std::optional<double> displayBrightness();
    static std::optional<double> keyboardBrightness();
    static bool nudgeVolume(double by);
    static bool nudgeBrightness(double by);
    static bool nudgeKeyboardBrightness(double by);

    // current + delta in 0…1; 0 when that is not a number.
    static double clamped(double current, double delta);
};

}  // namespace kestramond
