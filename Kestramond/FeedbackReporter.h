#pragma once

// Stand-in for the feedback reporter until it is built: records that its form was asked for.

#include "Kestramond/StandInCalls.h"

namespace kestramond {

class FeedbackReporter {
public:
    static FeedbackReporter& shared() {
        static FeedbackReporter& instance = *new FeedbackReporter;
        return instance;
    }
    void show() { StandInCalls::record("FeedbackReporter.show"); }
};

}  // namespace kestramond
