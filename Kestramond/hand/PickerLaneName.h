#pragma once

// The log name of a lane the compass leads to.

#include "KestramondCore/input/GrammarEngine.h"

namespace kestramond {

inline const char* pickerLaneName(GrammarEngine::PickerLane lane) {
    switch (lane) {
        case GrammarEngine::PickerLane::main:
            return "main";
        case GrammarEngine::PickerLane::context:
            return "context";
        case GrammarEngine::PickerLane::window:
            return "window";
        case GrammarEngine::PickerLane::switcher:
            return "switcher";
    }
    return "main";
}

}  // namespace kestramond
