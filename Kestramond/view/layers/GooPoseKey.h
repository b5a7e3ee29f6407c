#pragma once

// What of the two goo physics states the sprite bands draw with (the swell and charge of root
// pills and petals, and the presence of the whole field), so a goo tick marks only the bands
// that moved with it.

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "Kestramond/view/clocks/GooSpringState.h"
#include "Kestramond/view/layers/RingBandSlot.h"

namespace kestramond {

struct GooPoseKey {
    struct Change {
        bool present = false;
        bool root = false;
        bool petals = false;

        bool any() const { return present || root || petals; }
        // The set flags' names joined by "+": "present", "root", "petals".
        std::string name() const;
        bool operator==(const Change&) const = default;
    };

    // Pill index and swell factor, in index order.
    std::vector<std::pair<int, double>> rootSwell;
    std::vector<std::pair<int, double>> petalSwell;
    std::array<double, 3> rootCharge{};
    std::array<double, 3> petalCharge{};
    double present = 0;
    double presentVel = 0;

    GooPoseKey() = default;
    GooPoseKey(const GooSpringState& root, const GooSpringState& sat);
    // The same snapshot into this key, reusing its storage.
    void assign(const GooSpringState& root, const GooSpringState& sat);

    static Change change(const GooPoseKey& before, const GooPoseKey& after);
    // Whether a band of `slot` is marked for `change`, and the reason it is marked with. The goo
    // band is always marked: "goo:tick" when nothing changed.
    static bool marks(const RingBandSlot& slot, const Change& change, std::string& reason);

    bool operator==(const GooPoseKey&) const = default;
};

}  // namespace kestramond
