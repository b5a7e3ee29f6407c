// The ring's seats and sizes as the view and the ring both read them: the root's fixed slot table,
// the satellite's seat table, the panel's side and orbit. Plain functions of the rows and the
// configuration, so drawing needs nothing of the ring session.

#pragma once

#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include "Kestramond/config/SliceConfig.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Point.h"

namespace kestramond {

struct RadialConfig;

struct RingMetrics {
    // The root ring's seat for each row, set when a ring is composed and cleared when the ring
    // runs without fixed seats; shared by the hit tests and the drawing of that ring.
    static inline std::optional<std::vector<int>> fixedSlotTable;
    // The seat count the fixed table spaces its pills for (4 in the picker-only ring).
    static inline int fixedSlotSpacingN = 8;
    // The developer goo A/B switch, absent at launch: at zero or below the goo band and the goo
    // field picture draw no goo. The ring names it `RadialMenuController::gooPassOverride`.
    static inline std::optional<int> gooPassOverride;

    // The seat (0 to 6) of every row; one cached table keyed by the rows' slots. The reference
    // holds until the next call with other slots.
    static const std::vector<int>& satSeatTable(const std::vector<SliceConfig>& rows);
    // How often the seat table was computed rather than taken from the cache.
    static inline int satSeatTableMisses = 0;
    // Offsets by pill id re-keyed by the rows' seats; a later row on a seat wins.
    static std::map<int, platform::Point> carriesBySeat(
        const std::unordered_map<platform::Uuid, platform::Point>& carry,
        const std::vector<SliceConfig>& rows);
    // The chord between neighbouring seats of an eight-seat root ring (no orbit scale).
    static double rootChord8();

    // The side of the square panel that holds a ring of up to `forMaxCount` pills.
    static double panelSize(int forMaxCount, const RadialConfig& config);
    // The root orbit the panel is sized for: pills at least 8 points apart.
    static double panelOrbit(int count, const RadialConfig& config);
};

}  // namespace kestramond
