#pragma once

// Stand-in for trackpad haptics until the actuator is driven: a feel the user has not switched off
// (`hapticFeelsOff`) is recorded as played ("Haptics.feel cancel"), and a pulse pattern as played
// with its name and pulse count ("Haptics.play tick ×1"). It plays nothing.

#include <string>
#include <vector>

#include "Kestramond/StandInCalls.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/feel/HapticPattern.h"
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
    // The feel's pulses: the user's pattern for it, else one pulse without a gap.
    static std::vector<HapticStep> pulses(HapticFeel feel) {
        const auto& patterns = ConfigManager::shared().config().hapticPattern;
        if (auto at = patterns.find(id(feel)); at != patterns.end()) return at->second;
        return {HapticStep{1, 0}};
    }
    // Plays a pulse pattern on the actuator.
    static void play(HapticFeel feel, const std::vector<HapticStep>& steps) {
        StandInCalls::record(std::string("Haptics.play ") + id(feel) + " ×" +
                             std::to_string(steps.size()));
    }
};

}  // namespace kestramond
