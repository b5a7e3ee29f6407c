#pragma once

// Stand-in for the suggestion nudger until recommendations are built: records its start; its
// switch is the real user-defaults value.

#include <string>

#include "Kestramond/StandInCalls.h"
#include "Platform/foundation/UserDefaults.h"

namespace kestramond {

class SuggestionNudger {
public:
    static SuggestionNudger& shared() {
        static SuggestionNudger& instance = *new SuggestionNudger;
        return instance;
    }

    void start() { StandInCalls::record("SuggestionNudger.start"); }

    // "suggestionReminders": on when missing or not a Bool.
    static bool enabled() {
        return platform::UserDefaults::standard().boolean("suggestionReminders").value_or(true);
    }
};

}  // namespace kestramond
