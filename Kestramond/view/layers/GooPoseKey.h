#pragma once

// What of the two goo physics states the sprite bands draw with (the swell and charge of root
// pills and petals, and the presence of the whole field), so a goo tick marks only the bands
// that moved with it.

#include <array>
#include <map>
#include <string>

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

    std::map<int, double> rootSwell;
    std::map<int, double> petalSwell;
    std::array<double, 3> rootCharge{};
    std::array<double, 3> petalCharge{};
    double present = 0;
    double presentVel = 0;

    GooPoseKey(const GooSpringState& root, const GooSpringState& sat);

    static Change change(const GooPoseKey& before, const GooPoseKey& after);
    // Whether a band of `slot` is marked for `change`, and the reason it is marked with. The goo
    // band is always marked: "goo:tick" when nothing changed.
    static bool marks(const RingBandSlot& slot, const Change& change, std::string& reason);

    bool operator==(const GooPoseKey&) const = default;
};

}  // namespace kestramond
