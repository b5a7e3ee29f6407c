#pragma once

// Stand-in for the suggestion nudger until recommendations are built: records its start.

#include <string>

#include "Kestramond/StandInCalls.h"

namespace kestramond {

class SuggestionNudger {
public:
    static SuggestionNudger& shared() {
        static SuggestionNudger& instance = *new SuggestionNudger;
        return instance;
    }

    void start() { StandInCalls::record("SuggestionNudger.start"); }
};

}  // namespace kestramond
