#pragma once

// Stand-in for the record of finished discover tours until the tours are built: records resets.

#include "Kestramond/StandInCalls.h"

namespace kestramond {

struct DiscoverProgress {
    // The user-defaults key of the finished tours' ids (a string array).
    static constexpr const char* kDoneKey = "discover.done";

    static void reset() { StandInCalls::record("DiscoverProgress.reset"); }
};

}  // namespace kestramond
