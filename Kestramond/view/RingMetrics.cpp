/*
 * Works out where the ring's pills sit and how large its panel must be. Seat lookups go through a
 * one-entry cache, and the carried offsets are re-keyed through that same table. The orbit grows
 * beyond the configured radius when the pills need more room, and the panel's side is built on
 * that orbit, so both follow the shared fixed slot table.
 */
#include "Kestramond/view/RingMetrics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Kestramond/config/ConfigManager.h"
#include "KestramondCore/arrange/DualList.h"
#include "KestramondCore/layout/PillReaction.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

constexpr int kSatelliteSeats = 7;

// The one-entry seat table cache: the rows' slots and their table.
struct SatelliteSeatCache {
    bool filled = false;
    std::vector<std::optional<int>> slots;
    std::vector<int> table;
};

SatelliteSeatCache& satelliteSeatCache() {
    static SatelliteSeatCache* cache = [] {
        auto* made = new SatelliteSeatCache;  // kept for the life of the process
        platform::ResetHooks::add("RingMetrics.satSeatTable", [made] {
            *made = SatelliteSeatCache{};
            RingMetrics::satSeatTableMisses = 0;
        });
        return made;
    }();
    return *cache;
}

}  // namespace

const std::vector<int>& RingMetrics::satSeatTable(const std::vector<SliceConfig>& rows) {
    SatelliteSeatCache& cache = satelliteSeatCache();
    // Only the slots are compared, in row order, so rows with other ids but equal slots reuse the
    // table. `filled` tells a cached empty list from a cache that was never filled.
    bool same = cache.filled && cache.slots.size() == rows.size();
    for (std::size_t i = 0; same && i < rows.size(); ++i) same = cache.slots[i] == rows[i].slot;
    if (same) return cache.table;
    ++satSeatTableMisses;
    cache.slots.clear();
    for (const SliceConfig& row : rows) cache.slots.push_back(row.slot);
    cache.table = DualList::slotTable(rows, kSatelliteSeats);
    cache.filled = true;
    return cache.table;
}

std::map<int, platform::Point> RingMetrics::carriesBySeat(
    const std::unordered_map<platform::Uuid, platform::Point>& carry,
    const std::vector<SliceConfig>& rows) {
    std::map<int, platform::Point> out;
    if (carry.empty()) return out;
    const std::vector<int>& seats = satSeatTable(rows);
    for (std::size_t i = 0; i < rows.size() && i < seats.size(); ++i) {
        if (auto at = carry.find(rows[i].id); at != carry.end())
            out.insert_or_assign(seats[i], at->second);
    }
    return out;
}

double RingMetrics::rootChord8() {
    const AppearanceConfig& look = ConfigManager::shared().config().appearance;
    // An eight-seat table may space its pills for fewer seats. With pills of 40, spacing for 8
    // needs an orbit of 48 / 0.765 = 62.7, while spacing for 4 needs only 48 / 1.414 = 33.9. The
    // chord below is still taken between eighths of the circle.
    const int k = fixedSlotTable && fixedSlotTable->size() == 8 ? fixedSlotSpacingN : 8;
    const double r =
        std::max(look.orbitRadius, (look.pillSize + 8) / (2 * std::sin(std::numbers::pi / k)));
    return 2 * r * std::sin(std::numbers::pi / 8);
}

double RingMetrics::panelOrbit(int n, const RadialConfig& config) {
    const double p = config.appearance.pillSize;
    const double r = config.appearance.orbitRadius;
    // No neighbour to keep clear of; 0 would divide by zero below and 1 would divide by a sine of
    // nearly zero.
    if (n < 2) return r;
    int k = n;
    if (fixedSlotTable && static_cast<int>(fixedSlotTable->size()) == n) k = fixedSlotSpacingN;
    return std::max(r, (p + 8) / (2 * std::sin(M_PI / k)));
}

double RingMetrics::panelSize(int n, const RadialConfig& config) {
    const double p = config.appearance.pillSize;
    const double r1 = panelOrbit(n, config);
    double outer = std::max(r1, 0.0);
    double overhang = 0;
    const std::string& style = config.submenuStyle;
    if (style == "centered" || style == "satellite") {
        // How far the submenu reaches from the hub; the long divisor equals 2 sin(pi/8). With p =
        // 40 and r1 = 80, centered gives 40 + 36 + 80 + max(80, 66.9) = 236 and an overhang of 96,
        // satellite gives 200 and an overhang of 60.
        const double e = style == "centered"
                             ? p + 0.9 * p + r1 + std::max(r1, 1.28 * p / 0.7653668647301796)
                             : 0.6 * p + r1 + 1.2 * r1;
        outer = std::max(e, r1);
        overhang = e > 0 ? std::max(e - r1 - 0.5 * p - 40, 0.0) : 0;
    }
    const double h = p / 2;
    const double s = PillReaction::ringScale(1.0);
    const double d = std::max(h + 6 + r1 + 8, h + 6 + (outer - h) + 8);
    // The second claim on extra room, which can exceed the overhang. In the centered example d is
    // 250, so with s at 1 y is 20 + 250 - 80 - 20 - 40 = 130, and the side is 200 + 80 + 260 =
    // 540. The larger claim is added on both sides, which keeps the ring in the middle.
    const double y = h * s + d - r1 - h - 40;
    return 2 * (h + r1) + 80 + 2 * std::max({overhang, y, 0.0});
}

}  // namespace kestramond
