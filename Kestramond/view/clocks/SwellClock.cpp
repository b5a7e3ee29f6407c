/*
 * Hands out one shared cell per pill and writes a frame's swell values into the cells that exist.
 * cell() has to run first for a pill, since publish() adds none. publish() finds each value by
 * binary search, so both lists must be sorted by index.
 */
#include "Kestramond/view/clocks/SwellClock.h"

#include <algorithm>
#include <cmath>

namespace kestramond {

SwellCell& SwellCell::idle() {
    static auto* cell = new SwellCell();
    return *cell;
}

SwellClock::SwellClock() {
    cells[false];
    cells[true];
}

SwellCell& SwellClock::cell(bool satellite, int index) {
    auto& surface = cells[satellite];
    auto& slot = surface[index];
    if (!slot) slot = std::make_shared<SwellCell>();
    return *slot;
}

void SwellClock::publish(const Values& root, const Values& sat) {
    for (bool satellite : {false, true}) {
        auto surface = cells.find(satellite);
        if (surface == cells.end()) continue;
        const auto& values = satellite ? sat : root;
        for (auto& [index, cell] : surface->second) {
            auto it = std::lower_bound(
                values.begin(), values.end(), index,
                [](const std::pair<int, double>& v, int i) { return v.first < i; });
            const double value = it == values.end() || it->first != index ? 1.0 : it->second;
            // Measured from the stored value, so slow drift still gets through: from 1.0, 1.0004
            // is skipped and 1.0006 is written.
            if (std::abs(value - cell->v()) > 0.0005) cell->v = value;
        }
    }
}

}  // namespace kestramond
