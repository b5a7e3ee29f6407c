#pragma once

// Stand-in for the key sender until the action executors are built: nothing is posted; each
// request is recorded in `StandInCalls` ("KeySender.send cmd+v", "KeySender.typeString hello",
// "KeySender.sendWhenModifiersClear keyCode=9 flags=1048576 logged=0"). Main thread.

#include <string>

#include "Kestramond/StandInCalls.h"
#include "KestramondCore/input/ParsedHotkey.h"

namespace kestramond {

struct KeySender {
    // Parses the hotkey string and posts it once the user's modifier keys are up (at most 1 s).
    static void send(const std::string& hotkeyString) {
        StandInCalls::record("KeySender.send " + hotkeyString);
    }
    // Posts the chord marked as this program's own once the modifiers are up or `deadline` (an
    // uptime) has passed; `logged` true skips the waiting line.
    static void sendWhenModifiersClear(const ParsedHotkey& hotkey, double deadline, bool logged) {
        (void)deadline;
        StandInCalls::record(
            "KeySender.sendWhenModifiersClear keyCode=" + std::to_string(hotkey.keyCode) +
            " flags=" + std::to_string(hotkey.modifiers) + " logged=" + (logged ? "1" : "0"));
    }
    // Types the text through the current keyboard layout.
    static void typeString(const std::string& text) {
        StandInCalls::record("KeySender.typeString " + text);
    }
};

}  // namespace kestramond
