#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace kestramond {

// The pointer grammar of the ring: pure static rules, no state.
// Ring angles are degrees from +x toward +y with y down: -90 is the top, angles grow clockwise.
struct GrammarEngine {
    // Angle of root seat `index` among `count` pills.
    static double pillAngleDeg(int index, int count, bool pairLayout,
                               const std::optional<std::vector<int>>& slots);

    // The pill indices in seat order: sorted by seat, a pill without a seat counting as its
    // own index; equal keys keep the lower index first.
    static std::vector<int> seatOrder(const std::vector<std::optional<int>>& slots);

    struct EmergenceSpring {
        struct State {
            double value = 0;
            double velocity = 0;
            bool operator==(const State&) const = default;
        };
    };
};

}  // namespace kestramond
