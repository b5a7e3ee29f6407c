#pragma once

// A snapshot of the arranged rings for one frame: what the aims are built from.

#include <vector>

#include "KestramondCore/arrange/FanAimRow.h"
#include "KestramondCore/arrange/RootAimRow.h"

namespace kestramond {

struct ArrangeAimState {
    std::vector<RootAimRow> root{};  // in the order of the root ring's pills
    double rootShelfRadius = 0;
    double orbit = 0;              // the radius of the root ring's main seats
    std::vector<FanAimRow> fan{};  // in the order of the open folder's pills; empty without one
    std::vector<double> fanSeatAngles{};  // by petal seat
    bool rootAltsShown = false;
    bool operator==(const ArrangeAimState&) const = default;
};

}  // namespace kestramond
