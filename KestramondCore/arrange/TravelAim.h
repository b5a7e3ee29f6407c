#pragma once

// A root row's pair of aims: where its angle and its radius head this frame. Both carry the same
// surface, id, glide and rule.

#include "KestramondCore/arrange/ArrangeAim.h"

namespace kestramond {

struct TravelAim {
    ArrangeAim angle{};
    ArrangeAim radius{};

    ArrangeAim::Rule rule() const { return angle.rule; }
    bool operator==(const TravelAim&) const = default;
};

}  // namespace kestramond
