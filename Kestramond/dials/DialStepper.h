#pragma once

// What one notch of a dial does. A dial keeps two commands, chosen by the turn's sign:
// "sys:volume…" taps the volume media key (the system makes its own step and shows its display),
// "app:volume…" nudges one app's level, "sys:brightness…" and "sys:keyboardLight…" nudge those
// levels when a step applies, another "sys:" command runs that system action, another "app:"
// command does nothing, and anything else is a hotkey sent as a keystroke. A command ending in
// "Up" raises; any other lowers.

#include <functional>
#include <optional>
#include <string>

#include "Kestramond/dials/DialController.h"

namespace kestramond {

struct DialStepper {
    // Asked at each notch for the app an "app:volume" command turns; none turns nothing.
    using AppSource = std::function<std::optional<std::string>()>;
    // One closure per swipe or panel: `cw` turns for a positive count, `ccw` otherwise; `step`
    // is the pill's `dialStep`. Each closure keeps its own fine-notch counter.
    static DialController::Step make(std::string cw, std::string ccw, AppSource appVolume,
                                     std::optional<double> step);
};

}  // namespace kestramond
