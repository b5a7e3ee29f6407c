#pragma once

// Stand-in for the action recorder until recommendations are built: only the pill made from a
// recognised action.

#include "Kestramond/config/SliceConfig.h"
#include "Kestramond/insights/RecognisedAction.h"
#include "Platform/foundation/Uuid.h"

namespace kestramond {

struct ActionRecorder {
    // A hotkey pill (no action kind) with the action's label, hotkey and app.
    static SliceConfig slice(const RecognisedAction& action) {
        SliceConfig pill = SliceConfig::blank(platform::Uuid::random());
        pill.label = action.label;
        pill.hotkey = action.hotkey;
        pill.bundleId = action.bundleId;
        return pill;
    }
};

}  // namespace kestramond
