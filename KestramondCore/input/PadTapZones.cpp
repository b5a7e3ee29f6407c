/*
 * Maps a tap position to a zone by its offset from the pad's middle, then the zone to a lane.
 */
#include "KestramondCore/input/PadTapZones.h"

#include <cmath>

namespace kestramond {

PadTapZones::Zone PadTapZones::zone(double x, double y) {
    // Without this, a NaN x would fail each comparison below and come out as west.
    if (!std::isfinite(x) || !std::isfinite(y)) return Zone::centre;
    double dx = x - 0.5, dy = y - 0.5;
    if (std::hypot(dx, dy) <= centreRadius) return Zone::centre;
    // Diagonals go to north or south: (0.8, 0.8) is north.
    if (std::abs(dx) <= std::abs(dy)) return dy > 0 ? Zone::north : Zone::south;
    return dx > 0 ? Zone::east : Zone::west;
}

std::optional<TriggerStep::Lane> PadTapZones::lane(Zone zone) {
    switch (zone) {
        case Zone::north:
            return TriggerStep::Lane::context;
        case Zone::east:
            return TriggerStep::Lane::window;
        case Zone::south:
            return TriggerStep::Lane::main;
        case Zone::west:
            return TriggerStep::Lane::switcher;
        case Zone::centre:
            break;
    }
    return std::nullopt;
}

}  // namespace kestramond
