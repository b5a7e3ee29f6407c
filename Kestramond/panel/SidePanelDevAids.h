#pragma once

// What the side panel's developer tab asks of the developer aids: whether the animation speed
// chip is on, switching it or the guide test bench on or off (each with its defaults key
// written), and a snapshot of the panel's screen. The app shell fills them in at start-up; until
// then the chip reads off and the switches do nothing. Main thread.

#include <string>

#include "Platform/appkit/Screen.h"

namespace kestramond {

struct SidePanelDevAids {
    static inline bool (*speedChipEnabled)() = [] { return false; };
    static inline void (*setSpeedChip)(bool on) = [](bool) {};
    static inline void (*setGuideBench)(bool on) = [](bool) {};
    static inline void (*snapshot)(const platform::Screen& screen, const std::string& name) =
        [](const platform::Screen&, const std::string&) {};
};

}  // namespace kestramond
