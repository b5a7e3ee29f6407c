#pragma once

// Where every row of the arranged rings should rest this frame: the aims the motion integrator
// is fed. Root main pills and shown parked root alternatives get an angle and a radius aim each;
// the open folder's pills and parked alternatives get angle aims only. Pure.

#include <optional>
#include <vector>

#include "KestramondCore/arrange/ArrangeAim.h"
#include "KestramondCore/arrange/ArrangeAimState.h"
#include "KestramondCore/arrange/TravelAim.h"

namespace kestramond {

struct ArrangeAims {
    // Root rows in order (main, then its parked alternative while shown), then folder rows.
    static std::vector<ArrangeAim> aims(const ArrangeAimState& state);

    static TravelAim rootMain(const RootAimRow& row, double shelfRadius);
    static TravelAim rootParked(const RootParkedAlt& alt, double shelfRadius, double orbit);
    // None for a pill previewed onto the shelf or a row outside the seats.
    static std::optional<ArrangeAim> fanMain(const FanAimRow& row,
                                             const std::vector<double>& seats);
    // None for a dragged or promoted alternative, or a seat outside the seats.
    static std::optional<ArrangeAim> fanParked(const FanParkedAlt& alt,
                                               const std::vector<double>& seats);
};

}  // namespace kestramond
