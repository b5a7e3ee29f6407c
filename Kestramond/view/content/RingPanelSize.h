#pragma once

// The side of the square ring panel for a ring of `n` pills, which the controller's panel
// preparation owns; kept here until that exists, so the ring content can measure its margin.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Kestramond/config/RadialConfig.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "KestramondCore/layout/PillReaction.h"

namespace kestramond {

struct RingPanelSize {
    // The root orbit of `n` pills: raised so neighbours stand 8 points apart.
    static double orbitFor(int n, const RadialConfig& config) {
        const double p = config.appearance.pillSize;
        const double r = config.appearance.orbitRadius;
        if (n < 2) return r;
        const auto& table = RadialMenuController::fixedSlotTable;
        const int k = table && static_cast<int>(table->size()) == n
                          ? RadialMenuController::fixedSlotSpacingN
                          : n;
        return std::max(r, (p + 8) / (2 * std::sin(std::numbers::pi / k)));
    }

    static double side(int n, const RadialConfig& config) {
        const double p = config.appearance.pillSize;
        const double r1 = orbitFor(n, config);
        double outer = std::max(r1, 0.0);
        double overhang = 0;
        double reach = -1;
        if (config.submenuStyle == "centered")
            reach = p + 0.9 * p + r1 + std::max(r1, 1.28 * p / 0.7653668647301796);
        else if (config.submenuStyle == "satellite")
            reach = 0.6 * p + r1 + 1.2 * r1;
        if (reach >= 0) {
            outer = std::max(reach, r1);
            overhang = reach > 0 ? std::max(reach - r1 - 0.5 * p - 40, 0.0) : 0.0;
        }
        const double h = p / 2;
        const double s = PillReaction::ringScale(1.0);
        const double d = std::max(h + 6 + r1 + 8, h + 6 + (outer - h) + 8);
        const double y = h * s + d - r1 - h - 40;
        return 2 * (h + r1) + 80 + 2 * std::max({overhang, y, 0.0});
    }
};

}  // namespace kestramond
