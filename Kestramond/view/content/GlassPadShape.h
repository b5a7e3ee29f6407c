#pragma once

// The glass pad's outline: discs ("lobes") joined into one region whose concave corners between
// lobes are rounded by fillets of radius `neck`, as closing the union by a disc of that radius
// would; convex edges keep their place.

#include <vector>

#include "Platform/drawing/Path.h"
#include "Platform/geometry/Point.h"
#include "Platform/geometry/Rect.h"

namespace kestramond {

struct GlassPadShape {
    struct Lobe {
        platform::Point centre;
        double radius = 0;
        bool operator==(const Lobe&) const = default;
    };
    std::vector<Lobe> lobes;
    double neck = 0;

    // The outline in canvas points; the rectangle is not used. Fill it with the non-zero rule.
    platform::drawing::Path path(const platform::Rect&) const;
    static constexpr const char* kName = "GlassPadShape";
    bool operator==(const GlassPadShape&) const = default;
};

}  // namespace kestramond
