#pragma once

// Stand-in for the editor's hotkey formatting until the editor is built: records each call and
// shows the stored text as it is.

#include <string>

#include "Kestramond/StandInCalls.h"

namespace kestramond {

struct HotkeyDisplay {
    static std::string format(const std::string& hotkey) {
        StandInCalls::record("HotkeyDisplay.format " + hotkey);
        return hotkey;
    }
};

}  // namespace kestramond
