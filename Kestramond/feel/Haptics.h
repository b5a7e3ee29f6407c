#pragma once

// Stand-in for trackpad haptics until the actuator is driven: a feel the user has not switched off
// (`hapticFeelsOff`) is recorded as played ("Haptics.feel cancel"). It plays nothing.

#include <string>

#include "Kestramond/StandInCalls.h"
#include "Kestramond/config/ConfigManager.h"
#include "KestramondCore/cues/HapticFeel.h"

namespace kestramond {

struct Haptics {
    // The feel's id, as the configuration's feel maps key it.
    static const char* id(HapticFeel feel) {
        static constexpr const char* kIds[] = {"tick",        "fire", "navigate", "folderOpen",
                                               "folderClose", "snap", "cancel"};
        return kIds[static_cast<int>(feel)];
    }
    // Plays the feel's stored or default pattern unless the feel is switched off.
    static void feel(HapticFeel feel) {
        if (ConfigManager::shared().config().hapticFeelsOff.contains(id(feel))) return;
        StandInCalls::record(std::string("Haptics.feel ") + id(feel));
    }
};

}  // namespace kestramond
