#pragma once

// Stand-in for the finger-count badge until the overlays are built: records each sync; keeps the
// count it last drew (-1: redraw) and the count it is frozen at.

#include <optional>
#include <string>

#include "Kestramond/StandInCalls.h"

namespace kestramond {

class FingerBadge {
public:
    static FingerBadge& shared() {
        static FingerBadge& instance = *new FingerBadge;
        return instance;
    }

    int lastCount = -1;
    std::optional<int> frozen;

    void sync(bool enabled) { StandInCalls::record(std::string("FingerBadge.sync ") + (enabled ? "on" : "off")); }

    // The trackpad's finger counts: each count shown is recorded; the finger count of the last
    // detected tap is kept.
    std::optional<int> lastTrigger;
    void update(int count) {
        StandInCalls::record("FingerBadge.update " + std::to_string(count));
        lastCount = count;
    }
};

}  // namespace kestramond
