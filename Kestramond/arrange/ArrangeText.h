#pragma once

// How arrange drops describe the engine's values in their log lines and drop records:
// "rotate(from: 1, to: 3)", "shelf(row: 2)", "alt(row: 4, linked: true)", "none".

#include <string>

#include "KestramondCore/arrange/SatHover.h"

namespace kestramond {

struct ArrangeText {
    static std::string op(const SatHover::Op& op);
    static std::string seat(const SatHover::Seat& seat);
    static std::string held(const SatHover::Held& held);
    static std::string take(SatHover::Take take);
};

}  // namespace kestramond
