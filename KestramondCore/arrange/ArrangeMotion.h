#pragma once

// Stand-in for the per-frame arrange motion until the arrange engine is built: the angles at
// which link glyphs are shown now, by surface and row; a row it does not track has none.

#include <map>
#include <optional>
#include <utility>

#include "KestramondCore/arrange/ArrangeSurface.h"
#include "Platform/foundation/Uuid.h"

namespace kestramond {

class ArrangeMotion {
public:
    static ArrangeMotion& shared() {
        static auto* motion = new ArrangeMotion();  // kept for the life of the process
        return *motion;
    }

    // Degrees, or none when the glyph of that row is not tracked.
    std::optional<double> shownGlyph(ArrangeSurface surface, const platform::Uuid& rowID) const {
        auto at = glyphs.find({surface, rowID});
        if (at == glyphs.end()) return std::nullopt;
        return at->second;
    }

    std::map<std::pair<ArrangeSurface, platform::Uuid>, double> glyphs;
};

}  // namespace kestramond
