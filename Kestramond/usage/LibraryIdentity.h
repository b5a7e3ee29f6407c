#pragma once

// What a pill does, as one text: the same text for two pills that look and act alike. Label,
// action kind ("hotkey" when absent), normalised hotkey, script, bundle id and the steps'
// fingerprint, joined by U+001F.

#include <string>

#include "Kestramond/config/SliceConfig.h"
#include "Kestramond/usage/RecommendationEngine.h"

namespace kestramond {

inline std::string libraryIdentity(const SliceConfig& pill) {
    const std::string unit = "\x1F";
    return pill.label + unit + pill.actionType.value_or("hotkey") + unit +
           RecommendationEngine::normalized(pill.hotkey) + unit +
           pill.script.value_or("") + unit + pill.bundleId.value_or("") + unit +
           pill.stepsIdentity();
}

}  // namespace kestramond
