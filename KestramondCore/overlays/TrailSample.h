#pragma once

// One pointer position of the trail: where, when (seconds on one clock), and who moved it.

#include "Platform/geometry/Point.h"

namespace kestramond {

struct TrailSample {
    enum class Author { hand, glide };

    platform::Point point;  // global screen points, y up
    double t = 0;
    Author author = Author::hand;

    bool operator==(const TrailSample&) const = default;
};

}  // namespace kestramond
