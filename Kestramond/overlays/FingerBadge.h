#pragma once

// Stand-in for the finger-count badge until the overlays are built: records each sync.

#include <string>

#include "Kestramond/StandInCalls.h"

namespace kestramond {

class FingerBadge {
public:
    static FingerBadge& shared() {
        static FingerBadge& instance = *new FingerBadge;
        return instance;
    }

    void sync(bool enabled) { StandInCalls::record(std::string("FingerBadge.sync ") + (enabled ? "on" : "off")); }
};

}  // namespace kestramond
