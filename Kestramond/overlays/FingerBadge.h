#pragma once

// Stand-in for the finger-count badge until the overlays are built: records each sync; keeps the
// count it last drew (-1: redraw), the count it is frozen at, and where its panel was last moved
// (the move's uptime in `lastMoveT`).

#include <optional>
#include <string>

#include "Kestramond/StandInCalls.h"
#include "Platform/geometry/Point.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

class FingerBadge {
public:
    static FingerBadge& shared() {
        static FingerBadge& instance = *[] {
            auto* made = new FingerBadge;  // kept for the life of the process
            platform::ResetHooks::add("FingerBadge", [made] { *made = FingerBadge{}; });
            return made;
        }();
        return instance;
    }

    int lastCount = -1;
    std::optional<int> frozen;
    // The developer switch that shows the badge.
    bool enabled = false;
    double lastMoveT = 0;
    // The panel's origin; none before it was first made.
    std::optional<platform::Point> panelOrigin;

    void sync(bool enabled) { StandInCalls::record(std::string("FingerBadge.sync ") + (enabled ? "on" : "off")); }

    // Moves the badge's panel (making it on first use).
    void moveTo(platform::Point origin) { panelOrigin = origin; }

    // The trackpad's finger counts: each count shown is recorded; the finger count of the last
    // detected tap is kept.
    std::optional<int> lastTrigger;
    void update(int count) {
        StandInCalls::record("FingerBadge.update " + std::to_string(count));
        lastCount = count;
    }
};

}  // namespace kestramond
