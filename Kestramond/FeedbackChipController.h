#pragma once

// Stand-in for the feedback chip until the feedback Parts are built: records its warm-up.

#include "Kestramond/StandInCalls.h"

namespace kestramond {

class FeedbackChipController {
public:
    static FeedbackChipController& shared() {
        static FeedbackChipController& instance = *new FeedbackChipController;
        return instance;
    }
    void prewarm() { StandInCalls::record("FeedbackChipController.prewarm"); }
};

}  // namespace kestramond
