#pragma once

#include <optional>

#include "KestramondCore/input/TriggerStep.h"

namespace kestramond {

// The trackpad split into a centre disc and four side zones, and the lane a multi-finger tap in
// each zone opens. Positions are normalised 0…1 on both axes with y growing upward (y = 0 is the
// edge nearest the user).
struct PadTapZones {
    enum class Zone { north, east, south, west, centre };

    static constexpr double centreRadius = 0.18;

    // A position that is not a number lies nowhere on the pad and counts as the centre.
    static Zone zone(double x, double y);
    // The lane a zone opens; the centre opens none.
    static std::optional<TriggerStep::Lane> lane(Zone zone);
    static std::optional<TriggerStep::Lane> lane(double x, double y) { return lane(zone(x, y)); }
};

}  // namespace kestramond
