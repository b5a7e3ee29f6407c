#pragma once

// Stand-in for the window picker until it is built: a fired window pill is recorded in
// `StandInCalls` ("WindowPicker.fire <label>"). Main thread.

#include "Kestramond/StandInCalls.h"
#include "Kestramond/config/SliceConfig.h"

namespace kestramond {

struct WindowPicker {
    // Focuses the window the pill names.
    static void fire(const SliceConfig& pill) {
        StandInCalls::record("WindowPicker.fire " + pill.label);
    }
};

}  // namespace kestramond
