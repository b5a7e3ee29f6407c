#pragma once

// The notch a corner badge cuts out of a pill's body: the pill's rectangle minus one disc per
// badge spot, each a little larger than its badge so the badge sits in clear space.

#include <vector>

#include "Platform/drawing/Path.h"
#include "Platform/geometry/Rect.h"

namespace kestramond {

struct ContextAppBadge {
    struct Spot {
        double diameter = 0;  // 0 or less cuts nothing
        double inset = 0;     // from the bottom edge and the right (left when mirrored) edge
        bool operator==(const Spot&) const = default;
    };

    struct Hole {
        std::vector<Spot> spots;
        bool mirrored = false;

        // One closed circle per spot of positive diameter, in spot order.
        std::vector<platform::drawing::Path> discs(const platform::Rect& rect) const;
        // The rectangle with the discs cut out: empty under either fill rule, and overlapping
        // discs make one hole.
        platform::drawing::Path path(const platform::Rect& rect) const;
        bool operator==(const Hole&) const = default;
        static constexpr const char* kName = "ContextAppBadge.Hole";
    };

    static constexpr double kMargin = 0.09;  // of the diameter, around the badge's own radius
};

}  // namespace kestramond
